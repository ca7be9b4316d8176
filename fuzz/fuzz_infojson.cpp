// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --info --json over a package file: whatever the package holds, the output must be one
// JSON document that reads back. The text form runs too.
#include "app/cli/packagecommands.h"
#include "fuzzcommand.h"
#include "fuzzsupport.h"

#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InfoCommand info;
    for (const QString &path : FuzzPackageFiles(FuzzBytes(data, size))) {
        FuzzRunVerb(info, { path });
        const TFuzzVerbRun run = FuzzRunVerb(info, { QStringLiteral("--json"), path });
        QJsonParseError error;
        QJsonDocument::fromJson(run.out.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            fprintf(stderr, "finding: --info --json wrote no JSON (%s)\n", qPrintable(error.errorString()));
            abort();
        }
    }
    return 0;
}
