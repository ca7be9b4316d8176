// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/themecommand.h"

#include "app/cli/buildcommand.h"
#include "app/cli/packagefiles.h"
#include "app/document/packagedocument.h"
#include "base/error.h"
#include "theme/themefiles.h"

#include <QFileInfo>

// Builds a theme package from a skin and its image files. The command collects the given names in
// one struct, CompleteThemeFiles fills the empty ones in place, and BuildThemePackageFile passes
// the result to a package document that saves it. The completion must run first, because both the
// warning about an absent index DLL and the build use the completed names. Errors raised on the
// way end in one line and a failing exit code.
void CompleteThemeFiles(TThemeBuildFiles &files)
{
    // A missing skin is the builder's first check, with its own message.
    if ((files.Mif.isEmpty() || files.Mbm.isEmpty()) && QFileInfo(files.Skin).isFile()) {
        // One search serves both names, and a name that was given is kept: with only --mbm given,
        // just the MIF is taken from the result.
        const TThemeImageFiles images = FindThemeImageFiles(files.Skin);
        if (files.Mif.isEmpty())
            files.Mif = images.Mif;
        if (files.Mbm.isEmpty())
            files.Mbm = images.Mbm;
    }
    // Comes after the search so that a MIF found there gets its DLL looked up too. Without a MIF
    // the DLL name stays empty.
    if (files.Dll.isEmpty() && !files.Mif.isEmpty())
        files.Dll = FindMifIndexDll(files.Mif);
}

// Built as the window builds a theme package, with a notifier of its own.
void BuildThemePackageFile(const TThemeBuildFiles &files, const QString &output)
{
    // Declared before the document that is constructed with it, so it outlives the document.
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    document.NewTheme(files.Skin, files.Mif, files.Mbm, files.Dll);
    // The output is first named here, so an error raised by NewTheme leaves it untouched.
    document.Save(output);
}

ThemeCommand::ThemeCommand()
    : Command({
        .name = QStringLiteral("--theme"),
        .summary = QStringLiteral("Build an S60 theme package from a skin and its image files."),
        .description = QStringLiteral(
            "Build an S60 theme package from a skin file, its multi-image and multi-bitmap files and, for a "
            "version 3 multi-image file, its index DLL; the files not given are looked for beside the skin "
            "as the theme dialog does. OUT is written only when the whole build succeeds."),
        .arguments = { Positional(QStringLiteral("SKIN.skn"), QStringLiteral("The skin file."),
                           FilesOf({ QStringLiteral("skn") })),
            OutputOption(QStringLiteral("The theme package written.")),
            Valued({ QStringLiteral("--mif") }, QStringLiteral("FILE"),
                QStringLiteral("The multi-image file."), FilesOf({ QStringLiteral("mif") })),
            Valued({ QStringLiteral("--mbm") }, QStringLiteral("FILE"),
                QStringLiteral("The multi-bitmap file."), FilesOf({ QStringLiteral("mbm") })),
            Valued({ QStringLiteral("--dll") }, QStringLiteral("FILE"),
                QStringLiteral("The index DLL of a version 3 multi-image file."),
                FilesOf({ QStringLiteral("dll") })) },
        .examples = {},
    })
{
}

int ThemeCommand::run(const TCommandCall &call, CommandIo &io)
{
    // The values follow the field order of the struct: skin, MIF, MBM, DLL. All four are strings,
    // so a swapped pair would still compile. The struct stands outside the try block because the
    // handler needs the skin's name.
    TThemeBuildFiles files { call.Value(QStringLiteral("SKIN.skn")), call.Value(QStringLiteral("--mif")),
        call.Value(QStringLiteral("--mbm")), call.Value(QStringLiteral("--dll")) };
    try {
        CompleteThemeFiles(files);
        // Asked only when no DLL was given or found. A name that comes back leads to a warning,
        // not a failure: the build goes on and can still return ExitOk.
        const QString dllName = files.Dll.isEmpty() ? MifIndexDllName(files.Mif) : QString();
        if (!dllName.isEmpty())
            io.err << "quillbox: " << files.Mif << ": version 3 multi-image file without its index DLL "
                   << dllName << "; it goes into the package as it is\n";
        BuildThemePackageFile(files, call.Value(QStringLiteral("-o")));
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(files.Skin, error);
        return ExitFailed;
    }
    return ExitOk;
}
