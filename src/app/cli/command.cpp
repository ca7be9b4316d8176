// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/command.h"

#include "app/cli/commands.h"

const CommandList &Commands()
{
    static const CommandList commands = MakeCommands();
    return commands;
}

Command *FindCommand(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return nullptr;
    const QString first = arguments.at(1);
    for (const auto &command : Commands())
        if (command->name() == first)
            return command.get();
    return nullptr;
}

QString VersionText()
{
    return QStringLiteral("Quillbox %1 (build %2)\n")
        .arg(QStringLiteral(QUILLBOX_VERSION), QStringLiteral(QUILLBOX_BUILD_NUMBER));
}

QString UsageLine(const Command &command)
{
    return QStringLiteral("quillbox: usage: quillbox %1 %2\n").arg(command.name(), command.arguments());
}

QString UsageText()
{
    QString text = QStringLiteral(
        "Usage: quillbox [PACKAGE]\n"
        "       quillbox -x [-xcsis] [-xcsd] [-nopkg] [--json] [-j N] PACKAGE|FOLDER|MASK... [-d FOLDER]\n");
    for (const auto &command : Commands()) {
        QString call = command->name();
        if (!command->arguments().isEmpty())
            call += QLatin1Char(' ') + command->arguments();
        text += QStringLiteral("       quillbox %1\n").arg(call);
    }
    text += QStringLiteral("\nWithout arguments, or with a package, Quillbox opens its window.\n\n"
                           "Batch extraction (-x) extracts every file of the packages into a folder named\n"
                           "after each package (the setting ExtractionDirFormat) below the destination\n"
                           "folder (-d, else the current directory), with a PKG script for each package:\n"
                           "  -xcsis   write embedded packages as package files\n"
                           "  -xcsd    extract each embedded package into a folder of its own\n"
                           "  -nopkg   write no PKG scripts\n"
                           "  --json   print a JSON summary of every package (file, folder, extracted,\n"
                           "           errors) on standard output\n"
                           "  -j N     use N threads (0: one per core, the default unless the setting\n"
                           "           WorkerThreads says otherwise); packages and files are extracted\n"
                           "           in parallel, the output is the same for any N\n"
                           "  -d DIR   destination folder (ends the arguments)\n\n"
                           "Other commands:\n");
    for (const auto &command : Commands())
        text += QStringLiteral("  %1\n      %2\n").arg(command->name(), command->description());
    text += QStringLiteral("\nExit status: 0 on success, 1 when some work failed, 2 for a wrong call.\n");
    return text;
}
