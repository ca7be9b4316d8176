// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/themecommand.h"

#include "app/cli/buildcommand.h"
#include "app/cli/packagefiles.h"
#include "app/document/packagedocument.h"
#include "base/error.h"
#include "theme/themefiles.h"

#include <QFileInfo>

namespace {

struct ThemeArguments
{
    TThemeBuildFiles files;
    QString output;
    bool valid = false;
};

ThemeArguments parseArguments(const QStringList &args)
{
    ThemeArguments result;
    const std::pair<const char *, QString *> options[] = { { "-o", &result.output },
        { "--mif", &result.files.Mif }, { "--mbm", &result.files.Mbm }, { "--dll", &result.files.Dll } };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString *value = nullptr;
        for (const auto &[option, target] : options)
            if (arg == QLatin1String(option))
                value = target;
        if (value) {
            if (i + 1 >= args.size() || !value->isEmpty() || args.at(i + 1).isEmpty())
                return {};
            *value = args.at(++i);
        } else if (result.files.Skin.isEmpty() && !arg.isEmpty() && !arg.startsWith(u'-')) {
            result.files.Skin = arg;
        } else {
            return {};
        }
    }
    result.valid = !result.files.Skin.isEmpty() && !result.output.isEmpty();
    return result;
}

} // namespace

void CompleteThemeFiles(TThemeBuildFiles &files)
{
    // A missing skin is the builder's first check, with its own message.
    if ((files.Mif.isEmpty() || files.Mbm.isEmpty()) && QFileInfo(files.Skin).isFile()) {
        const TThemeImageFiles images = FindThemeImageFiles(files.Skin);
        if (files.Mif.isEmpty())
            files.Mif = images.Mif;
        if (files.Mbm.isEmpty())
            files.Mbm = images.Mbm;
    }
    if (files.Dll.isEmpty() && !files.Mif.isEmpty())
        files.Dll = FindMifIndexDll(files.Mif);
}

// Built as the window builds a theme package, with a notifier of its own.
void BuildThemePackageFile(const TThemeBuildFiles &files, const QString &output)
{
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    document.NewTheme(files.Skin, files.Mif, files.Mbm, files.Dll);
    document.Save(output);
}

QString ThemeCommand::description() const
{
    return QStringLiteral("Build an S60 theme package from a skin file, its multi-image and multi-bitmap\n"
                          "      files and, for a version 3 multi-image file, its index DLL; the files not\n"
                          "      given are looked for beside the skin as the theme dialog does. OUT is\n"
                          "      written only when the whole build succeeds.");
}

int ThemeCommand::execute(const QStringList &args, CommandIo &io)
{
    ThemeArguments call = parseArguments(args);
    if (!call.valid) {
        io.err << "quillbox: usage: quillbox " << name() << ' ' << arguments() << '\n';
        return ExitUsage;
    }
    TThemeBuildFiles &files = call.files;
    try {
        CompleteThemeFiles(files);
        const QString dllName = files.Dll.isEmpty() ? MifIndexDllName(files.Mif) : QString();
        if (!dllName.isEmpty())
            io.err << "quillbox: " << files.Mif << ": version 3 multi-image file without its index DLL "
                   << dllName << "; it goes into the package as it is\n";
        BuildThemePackageFile(files, call.output);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(files.Skin, error);
        return ExitFailed;
    }
    return ExitOk;
}
