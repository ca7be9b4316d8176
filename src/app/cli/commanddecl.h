// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The declaration of a console verb: its name, what it does, and its options and arguments in the
// order its synopsis shows them. The parser, `quillbox VERB --help`, the main --help, the manual
// page and the shell completions are all made from it, so they cannot disagree.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What a shell completes an argument or option value to.
struct TCompletion
{
    enum Kind { Word, Files, Folders };
    Kind kind = Word; // Word: a number or a name, nothing to complete
    QStringList extensions; // Files: the extensions taken, without the dot; empty for any file
};

// The extensions of the containers a package can come in.
QStringList PackageExtensions();
TCompletion PackageFiles();
TCompletion FilesOf(const QStringList &extensions);
TCompletion AnyFile();
TCompletion AnyFolder();

// How often an option or positional argument may be given.
enum class TCount {
    Optional, // at most once
    Required, // exactly once
    Any, // any number of times, none included
    OneOrMore,
};

// A message for a value the verb refuses, or empty when it is fine. Called with a null value when
// the value (or the positional argument) is missing, so a verb can say what it needs.
using TValueCheck = std::function<QString(const QString &value)>;

struct TArgumentDecl
{
    QStringList
        names; // an option's names, single-letter first ("-k", "--keep-existing"); empty for a positional
    QString valueName; // an option's value ("N"; empty for a flag) or the positional's name ("FILE")
    QString help; // one sentence or two, without a final line end
    TCompletion completion;
    TCount count = TCount::Optional;
    // The single-dash words of batch extraction are compared without regard to case.
    bool anyCase = false;
    TValueCheck check;
    // How many words an option's value takes: "--add-file SOURCE TARGET" takes 2, the first of
    // which may be joined ("--add-file=SOURCE TARGET"). The words after the first are taken as they
    // are, empty ones too, and are the verb's to check.
    int words = 1;
    // The synopsis word that stands for the options of a group ("OPERATION"): the synopsis shows it
    // once, where the group's first option is declared, and the help lists the group apart.
    QString group;

    bool IsOption() const { return !names.isEmpty(); }
    bool TakesValue() const { return !IsOption() || !valueName.isEmpty(); }
    bool Repeatable() const { return count == TCount::Any || count == TCount::OneOrMore; }
    // The option's first name, or the positional's name: the key its values are found by.
    QString Key() const { return IsOption() ? names.first() : valueName; }
};

TArgumentDecl Flag(const QStringList &names, const QString &help);
TArgumentDecl Valued(const QStringList &names, const QString &valueName, const QString &help,
    const TCompletion &completion = {}, TCount count = TCount::Optional);
TArgumentDecl Positional(
    const QString &name, const QString &help, const TCompletion &completion, TCount count = TCount::Required);

// A call worth showing: the command line and what it does.
struct TExample
{
    QString call; // "quillbox --info --json app.sis"
    QString effect;
};

struct TCommandDecl
{
    QString name; // the option that selects the verb: "--info", "-x"
    QString summary; // one line for the list of verbs
    QString description; // paragraphs (separated by an empty line) for the verb's help and the manual
    std::vector<TArgumentDecl> arguments; // in the order of the synopsis
    QList<TExample> examples;

    // The declared option one of whose names is the word (compared without regard to case for
    // anyCase options); null when there is none.
    const TArgumentDecl *FindOption(const QString &word) const;
    QList<const TArgumentDecl *> Positionals() const;
};

// The options every verb takes: help and version.
const std::vector<TArgumentDecl> &GlobalOptions();
bool IsHelpWord(const QString &word);
bool IsVersionWord(const QString &word);
