// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The working text of a PKG script and its lexical rules: blanks, tokens, quoted strings, lists
// of strings, integers, versions and UIDs, and the line number of the unconsumed text. Text is
// only ever taken from the front. Failures raise the reader's numbered messages.

#include "pkg/pkgtree.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

class TPkgLexer
{
public:
    // The lines joined again, each followed by CR LF.
    void SetLines(const QStringList &lines);

    bool AtEnd() const { return m_pos >= m_text.size(); }
    QChar Peek(qsizetype offset = 0) const;
    bool StartsWith(QChar c) const { return Peek() == c && !AtEnd(); }
    bool StartsWithWord(QLatin1String word) const; // compared in upper case
    QStringView Rest() const { return QStringView(m_text).mid(m_pos); }
    qsizetype Position() const { return m_pos; }

    void SkipBlanks();
    void Consume(qsizetype count);
    void SkipBlanksAndComments();
    // Drops everything up to and including the next LF (or CR), then skips blanks.
    void SkipLine();

    // Text up to the first separator (the whole rest when there is none).
    QString Token() const;
    // Position of the first c at or after the front, or -1.
    qsizetype Find(QChar c) const;
    // Drops everything before index (absolute), then skips blanks.
    void ConsumeTo(qsizetype index);
    // Turns the character at an absolute index into a blank (used to drop a parenthesis).
    void BlankOut(qsizetype index);

    void Expect(QChar c) const;
    // Expect(c), then takes it and the blanks after it.
    void Take(QChar c);
    // A quoted string: blanks after the opening quote are dropped, the rest is kept as written.
    // Character codes "<n>" touching it before or after add one character each, and after a code
    // another quoted part may follow: <169>"Acme"<32>"Ltd" is "(c)Acme Ltd".
    QString QuotedString();
    // A quoted string begins at the front: a quote, or character codes touching one.
    bool StartsQuotedString() const;
    QStringList StringList();
    // Three components ("*" is -1) separated by commas, and a comma after them when there is one.
    TPkgVersion Version();
    // The three components alone.
    TPkgVersion VersionComponents();
    quint32 UidInParentheses();

    // Number, from 1, of the line on which the unconsumed text begins.
    int Line() const;

    // The no-break space is a blank too, as the SDK compiler reads it.
    static bool IsBlank(QChar c) { return c.unicode() <= 32 || c.unicode() == 0xA0; }
    static bool IsSeparator(QChar c);
    // Strict conversion: optional blanks and sign, decimal digits or hexadecimal digits after
    // "$", "x", "X", "0x" or "0X", nothing after them; signed 32-bit, or 8 hex digits for the
    // full unsigned range.
    static bool ToInteger(const QString &text, qint32 *value);

private:
    // The index just past a character code "<n>" at the index, or -1 when none stands there.
    qsizetype codeEnd(qsizetype at) const;
    bool readCharacterCode(QString &text);
    void readQuotedPart(QString &text);

    QString m_text;
    qsizetype m_pos = 0;
    std::vector<qsizetype> m_lineEnds; // offset just past each line's CR LF
};

// Trims blanks (codes up to 32) from both ends.
QString TrimBlanks(QStringView text);
