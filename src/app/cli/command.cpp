// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/command.h"

#include "app/cli/commandhelp.h"
#include "app/cli/commandline.h"
#include "app/cli/commands.h"

Command::Command(TCommandDecl decl)
    : m_decl(std::move(decl))
{
}

int Command::execute(const QStringList &args, CommandIo &io)
{
    const TParsedCall parsed = ParseCommandArguments(m_decl, args);
    switch (parsed.outcome) {
    case TParsedCall::Help:
        io.out << CommandHelpText(m_decl);
        return ExitOk;
    case TParsedCall::Version:
        io.out << VersionText();
        return ExitOk;
    case TParsedCall::WrongCall:
        return WrongCall(io, parsed.error);
    case TParsedCall::Run:
        break;
    }
    return run(parsed.call, io);
}

int Command::WrongCall(CommandIo &io, const QString &error) const
{
    io.err << WrongCallText(m_decl, error);
    return ExitUsage;
}

namespace {

CommandList &commandTable()
{
    static CommandList commands = MakeCommands();
    return commands;
}

} // namespace

const CommandList &Commands()
{
    return commandTable();
}

void ReplaceCommand(std::unique_ptr<Command> command)
{
    for (auto &each : commandTable()) {
        if (each->name() == command->name()) {
            each = std::move(command);
            return;
        }
    }
}

Command *FindCommand(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return nullptr;
    const QString &first = arguments.at(1);
    for (const auto &command : Commands()) {
        // The single-dash word of batch extraction was always taken in any case.
        const bool anyCase = !command->name().startsWith(QLatin1String("--"));
        if (command->name().compare(first, anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return command.get();
    }
    return nullptr;
}

QString VersionText()
{
    return QStringLiteral("Quillbox %1 (build %2)\n")
        .arg(QStringLiteral(QUILLBOX_VERSION), QStringLiteral(QUILLBOX_BUILD_NUMBER));
}

QString UsageLine(const Command &command)
{
    return QStringLiteral("quillbox: usage: %1\n").arg(SynopsisLine(command.decl()));
}

QString UsageText()
{
    QString text = QStringLiteral("Usage: %1\n").arg(SynopsisLine(WindowCallDecl()));
    for (const auto &command : Commands())
        text += QStringLiteral("       %1\n").arg(SynopsisLine(command->decl()));
    text += QLatin1Char('\n') + WrapText(WindowCallDecl().description, kHelpWidth) + QStringLiteral("\n\n");
    text += QStringLiteral("Commands (quillbox COMMAND --help tells more of one):\n");
    for (const auto &command : Commands())
        text += HelpListEntry(command->name(), command->decl().summary);
    text += QStringLiteral("\nOptions of every command:\n");
    for (const TArgumentDecl &option : GlobalOptions())
        text += HelpListEntry(ArgumentTerm(option), option.help);
    text += QStringLiteral("\nExit status: 0 on success, 1 when some work failed, 2 for a wrong call.\n");
    return text;
}
