// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --verify over a package file, as text and as JSON: every signature checked over the
// bytes it covers against its signer's certificate, and every file's data against its digest.
#include "app/cli/verifycommand.h"
#include "fuzzcommand.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VerifyCommand verify;
    for (const QString &path : FuzzPackageFiles(FuzzBytes(data, size))) {
        FuzzRunVerb(verify, { path });
        FuzzRunVerb(verify, { QStringLiteral("--json"), path });
    }
    return 0;
}
