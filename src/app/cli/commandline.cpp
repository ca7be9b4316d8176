// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commandline.h"

#include "app/cli/commandhelp.h"

const TCommandDecl &WindowCallDecl()
{
    static const TCommandDecl decl {
        .name = {},
        .summary = QStringLiteral("Open the window."),
        .description = QStringLiteral("Without arguments, or with packages, Quillbox opens its window; it "
                                      "holds one package at a time, so the first opens and the window "
                                      "names the others. Every other call works without a display."),
        .arguments = { Positional(
            QStringLiteral("PACKAGE"), QStringLiteral("The package to open."), PackageFiles(), TCount::Any) },
        .examples = {},
    };
    return decl;
}

bool IsWindowCall(const QStringList &arguments)
{
    return !FindCommand(arguments)
        && ParseCommandArguments(WindowCallDecl(), arguments.mid(1)).outcome == TParsedCall::Run;
}

QStringList WindowCallPackages(const QStringList &arguments)
{
    return ParseCommandArguments(WindowCallDecl(), arguments.mid(1)).call.Values(QStringLiteral("PACKAGE"));
}

int RunCommandLine(const QStringList &arguments, CommandIo &io)
{
    if (Command *command = FindCommand(arguments))
        return command->execute(arguments.mid(2), io);
    const TParsedCall parsed = ParseCommandArguments(WindowCallDecl(), arguments.mid(1));
    switch (parsed.outcome) {
    case TParsedCall::Help:
        io.out << UsageText();
        return ExitOk;
    case TParsedCall::Version:
        io.out << VersionText();
        return ExitOk;
    case TParsedCall::WrongCall:
        io.err << WrongCallText(WindowCallDecl(), parsed.error);
        return ExitUsage;
    case TParsedCall::Run:
        break;
    }
    // The window's call, which main runs itself.
    return ExitUsage;
}
