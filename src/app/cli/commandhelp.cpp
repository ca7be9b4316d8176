// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commandhelp.h"

#include "base/terminaltext.h"

namespace {

// Width of the term column of the option lists, indent included.
constexpr int kTermColumn = 24;

QString synopsisItem(const TArgumentDecl &argument)
{
    QString item = argument.IsOption() ? argument.Key() : argument.valueName;
    if (argument.IsOption() && argument.TakesValue())
        item += QLatin1Char(' ') + argument.valueName;
    switch (argument.count) {
    case TCount::Required:
        return item;
    case TCount::Optional:
        return QLatin1Char('[') + item + QLatin1Char(']');
    case TCount::OneOrMore:
        return item + QStringLiteral("...");
    case TCount::Any:
        return argument.IsOption() ? QLatin1Char('[') + item + QStringLiteral("]...")
                                   : QLatin1Char('[') + item + QStringLiteral("...]");
    }
    return item;
}

} // namespace

QString GroupTitle(const QString &group)
{
    return group.left(1) + group.mid(1).toLower() + QLatin1Char('s');
}

QString HelpListEntry(const QString &term, const QString &help)
{
    QString line = QStringLiteral("  ") + term;
    if (line.size() + 2 > kTermColumn)
        line += QLatin1Char('\n') + QString(kTermColumn, QLatin1Char(' '));
    else
        line += QString(kTermColumn - line.size(), QLatin1Char(' '));
    return line + WrapText(help, kHelpWidth - kTermColumn, kTermColumn) + QLatin1Char('\n');
}

namespace {

QString argumentList(const QString &title, const std::vector<const TArgumentDecl *> &arguments)
{
    if (arguments.empty())
        return {};
    QString text = QLatin1Char('\n') + title + QStringLiteral(":\n");
    for (const TArgumentDecl *argument : arguments)
        text += HelpListEntry(ArgumentTerm(*argument), argument->help);
    return text;
}

} // namespace

QString SynopsisArguments(const TCommandDecl &decl)
{
    QStringList items;
    QStringList groups;
    for (const TArgumentDecl &argument : decl.arguments) {
        if (argument.group.isEmpty()) {
            items << synopsisItem(argument);
        } else if (!groups.contains(argument.group)) {
            groups << argument.group;
            items << argument.group + QStringLiteral("...");
        }
    }
    return items.join(QLatin1Char(' '));
}

QString SynopsisLine(const TCommandDecl &decl)
{
    QStringList parts { QStringLiteral("quillbox") };
    if (!decl.name.isEmpty())
        parts << decl.name;
    const QString arguments = SynopsisArguments(decl);
    if (!arguments.isEmpty())
        parts << arguments;
    return parts.join(QLatin1Char(' '));
}

QString ArgumentTerm(const TArgumentDecl &argument)
{
    if (!argument.IsOption())
        return argument.valueName;
    QString term = argument.names.join(QStringLiteral(", "));
    if (argument.TakesValue())
        term += QLatin1Char(' ') + argument.valueName;
    return term;
}

QString WrapText(const QString &text, int width, int indent)
{
    const QString margin(indent, QLatin1Char(' '));
    QStringList paragraphs;
    for (const QString &paragraph : text.split(QStringLiteral("\n\n"))) {
        QStringList lines;
        QString line;
        for (const QString &word : paragraph.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!line.isEmpty())
            lines << line;
        paragraphs << lines.join(QLatin1Char('\n') + margin);
    }
    return paragraphs.join(QLatin1Char('\n') + margin + QLatin1Char('\n') + margin);
}

QString CommandHelpText(const TCommandDecl &decl)
{
    QString text = QStringLiteral("Usage: ") + SynopsisLine(decl) + QStringLiteral("\n\n");
    text += WrapText(decl.description.isEmpty() ? decl.summary : decl.description, kHelpWidth)
        + QLatin1Char('\n');
    std::vector<const TArgumentDecl *> positionals, options;
    QStringList groups;
    for (const TArgumentDecl &argument : decl.arguments) {
        if (!argument.group.isEmpty()) {
            if (!groups.contains(argument.group))
                groups << argument.group;
            continue;
        }
        (argument.IsOption() ? options : positionals).push_back(&argument);
    }
    for (const TArgumentDecl &argument : GlobalOptions())
        options.push_back(&argument);
    text += argumentList(QStringLiteral("Arguments"), positionals);
    text += argumentList(QStringLiteral("Options"), options);
    for (const QString &group : groups) {
        std::vector<const TArgumentDecl *> members;
        for (const TArgumentDecl &argument : decl.arguments)
            if (argument.group == group)
                members.push_back(&argument);
        text += argumentList(GroupTitle(group), members);
    }
    if (!decl.examples.isEmpty()) {
        text += QStringLiteral("\nExamples:\n");
        for (const TExample &example : decl.examples)
            text += QStringLiteral("  ") + example.call + QStringLiteral("\n      ")
                + WrapText(example.effect, kHelpWidth - 6, 6) + QLatin1Char('\n');
    }
    return text;
}

QString WrongCallText(const TCommandDecl &decl, const QString &error)
{
    const QString help = decl.name.isEmpty() ? QStringLiteral("quillbox --help")
                                             : QStringLiteral("quillbox %1 --help").arg(decl.name);
    return QStringLiteral("quillbox: %1\nquillbox: usage: %2\nTry '%3' for more information.\n")
        .arg(TerminalMessage(error), SynopsisLine(decl), help);
}
