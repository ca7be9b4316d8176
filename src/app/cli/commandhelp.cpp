// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commandhelp.h"

#include "base/terminaltext.h"

namespace {

// Width of the term column of the option lists, indent included.
constexpr int kTermColumn = 24;

QString synopsisItem(const TArgumentSpec &argument)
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

QString argumentList(const QString &title, const std::vector<const TArgumentSpec *> &arguments)
{
    if (arguments.empty())
        return {};
    QString text = QLatin1Char('\n') + title + QStringLiteral(":\n");
    for (const TArgumentSpec *argument : arguments)
        text += HelpListEntry(ArgumentTerm(*argument), argument->help);
    return text;
}

} // namespace

QString SynopsisArguments(const TCommandSpec &spec)
{
    QStringList items;
    for (const TArgumentSpec &argument : spec.arguments)
        items << synopsisItem(argument);
    return items.join(QLatin1Char(' '));
}

QString SynopsisLine(const TCommandSpec &spec)
{
    QStringList parts { QStringLiteral("quillbox") };
    if (!spec.name.isEmpty())
        parts << spec.name;
    const QString arguments = SynopsisArguments(spec);
    if (!arguments.isEmpty())
        parts << arguments;
    return parts.join(QLatin1Char(' '));
}

QString ArgumentTerm(const TArgumentSpec &argument)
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

QString CommandHelpText(const TCommandSpec &spec)
{
    QString text = QStringLiteral("Usage: ") + SynopsisLine(spec) + QStringLiteral("\n\n");
    text += WrapText(spec.description.isEmpty() ? spec.summary : spec.description, kHelpWidth)
        + QLatin1Char('\n');
    std::vector<const TArgumentSpec *> positionals, options;
    for (const TArgumentSpec &argument : spec.arguments)
        (argument.IsOption() ? options : positionals).push_back(&argument);
    for (const TArgumentSpec &argument : GlobalOptions())
        options.push_back(&argument);
    text += argumentList(QStringLiteral("Arguments"), positionals);
    text += argumentList(QStringLiteral("Options"), options);
    if (!spec.examples.isEmpty()) {
        text += QStringLiteral("\nExamples:\n");
        for (const TExample &example : spec.examples)
            text += QStringLiteral("  ") + example.call + QStringLiteral("\n      ")
                + WrapText(example.effect, kHelpWidth - 6, 6) + QLatin1Char('\n');
    }
    return text;
}

QString WrongCallText(const TCommandSpec &spec, const QString &error)
{
    const QString help = spec.name.isEmpty() ? QStringLiteral("quillbox --help")
                                             : QStringLiteral("quillbox %1 --help").arg(spec.name);
    return QStringLiteral("quillbox: %1\nquillbox: usage: %2\nTry '%3' for more information.\n")
        .arg(TerminalMessage(error), SynopsisLine(spec), help);
}
