// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Compiled resource file: load, every resource's bytes, and the UID3 edit on a writable copy.
#include "formats/resourcefile.h"
#include "fuzzsupport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    FuzzRun([&] {
        TResourceFile file;
        file.LoadFromStream(buffer);
        for (int i = 0; i < file.Count(); ++i)
            FuzzRun([&] { file.ResourceData(i); });
        file.SetUID3(file.UID3() + 1);
    });
    return 0;
}
