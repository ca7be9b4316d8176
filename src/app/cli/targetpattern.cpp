// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/targetpattern.h"

namespace {

// Turns shell wildcard patterns into regular expressions once, at construction, and then tests
// paths against them. Patterns and paths both pass through this slash conversion, so they meet in
// the same form. While translating, compile hands each "[" to characterClass, which shares its
// index and moves it over the class.
QString slashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The character class starting at pattern[at] ("[" seen), as a regular expression; at moves past
// its "]". A "[" without its "]" stands for itself.
QString characterClass(const QString &pattern, qsizetype &at)
{
    // Finds where to start looking for the closing bracket. In "[!]a]" the "!" and the first "]"
    // are skipped, so the last "]" closes the class and the result is "none of ] and a".
    qsizetype end = at + 1;
    if (end < pattern.size() && (pattern.at(end) == QLatin1Char('!') || pattern.at(end) == QLatin1Char('^')))
        ++end;
    if (end < pattern.size() && pattern.at(end) == QLatin1Char(']'))
        ++end; // a "]" first in the class is one of its characters
    end = pattern.indexOf(QLatin1Char(']'), end);
    // The index stays on the "[", so compile goes on with the next character and "[ab" is matched
    // as plain text.
    if (end < 0)
        return QRegularExpression::escape(QStringLiteral("["));
    QString inner = pattern.mid(at + 1, end - at - 1);
    // Left on the "]" itself; the ++i of compile's loop then steps past it.
    at = end;
    QString result = QStringLiteral("[");
    if (inner.startsWith(QLatin1Char('!')) || inner.startsWith(QLatin1Char('^'))) {
        result += QLatin1Char('^');
        inner.remove(0, 1);
    }
    // A "-" stays bare so that "a-z" remains a range; the other characters are escaped so that
    // none of them closes or negates the class.
    for (const QChar c : std::as_const(inner))
        result += c == QLatin1Char('-') ? QString(c) : QRegularExpression::escape(QString(c));
    return result + QLatin1Char(']');
}

QRegularExpression compile(const QString &pattern)
{
    const QString text = slashes(pattern);
    QString expression;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else if (c == QLatin1Char('['))
            expression += characterClass(text, i);
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored, so "*.txt" must cover the path to its end and does not match "a.txt.bak".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

TTargetPatterns::TTargetPatterns(const QStringList &patterns)
{
    for (const QString &pattern : patterns)
        m_patterns << compile(pattern);
}

bool TTargetPatterns::Matches(const QStringList &paths) const
{
    // Without patterns even an empty path list matches; with patterns, an empty list does not.
    if (m_patterns.isEmpty())
        return true;
    for (const QString &path : paths) {
        const QString normal = slashes(path);
        for (const QRegularExpression &pattern : m_patterns)
            if (pattern.match(normal).hasMatch())
                return true;
    }
    return false;
}
