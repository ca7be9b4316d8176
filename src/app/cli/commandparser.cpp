// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/commandparser.h"

#include <optional>

bool TCommandCall::Has(const QString &key) const
{
    return m_values.contains(key);
}

QString TCommandCall::Value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.cend() || it->isEmpty() ? QString() : it->last();
}

QStringList TCommandCall::Values(const QString &key) const
{
    return m_values.value(key);
}

void TCommandCall::Add(const TArgumentDecl &argument, const QString &value)
{
    Add(argument, QStringList { value });
}

void TCommandCall::Add(const TArgumentDecl &argument, const QStringList &words)
{
    // A flag's value is empty, never null, so that Value() tells it from an option not given.
    QStringList stored;
    for (const QString &word : words)
        stored << (word.isNull() ? QStringLiteral("") : word);
    if (argument.IsOption()) {
        for (const QString &name : argument.names)
            m_values[name] << stored;
        m_sequence.append({ argument.Key(), stored });
    } else {
        m_values[argument.valueName] << stored;
        m_positionals << stored;
    }
}

namespace {

QString quoted(const QString &word)
{
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

class TArgumentParser
{
public:
    TArgumentParser(const TCommandDecl &decl, const QStringList &args)
        : m_decl(decl)
        , m_args(args)
    {
    }

    TParsedCall Parse();

private:
    // Each returns false after setting the error.
    bool takeLongOption(const QString &word);
    bool takeShortOption(const QString &word);
    bool takeBundle(const QString &word);
    bool takeValue(const TArgumentDecl &option, const QString &shownName, std::optional<QString> inlineValue);
    bool record(const TArgumentDecl &argument, const QString &shownName, const QStringList &words);
    bool checkRequiredOptions();
    bool distributePositionals();
    bool fail(const QString &error);

    const TCommandDecl &m_decl;
    const QStringList &m_args;
    qsizetype m_next = 0;
    QStringList m_positionals;
    TParsedCall m_result;
};

TParsedCall TArgumentParser::Parse()
{
    // Help and version win wherever they stand, as the first thing people type.
    for (const QString &word : m_args) {
        if (word == QLatin1String("--"))
            break;
        if (IsHelpWord(word))
            m_result.outcome = TParsedCall::Help;
        else if (IsVersionWord(word) && m_result.outcome != TParsedCall::Help)
            m_result.outcome = TParsedCall::Version;
    }
    if (m_result.outcome != TParsedCall::Run)
        return m_result;
    bool optionsEnded = false;
    while (m_next < m_args.size()) {
        const QString word = m_args.at(m_next++);
        if (optionsEnded || word == QLatin1String("-") || !word.startsWith(QLatin1Char('-'))) {
            m_positionals << word;
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const bool ok = word.startsWith(QLatin1String("--")) ? takeLongOption(word) : takeShortOption(word);
        if (!ok)
            return m_result;
    }
    if (checkRequiredOptions() && distributePositionals())
        m_result.outcome = TParsedCall::Run;
    return m_result;
}

bool TArgumentParser::takeLongOption(const QString &word)
{
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? word : word.left(equals);
    const TArgumentDecl *option = m_decl.FindOption(name);
    if (!option)
        return fail(QStringLiteral("unknown option ") + quoted(name));
    std::optional<QString> inlineValue;
    if (equals >= 0)
        inlineValue = word.mid(equals + 1);
    return takeValue(*option, name, inlineValue);
}

bool TArgumentParser::takeShortOption(const QString &word)
{
    if (const TArgumentDecl *option = m_decl.FindOption(word))
        return takeValue(*option, word, std::nullopt);
    if (word.size() > 2)
        return takeBundle(word);
    return fail(QStringLiteral("unknown option ") + quoted(word));
}

// "-j4", "-dout": a single-letter option with its value joined; "-qk": single-letter flags, the
// last of which may take the rest of the word, or the next word, as its value.
bool TArgumentParser::takeBundle(const QString &word)
{
    for (qsizetype i = 1; i < word.size(); ++i) {
        const QString name = QStringLiteral("-") + word.at(i);
        const TArgumentDecl *option = m_decl.FindOption(name);
        if (!option)
            return fail(QStringLiteral("unknown option ") + quoted(i == 1 ? word : name));
        if (option->TakesValue()) {
            const QString rest = word.mid(i + 1);
            return takeValue(*option, name, rest.isEmpty() ? std::nullopt : std::optional<QString>(rest));
        }
        if (!record(*option, name, { QString() }))
            return false;
    }
    return true;
}

bool TArgumentParser::takeValue(
    const TArgumentDecl &option, const QString &shownName, std::optional<QString> inlineValue)
{
    if (!option.TakesValue()) {
        if (inlineValue)
            return fail(QStringLiteral("option %1 takes no value").arg(quoted(shownName)));
        return record(option, shownName, { QString() });
    }
    if (!inlineValue && m_next < m_args.size())
        inlineValue = m_args.at(m_next++);
    if (!inlineValue || inlineValue->isEmpty()) {
        const QString message = option.check ? option.check(QString()) : QString();
        return fail(message.isEmpty()
                ? QStringLiteral("option %1 needs a value (%2)").arg(quoted(shownName), option.valueName)
                : message);
    }
    QStringList words { *inlineValue };
    while (words.size() < option.words) {
        if (m_next >= m_args.size())
            return fail(QStringLiteral("option %1 needs %2 values (%3)")
                            .arg(quoted(shownName))
                            .arg(option.words)
                            .arg(option.valueName));
        words << m_args.at(m_next++);
    }
    return record(option, shownName, words);
}

bool TArgumentParser::record(
    const TArgumentDecl &argument, const QString &shownName, const QStringList &words)
{
    const bool given = m_result.call.Has(argument.Key());
    if (given && argument.IsOption() && !argument.Repeatable()) {
        if (!argument.TakesValue())
            return true; // a flag twice says the same
        return fail(QStringLiteral("option %1 given more than once").arg(quoted(shownName)));
    }
    if (argument.check) {
        for (const QString &word : words) {
            const QString message = argument.check(word);
            if (!message.isEmpty())
                return fail(message);
        }
    }
    m_result.call.Add(argument, words);
    return true;
}

bool TArgumentParser::checkRequiredOptions()
{
    for (const TArgumentDecl &argument : m_decl.arguments) {
        const bool needed = argument.count == TCount::Required || argument.count == TCount::OneOrMore;
        if (argument.IsOption() && needed && !m_result.call.Has(argument.Key())) {
            const QString message = argument.check ? argument.check(QString()) : QString();
            return fail(message.isEmpty() ? QStringLiteral("missing option %1")
                                                .arg(quoted(argument.Key() + u' ' + argument.valueName))
                                          : message);
        }
    }
    return true;
}

// The positional words go to the declared arguments in order: each required one takes one, the
// optional ones one each while words are left over, a repeated one all that the others leave.
bool TArgumentParser::distributePositionals()
{
    const QList<const TArgumentDecl *> declared = m_decl.Positionals();
    qsizetype needed = 0;
    for (const TArgumentDecl *argument : declared)
        needed += argument->count == TCount::Required || argument->count == TCount::OneOrMore;
    qsizetype spare = m_positionals.size() - needed;
    qsizetype at = 0;
    for (const TArgumentDecl *argument : declared) {
        qsizetype take = 0;
        switch (argument->count) {
        case TCount::Required:
            take = 1;
            break;
        case TCount::Optional:
            take = spare > 0 ? 1 : 0;
            spare -= take;
            break;
        case TCount::OneOrMore:
        case TCount::Any:
            take = (argument->count == TCount::OneOrMore ? 1 : 0) + std::max<qsizetype>(spare, 0);
            spare = std::min<qsizetype>(spare, 0);
            break;
        }
        if (at + take > m_positionals.size() || (take == 0 && argument->count != TCount::Optional)) {
            if (argument->count == TCount::Any)
                continue;
            const QString message = argument->check ? argument->check(QString()) : QString();
            return fail(
                message.isEmpty() ? QStringLiteral("missing argument ") + argument->valueName : message);
        }
        for (qsizetype i = 0; i < take; ++i) {
            const QString &word = m_positionals.at(at++);
            // An empty name names nothing; the shell passed an unset variable.
            if (word.isEmpty())
                return fail(QStringLiteral("empty argument for ") + argument->valueName);
            if (!record(*argument, argument->valueName, { word }))
                return false;
        }
    }
    if (at < m_positionals.size())
        return fail(QStringLiteral("unexpected argument ") + quoted(m_positionals.at(at)));
    return true;
}

bool TArgumentParser::fail(const QString &error)
{
    m_result.outcome = TParsedCall::WrongCall;
    m_result.error = error;
    return false;
}

} // namespace

TParsedCall ParseCommandArguments(const TCommandDecl &decl, const QStringList &args)
{
    return TArgumentParser(decl, args).Parse();
}
