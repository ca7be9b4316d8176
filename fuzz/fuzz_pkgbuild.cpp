// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --build: a package built from a PKG script with real source files. The input's first
// part is the script, each further part a source file; every part starts with its relative path
// in the project folder up to the first line break. A package built must read back with every
// file matching its digest, and no build leaves working files.
#include "app/cli/buildcommand.h"
#include "fuzzcommand.h"
#include "fuzzparts.h"
#include "fuzzsupport.h"

namespace {

constexpr int kMaxSources = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    FuzzUseWorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = FuzzSplitParts(FuzzBytes(data, size), 1 + kMaxSources);
    const QString folder = FuzzScratchFolder();
    const QString project = folder + QStringLiteral("project/");
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const TFuzzNamedPart source = FuzzNamedPart(parts.at(i));
        const QString name = FuzzSafeRelativePath(source.name);
        FuzzWriteInto(project, name.isEmpty() ? QStringLiteral("file%1").arg(i) : name, source.bytes);
    }
    // The script last: it wins over a source of the same name.
    const TFuzzNamedPart script = FuzzNamedPart(parts.first());
    const QString scriptName = FuzzSafeRelativePath(script.name);
    const QString scriptPath = FuzzWriteInto(
        project, scriptName.isEmpty() ? QStringLiteral("build.pkg") : scriptName, script.bytes);
    if (scriptPath.isEmpty())
        return 0;
    const QString output = folder + QStringLiteral("out.sis");
    BuildCommand build;
    const QStringList args { scriptPath, QStringLiteral("-o"), output, QStringLiteral("-j"),
        QStringLiteral("2") };
    if (FuzzRunVerb(build, args).status == 0)
        FuzzRequireSoundPackage(output);
    FuzzRequireEmptyWorkFolder();
    return 0;
}
