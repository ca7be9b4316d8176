// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Parsing a verb's arguments by its declaration, as Unix tools do: options before or after the
// other arguments, "--" ends the options, "--opt=value" and "--opt value", "-j4" and "-j 4",
// single-letter flags bundled ("-qk"), "-" alone an argument (standard input). -h, -?, --help,
// -V and --version are understood anywhere before "--". The single-dash words of batch extraction
// (-xcsis, -nopkg, ...) are words of their own, not bundles.

#include "app/cli/commanddecl.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What a call gave: the values of each option and positional argument, in the order given.
class TCommandCall
{
public:
    // Whether the option (any of its names) or positional argument was given.
    bool Has(const QString &key) const;
    // Its value (the last one for a repeated option); null when it was not given. A flag's value
    // is empty but not null.
    QString Value(const QString &key) const;
    QStringList Values(const QString &key) const;
    // Every positional argument, in order.
    const QStringList &Positionals() const { return m_positionals; }

    // One option as it was given: its key (first name) and its words.
    struct TGiven
    {
        QString key;
        QStringList words;
    };
    // Every option in the order given, for verbs whose options are steps done in that order.
    const QList<TGiven> &Sequence() const { return m_sequence; }

    void Add(const TArgumentDecl &argument, const QString &value);
    // An option of several words: Values() lists them one after another.
    void Add(const TArgumentDecl &argument, const QStringList &words);

private:
    QHash<QString, QStringList> m_values; // by every name of the option, or the positional's name
    QStringList m_positionals;
    QList<TGiven> m_sequence;
};

struct TParsedCall
{
    enum Outcome { Run, Help, Version, WrongCall };
    Outcome outcome = Run;
    TCommandCall call;
    QString error; // for WrongCall: "unknown option '-q'", "missing argument FILE", ...
};

TParsedCall ParseCommandArguments(const TCommandDecl &decl, const QStringList &args);
