// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Package container, plain or stub (the first word decides): load, listing, PKG scripts,
// extraction into a scratch folder and a save into memory.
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
        package.LoadFromStream(buffer, 0);
        FuzzFollowPackage(package);
    });
    return 0;
}
