// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Vector icons: binary SVG and NVG to SVG text. Whatever the input holds, a picture that comes out
// must be well-formed XML (escaped text, no repeated attributes), since renderers refuse anything else.
#include "formats/vectoricon.h"
#include "fuzzsupport.h"

#include <QXmlStreamReader>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    FuzzRun([&] {
        const TVectorIconSvg svg = VectorIconToSvg(bytes);
        QXmlStreamReader xml(svg.Text);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            std::abort();
    });
    return 0;
}
