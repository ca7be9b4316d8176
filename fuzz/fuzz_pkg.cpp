// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// PKG script reader over the whole script; sources are looked up in an empty scratch folder.
#include "fuzzsupport.h"
#include "pkg/parser.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = FuzzScratchFolder();
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FuzzRun([&] {
        const TPkgScript script = TPkgParser().ParseStream(buffer, folder);
        for (int i = 0; i < script.LanguageCount(); ++i)
            script.LanguageAt(i);
    });
    return 0;
}
