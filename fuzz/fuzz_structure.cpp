// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --structure over a package file: the field tree with sizes, checksums and compression.
#include "app/cli/packagecommands.h"
#include "fuzzcommand.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StructureCommand structure;
    for (const QString &path : FuzzPackageFiles(FuzzBytes(data, size)))
        FuzzRunVerb(structure, { path });
    return 0;
}
