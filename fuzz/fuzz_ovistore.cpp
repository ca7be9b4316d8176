// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Store container (".dm"): the package carried at an offset, listed and extracted.
#include "fuzzpackage.h"
#include "fuzzsupport.h"
#include "sis/sisfile.h"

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
    buffer.open(QIODevice::ReadOnly);
    FuzzRun([&] {
        TSISFile package;
        package.LoadOviStore(buffer);
        FuzzFollowPackage(package);
    });
    return 0;
}
