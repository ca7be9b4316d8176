// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Console verbs of the program (-x, --info, --build, ...): one small class per verb, declaring its
// options and arguments once (TCommandDecl) and writing to streams that tests can capture. Errors
// go to the error stream; the exit status is 0 only on success, 1 when the work failed and 2 when
// the call itself was wrong.

#include "app/cli/commanddecl.h"
#include "app/cli/commandparser.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct CommandIo
{
    QTextStream &out;
    QTextStream &err;
    // err is a terminal a progress line may be drawn on (the program's own, never a test's).
    bool errIsTerminal = false;
};

class Command
{
public:
    explicit Command(TCommandDecl decl);
    virtual ~Command() = default;
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    const TCommandDecl &decl() const { return m_decl; }
    // The option that selects the verb, for example "--info".
    QString name() const { return m_decl.name; }

    // Runs the verb on the arguments after its name: the help or the version when asked for
    // anywhere, the wrong-call lines and status 2 when the arguments do not fit the declaration,
    // else run().
    int execute(const QStringList &args, CommandIo &io);

    // For a call that fits the declaration but not the verb: the wrong-call lines, status 2.
    int WrongCall(CommandIo &io, const QString &error) const;

    // The program beside this one that runs the verb, to which main hands the whole call; empty
    // when this program runs it itself.
    virtual QString HandledBy() const { return {}; }

protected:
    virtual int run(const TCommandCall &call, CommandIo &io) = 0;

private:
    TCommandDecl m_decl;
};

using CommandList = std::vector<std::unique_ptr<Command>>;

// Every verb the program knows, in the order --help lists them.
const CommandList &Commands();
// Puts the command in the place of the verb of its name (for a program that runs a verb the
// others hand over).
void ReplaceCommand(std::unique_ptr<Command> command);

// Finds the verb named by the first argument (after the program name); null when there is none.
// "-x" is matched without regard to case, as batch extraction always took it.
Command *FindCommand(const QStringList &arguments);

// The main --help: every verb's synopsis, the list of verbs, the options every verb takes and
// the exit statuses.
QString UsageText();
// "quillbox: usage: quillbox VERB ARGUMENTS", for a wrong call of the verb.
QString UsageLine(const Command &command);
QString VersionText();
