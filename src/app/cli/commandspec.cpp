// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commandspec.h"

// Builds the declarations from which verbs describe their arguments, and looks words up in them.
// Flag(), Valued() and Positional() each fill a different set of fields, and the lookups depend on
// which were filled: FindOption() goes by names, Positionals() by what IsOption() says of an
// argument. The words for help and version sit in one static list that IsHelpWord() and
// IsVersionWord() read by position.
QStringList PackageExtensions()
{
    return { QStringLiteral("sis"), QStringLiteral("sisx"), QStringLiteral("n-gage"), QStringLiteral("dm") };
}

TCompletion PackageFiles()
{
    return FilesOf(PackageExtensions());
}

TCompletion FilesOf(const QStringList &extensions)
{
    return { TCompletion::Files, extensions };
}

TCompletion AnyFile()
{
    return { TCompletion::Files, {} };
}

TCompletion AnyFolder()
{
    return { TCompletion::Folders, {} };
}

TArgumentSpec Flag(const QStringList &names, const QString &help)
{
    TArgumentSpec spec;
    spec.names = names;
    spec.help = help;
    return spec;
}

TArgumentSpec Valued(const QStringList &names, const QString &valueName, const QString &help,
    const TCompletion &completion, TCount count)
{
    TArgumentSpec spec;
    spec.names = names;
    spec.valueName = valueName;
    spec.help = help;
    spec.completion = completion;
    spec.count = count;
    return spec;
}

// names stays empty, so FindOption() cannot match a positional argument; its name goes into
// valueName.
TArgumentSpec Positional(
    const QString &name, const QString &help, const TCompletion &completion, TCount count)
{
    TArgumentSpec spec;
    spec.valueName = name;
    spec.help = help;
    spec.completion = completion;
    spec.count = count;
    return spec;
}

// The first argument with a matching name wins; null when none has it. The pointer leads into
// arguments, so it must not be kept past a change to that list.
const TArgumentSpec *TCommandSpec::FindOption(const QString &word) const
{
    for (const TArgumentSpec &argument : arguments)
        for (const QString &name : argument.names)
            if (name.compare(word, argument.anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
                return &argument;
    return nullptr;
}

QList<const TArgumentSpec *> TCommandSpec::Positionals() const
{
    QList<const TArgumentSpec *> result;
    for (const TArgumentSpec &argument : arguments)
        if (!argument.IsOption())
            result << &argument;
    return result;
}

// Help must stay first and version last, because IsHelpWord() reads front() and IsVersionWord()
// reads back().
const std::vector<TArgumentSpec> &GlobalOptions()
{
    static const std::vector<TArgumentSpec> options = {
        Flag({ QStringLiteral("-h"), QStringLiteral("-?"), QStringLiteral("--help") },
            QStringLiteral("Show the help and exit.")),
        Flag({ QStringLiteral("-V"), QStringLiteral("--version") },
            QStringLiteral("Show the version and exit.")),
    };
    return options;
}

bool IsHelpWord(const QString &word)
{
    return GlobalOptions().front().names.contains(word);
}

bool IsVersionWord(const QString &word)
{
    return GlobalOptions().back().names.contains(word);
}
