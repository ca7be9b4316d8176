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

namespace {

struct BuildArguments
{
    QString script;
    QString output;
    int threads = -1; // -1: as the setting says
    QString badThreads; // the text of a -j value that is no thread count
    bool valid = false;
};

BuildArguments parseArguments(const QStringList &args)
{
    BuildArguments result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &argument = args.at(i);
        QString threads;
        if (argument == QLatin1String("-o") && i + 1 < args.size() && result.output.isEmpty()) {
            result.output = args.at(++i);
        } else if (result.threads < 0 && TakeThreadOption(args, i, result.threads, threads)) {
            if (result.threads < 0) {
                if (threads.isNull())
                    return {}; // "-j" without a count is a wrong call like any other
                result.badThreads = threads;
                return result;
            }
        } else if (result.script.isEmpty() && !args.at(i).startsWith(u'-'))
            result.script = argument;
        else
            return {};
    }
    result.valid = !result.script.isEmpty() && !result.output.isEmpty();
    return result;
}

} // namespace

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

QString BuildCommand::description() const
{
    return QStringLiteral("Build a package from a PKG script; the package is written only when the "
                          "whole build succeeds. -j N compresses on N threads (0: one per core).");
}

int BuildCommand::execute(const QStringList &args, CommandIo &io)
{
    const BuildArguments call = parseArguments(args);
    if (!call.badThreads.isNull()) {
        io.err << QStringLiteral("quillbox: ") << ThreadCountMessage(call.badThreads) << u'\n';
        return ExitUsage;
    }
    if (!call.valid) {
        io.err << UsageLine(*this);
        return ExitUsage;
    }
    if (call.threads >= 0)
        SetWorkerThreads(call.threads);
    try {
        BuildPackageFile(call.script, call.output);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(call.script, error);
        return ExitFailed;
    }
    return ExitOk;
}
