// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/buildcommand.h"

#include "app/cli/batchargs.h"
#include "app/cli/packagefiles.h"
#include "app/cli/terminalprogress.h"
#include "app/document/packagedocument.h"
#include "app/settings/folders.h"
#include "app/settings/startup.h"
#include "base/error.h"
#include "base/workers.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

QString ConsoleWorkFolder()
{
    return PrepareTempFolder() ? AppFolders().TempFolder : QDir::tempPath() + u'/';
}

TArgumentDecl OutputOption(const QString &help)
{
    return Valued({ QStringLiteral("-o"), QStringLiteral("--output") }, QStringLiteral("OUT.sis"), help,
        FilesOf({ QStringLiteral("sis"), QStringLiteral("sisx") }), TCount::Required);
}

// The package is built as the window builds a new package from a script, with a notifier of its
// own: nothing else follows the flags of a build. The stored bytes go to a working file first and
// are copied into the output by the save: the deflated controller, which comes before the data,
// holds every file's stored length, so where the data starts is known only once every file is
// compressed (writing it straight into the output would mean deflating everything twice).
void BuildPackageFile(const QString &script, const QString &output, TDataProgress *progress)
{
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    document.Progress = progress;
    document.NewFromScript(script);
    document.Package()->Contents().Progress = progress;
    document.Save(output);
}

namespace {

// The built package to standard output, which is no terminal: built into a file of its own
// first, so that a build that fails writes nothing there.
void buildToStandardOutput(const QString &script, TDataProgress *progress)
{
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillbox-build-XXXXXX"));
    if (!folder.isValid())
        throwError(QStringLiteral("Cannot make a temporary folder: %1").arg(folder.errorString()));
    const QString built = folder.filePath(QStringLiteral("package.sis"));
    BuildPackageFile(script, built, progress);
    QFile in(built);
    QFile out;
    if (!in.open(QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        throwError(QStringLiteral("Cannot write the package to standard output"));
    for (QByteArray chunk = in.read(1 << 20); !chunk.isEmpty(); chunk = in.read(1 << 20))
        if (out.write(chunk) != chunk.size())
            throwError(
                QStringLiteral("Cannot write the package to standard output: %1").arg(out.errorString()));
    if (!out.flush())
        throwError(QStringLiteral("Cannot write the package to standard output: %1").arg(out.errorString()));
}

} // namespace

BuildCommand::BuildCommand()
    : Command({
        .name = QStringLiteral("--build"),
        .summary = QStringLiteral("Build a package from a PKG script."),
        .description = QStringLiteral(
            "Build a package from a PKG script, its sources taken relative to the script's folder; errors "
            "name the script line. The package is written only when the whole build succeeds."),
        .arguments = { Positional(QStringLiteral("SCRIPT.pkg"), QStringLiteral("The PKG script."),
                           FilesOf({ QStringLiteral("pkg") })),
            OutputOption(
                QStringLiteral("The package file written; - writes it to standard output, which must "
                               "not be a terminal.")),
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
    const QString output = call.Value(QStringLiteral("-o"));
    // A package's bytes on a terminal are noise, and may be taken for its commands.
    if (output == QLatin1String("-") && isatty(fileno(stdout)) == 1)
        return WrongCall(io,
            QStringLiteral("will not write a package to a terminal; redirect standard output, or "
                           "name a file with -o"));
    TTerminalProgress line(io.err, io.errIsTerminal);
    TTerminalWorkProgress progress(line);
    try {
        if (output == QLatin1String("-"))
            buildToStandardOutput(script, &progress);
        else
            BuildPackageFile(script, output, &progress);
    } catch (const QuillboxError &error) {
        line.Clear();
        io.err << FileErrorLine(script, error);
        return ExitFailed;
    }
    return ExitOk;
}
