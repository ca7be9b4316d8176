// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// MBM: load, every bitmap exported as a BMP into a scratch folder, and a colour-depth edit.
#include "formats/imageexport.h"
#include "formats/mbm.h"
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
    TMBMEntries entries;
    FuzzRun([&] { entries.LoadFromStream(&buffer); });
    QList<int> all;
    for (int i = 0; i < entries.Count(); ++i) {
        all << i;
        entries.Entry(i).ExportedSize();
    }
    // Export converts every bitmap (BmpBytes) and writes it.
    FuzzRun([&] { ExportMbmEntries(entries, all, FuzzScratchFolder()); });
    if (entries.Count() > 0) {
        FuzzRun([&] { entries.SetBitsPerPixel(0, 24); });
        FuzzRun([&] { entries.BmpBytes(0); });
    }
    return 0;
}
