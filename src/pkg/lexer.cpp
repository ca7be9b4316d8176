// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/lexer.h"

#include "base/error.h"
#include "pkg/messages.h"

#include <algorithm>

// IsBlank decides what goes, so control characters and no-break spaces are trimmed too. The second
// loop stops at begin, which makes an all-blank text come out empty.
QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && TPkgLexer::IsBlank(text.at(begin)))
        ++begin;
    while (end > begin && TPkgLexer::IsBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin).toString();
}

void TPkgLexer::SetLines(const QStringList &lines)
{
    m_text.clear();
    m_lineEnds.clear();
    m_lineEnds.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        m_text += line;
        m_text += QLatin1String("\r\n");
        // Recorded after the CR LF is added: the lines "ab" and "c" give the offsets 4 and 7.
        m_lineEnds.push_back(m_text.size());
    }
    m_pos = 0;
}

QChar TPkgLexer::Peek(qsizetype offset) const
{
    const qsizetype at = m_pos + offset;
    // Past the end this gives a null character, which a script could also contain; StartsWith
    // therefore tests AtEnd as well.
    return at < m_text.size() ? m_text.at(at) : QChar();
}

bool TPkgLexer::StartsWithWord(QLatin1String word) const
{
    if (m_text.size() - m_pos < word.size())
        return false;
    return QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

void TPkgLexer::SkipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text.at(m_pos)))
        ++m_pos;
}

void TPkgLexer::Consume(qsizetype count)
{
    // A negative count is taken as 0 and a large one stops at the end, so the front never moves
    // back or beyond the text.
    m_pos = std::min(m_text.size(), m_pos + std::max<qsizetype>(count, 0));
    SkipBlanks();
}

void TPkgLexer::SkipBlanksAndComments()
{
    SkipBlanks();
    // SkipLine also skips the blanks that follow, so a run of comment lines and empty lines is
    // passed in this one loop.
    while (StartsWith(QLatin1Char(';')))
        SkipLine();
}

void TPkgLexer::SkipLine()
{
    qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
    if (end < 0)
        end = m_text.indexOf(QLatin1Char('\r'), m_pos);
    m_pos = end < 0 ? m_text.size() : end + 1;
    SkipBlanks();
}

bool TPkgLexer::IsSeparator(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case ',':
    case '\r':
    case '\n':
    case '\t':
    case ';':
    case '(':
    case ')':
    case '=':
    case '>':
    case '<':
    case '~':
        return true;
    default:
        return false;
    }
}

QString TPkgLexer::Token() const
{
    // The result is empty when the front is itself a separator. Quotes and braces do not end a
    // token, and "option5>2" gives "option5".
    qsizetype end = m_pos;
    while (end < m_text.size() && !IsSeparator(m_text.at(end)))
        ++end;
    return m_text.mid(m_pos, end - m_pos);
}

qsizetype TPkgLexer::Find(QChar c) const
{
    return m_text.indexOf(c, m_pos);
}

void TPkgLexer::ConsumeTo(qsizetype index)
{
    // An index behind the front leaves the front where it is, so text already taken is not read
    // again.
    m_pos = std::clamp(index, m_pos, m_text.size());
    SkipBlanks();
}

void TPkgLexer::BlankOut(qsizetype index)
{
    // The character is replaced, not removed, so the offsets in m_lineEnds and positions a caller
    // holds stay right.
    if (index >= m_pos && index < m_text.size())
        m_text[index] = QLatin1Char(' ');
}

void TPkgLexer::Expect(QChar c) const
{
    if (!StartsWith(c))
        throwPkgError(PkgMessage::Expected, { QString(c), Line() });
}

qsizetype TPkgLexer::codeEnd(qsizetype at) const
{
    if (at >= m_text.size() || m_text.at(at) != QLatin1Char('<'))
        return -1;
    const qsizetype close = m_text.indexOf(QLatin1Char('>'), at + 1);
    if (close < 0 || close - at > 12)
        return -1;
    const QString number = m_text.mid(at + 1, close - at - 1);
    qint32 code = 0;
    if (number.isEmpty() || IsBlank(number.front()) || !ToInteger(number, &code))
        return -1;
    return close + 1;
}

bool TPkgLexer::readCharacterCode(QString &text)
{
    const qsizetype end = codeEnd(m_pos);
    if (end < 0)
        return false;
    const QString number = m_text.mid(m_pos + 1, end - m_pos - 2);
    qint32 code = 0;
    ToInteger(number, &code);
    // C1 controls are refused as the SDK compiler refuses them; codes beyond one UTF-16 unit
    // would give a broken string there, so they are refused here.
    if (code < 0 || code > 0xFFFF || (code >= 0x80 && code <= 0x9F))
        throwError(QStringLiteral("Invalid character code <%1> at line %2").arg(number).arg(Line()));
    text += QChar(char16_t(code));
    m_pos = end;
    return true;
}

bool TPkgLexer::StartsQuotedString() const
{
    qsizetype at = m_pos;
    for (qsizetype end = codeEnd(at); end >= 0; end = codeEnd(at))
        at = end;
    return at < m_text.size() && m_text.at(at) == QLatin1Char('"');
}

// The front must be on the opening quote, which is stepped over without a check. The closing quote
// may be on a later line, and the line ends between become part of the text.
void TPkgLexer::readQuotedPart(QString &text)
{
    // Blanks after the opening quote are dropped; the rest is kept exactly as written.
    ++m_pos;
    SkipBlanks();
    const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos);
    if (close < 0)
        throwPkgError(PkgMessage::UnexpectedEndOfString, { Line() });
    text += QStringView(m_text).mid(m_pos, close - m_pos);
    m_pos = close + 1;
}

void TPkgLexer::Take(QChar c)
{
    Expect(c);
    Consume(1);
}

QString TPkgLexer::QuotedString()
{
    QString text;
    while (readCharacterCode(text)) { }
    Expect(QLatin1Char('"'));
    readQuotedPart(text);
    // Two quoted parts with nothing between them are not joined; after a code they are.
    while (readCharacterCode(text)) {
        // In "A"<66><67>"D" the outer test adds B, this loop adds C and the quoted part adds D,
        // giving ABCD.
        while (readCharacterCode(text)) { }
        if (StartsWith(QLatin1Char('"')))
            readQuotedPart(text);
    }
    // Blanks are skipped only now, because a code must touch the part before it to belong to the
    // string.
    SkipBlanks();
    return text;
}

QStringList TPkgLexer::StringList()
{
    Take(QLatin1Char('{'));
    QStringList list;
    for (;;) {
        // A string is read before any comma is looked for, so an empty list and a comma before the
        // closing brace both raise an error.
        list.append(QuotedString());
        if (!StartsWith(QLatin1Char(',')))
            break;
        Consume(1);
    }
    Take(QLatin1Char('}'));
    return list;
}

TPkgVersion TPkgLexer::Version()
{
    const TPkgVersion version = VersionComponents();
    if (StartsWith(QLatin1Char(',')))
        Consume(1);
    return version;
}

TPkgVersion TPkgLexer::VersionComponents()
{
    qint32 numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (AtEnd())
            throwError(QStringLiteral("Package version not found"));
        const QString token = Token();
        // An empty token, as in "1,,3", fails the conversion below and is reported as invalid.
        if (token == QLatin1String("*"))
            numbers[i] = -1;
        else if (!ToInteger(token, &numbers[i]))
            throwError(
                FormatMessage(QStringLiteral("Version number %s at line %d is invalid"), { token, Line() }));
        Consume(token.size());
        if (i < 2) {
            Take(QLatin1Char(','));
        }
    }
    return { numbers[0], numbers[1], numbers[2] };
}

quint32 TPkgLexer::UidInParentheses()
{
    Expect(QLatin1Char('('));
    const qsizetype close = Find(QLatin1Char(')'));
    if (close < 0)
        throwPkgError(PkgMessage::Expected, { QStringLiteral(")"), Line() });
    qint32 uid = 0;
    // Trimmed first because ToInteger accepts no blanks after the digits. The front is still on
    // the opening parenthesis, so an error names that line.
    if (!ToInteger(TrimBlanks(QStringView(m_text).mid(m_pos + 1, close - m_pos - 1)), &uid))
        throwPkgError(PkgMessage::InvalidUid, { Line() });
    ConsumeTo(close + 1);
    // Undoes the signed wrap of ToInteger: 0xA0000001 arrives as a negative number and gets its
    // unsigned value back.
    return quint32(uid);
}

int TPkgLexer::Line() const
{
    if (m_lineEnds.empty())
        return 1;
    // Lines that end at or before the front lie wholly behind it; at the very end the last line
    // is named.
    const auto behind = std::upper_bound(m_lineEnds.begin(), m_lineEnds.end(), m_pos) - m_lineEnds.begin();
    return int(std::min<qsizetype>(behind, qsizetype(m_lineEnds.size()) - 1)) + 1;
}

bool TPkgLexer::ToInteger(const QString &text, qint32 *value)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    int base = 10;
    if (i < text.size()
        && (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x')
            || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or a hexadecimal prefix with no digit after it is not a number.
    if (i >= text.size())
        return false;
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return false;
        magnitude = magnitude * quint64(base) + quint64(d);
        // Checked after each digit, so the 64-bit product cannot overflow however long the text
        // is.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    // Decimal numbers keep to the signed range: -2147483648 passes and 2147483648 does not.
    if (base == 10 && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return false;
    // The sign is applied in unsigned arithmetic, where -2147483648 causes no overflow. The result
    // is stored only on success, so a failed call leaves the caller's value alone.
    const quint32 bits = quint32(magnitude);
    *value = qint32(negative ? 0u - bits : bits);
    return true;
}
