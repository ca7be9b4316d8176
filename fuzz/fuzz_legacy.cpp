// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Package of the older SIS format: read it, list it, write its PKG text, field tree and JSON, and
// extract it with scripts into a scratch folder.
#include "base/safefolder.h"
#include "fuzzsupport.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "legacy/legacypkg.h"
#include "legacy/legacystructure.h"
#include "legacy/legacysummary.h"
#include "legacy/packageformat.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    NotSisPackageMessage(bytes);
    FuzzRun([&] {
        const auto package = TLegacyPackage::ReadBytes(bytes);
        LegacyFileRows(*package);
        LegacySummary(*package);
        LegacyInfoJson(*package, QStringLiteral("fuzz.sis"));
        LegacyStructureText(LegacyStructure(*package));
        const int components = int(LegacyComponents(*package).size());
        for (int i = 0; i < components; ++i)
            LegacyPkgText(*package, i);
        TSafeFolder folder(FuzzScratchFolder());
        TLegacyExtractOptions options;
        options.subfolders = bytes.size() % 2 == 0;
        ExtractLegacyPackage(*package, folder, options);
    });
    return 0;
}
