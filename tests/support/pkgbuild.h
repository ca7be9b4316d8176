// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Builds a package from a PKG script the way the --build verb does, into a package held with its
// two working files, for tests that compare built packages. Header-only: the support library
// links the base only.

#include "base/error.h"
#include "pkg/builder.h"
#include "pkg/parser.h"
#include "sis/sisfile.h"

#include <QTemporaryFile>
#include <memory>

struct BuiltPackage
{
    QTemporaryFile workA;
    QTemporaryFile workB;
    std::unique_ptr<TSISFile> package = std::make_unique<TSISFile>();

    // Empty on success, else the message of the failure.
    QString build(const QString &script, bool allowDuplicateFiles = true)
    {
        try {
            const TPkgScript parsed = TPkgParser().ParseFile(script);
            if (!workA.open() || !workB.open())
                return QStringLiteral("no working files");
            package->AttachStreams(&workA, &workB);
            package->Contents().KeepDuplicates = KeepDuplicatesFor(parsed, allowDuplicateFiles);
            BuildPackage(parsed, *package);
        } catch (const QuillboxError &error) {
            return error.message();
        }
        return {};
    }
};
