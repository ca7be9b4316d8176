// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// N-Gage game file: the meta-data package and the game package, listed and extracted.
#include "fuzzpackage.h"
#include "fuzzsupport.h"
#include "sis/ngagefile.h"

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
        TNGageFile package;
        package.LoadNGage(buffer);
        if (package.GamePackage())
            FuzzListController(package.GamePackage()->Contents().Controller());
        FuzzFollowPackage(package);
    });
    return 0;
}
