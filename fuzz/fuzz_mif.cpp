// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// MIF: load, extraction of every data entry into a scratch folder, and the conversion to version 2.
#include "formats/imageexport.h"
#include "formats/mif.h"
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
    TMifEntries entries;
    FuzzRun([&] { entries.LoadFromStream(&buffer); });
    entries.IndexDllName();
    QList<int> all;
    for (int i = 0; i < entries.Count(); ++i) {
        all << i;
        MifDefaultName(entries, i);
    }
    FuzzRun([&] { ExtractMifEntries(entries, all, FuzzScratchFolder()); });
    FuzzRun([&] { entries.ConvertToVersion2(); });
    return 0;
}
