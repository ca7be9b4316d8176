// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Console verbs of the program (--help, --version, --info, ...): one small class per verb, writing
// to streams that tests can capture. Errors go to the error stream; the exit status is 0 only on
// success, 1 when the work failed and 2 when the call itself was wrong.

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
};

class Command
{
public:
    virtual ~Command() = default;
    // The option that selects the verb, for example "--info".
    virtual QString name() const = 0;
    // The arguments after the option, for the usage text, for example "FILE [--component N]".
    virtual QString arguments() const = 0;
    virtual QString description() const = 0;
    // args are the arguments after the option.
    virtual int execute(const QStringList &args, CommandIo &io) = 0;
};

using CommandList = std::vector<std::unique_ptr<Command>>;

// Every verb the program knows, in the order --help lists them.
const CommandList &Commands();

// Finds the verb named by the first argument (after the program name); null when the arguments
// select the window or batch extraction.
Command *FindCommand(const QStringList &arguments);

QString UsageText();
// "quillbox: usage: quillbox VERB ARGUMENTS", for a wrong call of the verb.
QString UsageLine(const Command &command);
QString VersionText();
