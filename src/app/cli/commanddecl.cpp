// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commanddecl.h"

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

TArgumentDecl Flag(const QStringList &names, const QString &help)
{
    TArgumentDecl decl;
    decl.names = names;
    decl.help = help;
    return decl;
}

TArgumentDecl Valued(const QStringList &names, const QString &valueName, const QString &help,
    const TCompletion &completion, TCount count)
{
    TArgumentDecl decl;
    decl.names = names;
    decl.valueName = valueName;
    decl.help = help;
    decl.completion = completion;
    decl.count = count;
    return decl;
}

TArgumentDecl Positional(
    const QString &name, const QString &help, const TCompletion &completion, TCount count)
{
    TArgumentDecl decl;
    decl.valueName = name;
    decl.help = help;
    decl.completion = completion;
    decl.count = count;
    return decl;
}

const TArgumentDecl *TCommandDecl::FindOption(const QString &word) const
{
    for (const TArgumentDecl &argument : arguments)
        for (const QString &name : argument.names)
            if (name.compare(word, argument.anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
                return &argument;
    return nullptr;
}

QList<const TArgumentDecl *> TCommandDecl::Positionals() const
{
    QList<const TArgumentDecl *> result;
    for (const TArgumentDecl &argument : arguments)
        if (!argument.IsOption())
            result << &argument;
    return result;
}

const std::vector<TArgumentDecl> &GlobalOptions()
{
    static const std::vector<TArgumentDecl> options = {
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
