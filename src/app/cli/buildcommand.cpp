// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/buildcommand.h"

#include "app/cli/batchargs.h"
#include "app/cli/packagefiles.h"
#include "app/document/packagedocument.h"
#include "app/settings/folders.h"
#include "base/error.h"
#include "base/workers.h"

#include <QDir>
#include <QFileInfo>

QString ConsoleWorkFolder()
{
    const QString folder = AppFolders().TempFolder;
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::tempPath() + u'/';
}

TArgumentSpec OutputOption(const QString &help)
{
    return Valued({ QStringLiteral("-o"), QStringLiteral("--output") }, QStringLiteral("OUT.sis"), help,
        FilesOf({ QStringLiteral("sis"), QStringLiteral("sisx") }), TCount::Required);
}

// The package is built as the window builds a new package from a script, with a notifier of its
// own: nothing else follows the flags of a build.
void BuildPackageFile(const QString &script, const QString &output)
{
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    document.NewFromScript(script);
    document.Save(output);
}

BuildCommand::BuildCommand()
    : Command({
        .name = QStringLiteral("--build"),
        .summary = QStringLiteral("Build a package from a PKG script."),
        .description = QStringLiteral(
            "Build a package from a PKG script, its sources taken relative to the script's folder; errors "
            "name the script line. The package is written only when the whole build succeeds."),
        .arguments = { Positional(QStringLiteral("SCRIPT.pkg"), QStringLiteral("The PKG script."),
                           FilesOf({ QStringLiteral("pkg") })),
            OutputOption(QStringLiteral("The package file written.")),
            ThreadOption(QStringLiteral("Compress on N threads (0: one per core); the package is the "
                                        "same for any N.")) },
        .examples = { { QStringLiteral("quillbox --build app.pkg -o app.sis"),
            QStringLiteral("Build app.sis from its script, as the package compiler of the SDK does.") } },
    })
{
}

int BuildCommand::run(const TCommandCall &call, CommandIo &io)
{
    if (call.Has(QStringLiteral("-j")))
        SetWorkerThreads(ParseThreadCount(call.Value(QStringLiteral("-j"))));
    const QString script = call.Value(QStringLiteral("SCRIPT.pkg"));
    try {
        BuildPackageFile(script, call.Value(QStringLiteral("-o")));
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(script, error);
        return ExitFailed;
    }
    return ExitOk;
}
