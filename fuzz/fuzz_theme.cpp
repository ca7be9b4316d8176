// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --theme: an S60 theme package built from a skin, its multi-image file (with the index
// DLL a version 3 file names) and its multi-bitmap file, given as the input's parts in that
// order. A part the skin names lies beside the skin under that name, for the verb to find; the
// others are given by option. A package built must read back with every file matching its digest,
// and no build leaves working files.
#include "app/cli/themecommand.h"
#include "formats/aknskindesc.h"
#include "fuzzcommand.h"
#include "fuzzparts.h"
#include "fuzzsupport.h"
#include "pkg/paths.h"
#include "theme/themefiles.h"

#include <QBuffer>

namespace {

enum Part { SkinPart, MifPart, MbmPart, DllPart, PartCount };

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    FuzzUseWorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> parts = FuzzSplitParts(FuzzBytes(data, size), PartCount);
    const QString folder = FuzzScratchFolder();
    const QString skinPath = FuzzWriteInto(folder, QStringLiteral("theme.skn"), parts[SkinPart]);
    TAknSkinDesc skin;
    FuzzRun([&] {
        QBuffer buffer(&parts[SkinPart]);
        buffer.open(QIODevice::ReadOnly);
        skin.LoadFromStream(buffer);
    });
    const QString output = folder + QStringLiteral("out.sis");
    QStringList args { skinPath, QStringLiteral("-o"), output };
    const auto image
        = [&](Part part, const QString &skinName, const QString &fallback, const QString &option) {
              if (parts.size() <= part)
                  return QString();
              const QString named = FuzzSafeRelativePath(SourceFileName(skinName));
              const QString path = FuzzWriteInto(folder, named.isEmpty() ? fallback : named, parts[part]);
              if (named.isEmpty() && !path.isEmpty())
                  args << option << path;
              return path;
          };
    const QString mif
        = image(MifPart, skin.MIFFileName, QStringLiteral("theme.mif"), QStringLiteral("--mif"));
    image(MbmPart, skin.MBMFileName, QStringLiteral("theme.mbm"), QStringLiteral("--mbm"));
    if (parts.size() > DllPart) {
        const QString dllName = mif.isEmpty() ? QString() : MifIndexDllName(mif);
        const QString dll = FuzzWriteInto(
            folder, dllName.isEmpty() ? QStringLiteral("index.dll") : dllName, parts[DllPart]);
        if (dllName.isEmpty() && !dll.isEmpty())
            args << QStringLiteral("--dll") << dll;
    }
    ThemeCommand theme;
    if (FuzzRunVerb(theme, args).status == 0)
        FuzzRequireSoundPackage(output);
    FuzzRequireEmptyWorkFolder();
    return 0;
}
