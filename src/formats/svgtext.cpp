// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/svgtext.h"

#include "base/error.h"
#include "base/stream.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Real icons give a few bytes of text per byte of data; the floor leaves room for tiny files.
constexpr qsizetype kBudgetPerInputByte = 64;
constexpr qsizetype kMinimumBudget = 1024 * 1024;
constexpr qint64 kFixedOne = 65536;
// Five decimals always tell 16.16 values apart (their spacing is 1/65536).
constexpr int kMaxFixedDecimals = 5;

const QString kTooLargeMessage = QStringLiteral("The picture is too large to convert");
const QString kNotFiniteMessage = QStringLiteral("The picture holds a number that is not finite");

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// a / b rounded to the nearest integer (b > 0; the callers never meet an exact half).
qint64 RoundDiv(qint64 a, qint64 b)
{
    const qint64 q = FloorDiv(a, b);
    return 2 * (a - q * b) >= b ? q + 1 : q;
}

// Written into a buffer rather than pieced together: every coordinate of a picture comes here.
QString Decimal(qint64 scaled, int decimals, qint64 scale)
{
    if (scaled == 0)
        return QStringLiteral("0");
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? 0 - quint64(scaled) : quint64(scaled);
    char buffer[48];
    char *const end = buffer + sizeof buffer;
    char *at = end;
    quint64 fraction = magnitude % quint64(scale);
    int digits = decimals;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    if (digits > 0) {
        for (int i = 0; i < digits; ++i, fraction /= 10)
            *--at = char('0' + fraction % 10);
        *--at = '.';
    }
    quint64 whole = magnitude / quint64(scale);
    do {
        *--at = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--at = '-';
    return QString::fromLatin1(at, end - at);
}

constexpr qint64 kPowersOfTen[kMaxFixedDecimals + 1] = { 1, 10, 100, 1000, 10000, 100000 };

// The fewest decimals (and the digits at that scale) whose decimal reads back as the 16.16
// value, the nearer of the two neighbours first; five decimals always read back.
std::pair<int, qint64> ShortestFixedFraction(qint32 value)
{
    for (int decimals = 0; decimals <= kMaxFixedDecimals; ++decimals) {
        const qint64 scale = kPowersOfTen[decimals];
        const qint64 numerator = qint64(value) * scale;
        const qint64 below = FloorDiv(numerator, kFixedOne);
        const bool upFirst = 2 * (numerator - below * kFixedOne) >= kFixedOne;
        const qint64 nearest = upFirst ? below + 1 : below;
        for (const qint64 candidate : { nearest, upFirst ? below : below + 1 }) {
            if (RoundDiv(candidate * kFixedOne, scale) == value || decimals == kMaxFixedDecimals)
                return { decimals, candidate };
        }
    }
    return { kMaxFixedDecimals, 0 }; // not reached
}

bool IsXmlChar(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// Whether the text may hold something Escaped changes; most attribute values (numbers, path
// data) hold nothing and are passed on as they are.
bool MayNeedEscaping(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"' || QChar::isSurrogate(c)
            || c >= 0xFFFE)
            return true;
    }
    return false;
}

QString Escaped(const QString &text, bool attribute)
{
    if (!MayNeedEscaping(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (QChar::isSurrogate(c) || !IsXmlChar(c)) {
            out += QChar(0xFFFD);
            continue;
        }
        switch (c) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // Parsers turn white space in attribute values into blanks; references keep it.
            if (attribute && c < 0x20)
                out += QStringLiteral("&#%1;").arg(int(c));
            else
                out += QChar(c);
        }
    }
    return out;
}

} // namespace

namespace svgtext {

QString Fixed(qint32 value)
{
    // Which decimal a value takes depends only on its fraction (the whole part moves the candidate
    // and its reading back by whole numbers alike), so the choice is made once per fraction: real
    // icons repeat few fractions over thousands of coordinates.
    static std::atomic<quint32> chosen[kFixedOne]; // kChosen | decimals << 20 | digits, 0 until known
    constexpr quint32 kChosen = 1u << 31;
    const qint64 whole = FloorDiv(value, kFixedOne);
    const qint32 fraction = qint32(value - whole * kFixedOne);
    quint32 choice = chosen[fraction].load(std::memory_order_relaxed);
    if (choice == 0) {
        const auto [decimals, digits] = ShortestFixedFraction(fraction);
        choice = kChosen | quint32(decimals) << 20 | quint32(digits);
        chosen[fraction].store(choice, std::memory_order_relaxed);
    }
    const int decimals = int(choice >> 20 & 0xF);
    const qint64 scale = kPowersOfTen[decimals];
    return Decimal(whole * scale + qint64(choice & 0xFFFFF), decimals, scale);
}

QString Float(float value)
{
    if (!std::isfinite(value))
        throwError(kNotFiniteMessage);
    const double scaled = double(value) * double(kFixedOne);
    if (scaled == std::floor(scaled) && scaled >= double(std::numeric_limits<qint32>::min())
        && scaled <= double(std::numeric_limits<qint32>::max()))
        return Fixed(qint32(scaled));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        throwError(kNotFiniteMessage);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Colour(quint32 rgb)
{
    return QString::asprintf("#%06x", rgb & 0xFFFFFF);
}

QString Matrix(const QStringList &six)
{
    return QStringLiteral("matrix(") + six.join(u' ') + u')';
}

} // namespace svgtext

void TSvgBudget::Spend(qsizetype bytes)
{
    if (bytes > m_left)
        throwError(kTooLargeMessage);
    m_left -= bytes;
}

TSvgWriter::TSvgWriter(TSvgBudget &budget, int depth)
    : m_budget(budget)
    , m_baseDepth(depth)
{
}

void TSvgWriter::put(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    m_budget.Spend(bytes.size());
    m_out += bytes;
}

void TSvgWriter::closeStartTag()
{
    if (!m_tagOpen)
        return;
    put(QStringLiteral(">"));
    m_tagOpen = false;
}

void TSvgWriter::lineBreak(int depth)
{
    if (m_out.isEmpty() && m_baseDepth + depth == 0)
        return;
    put(u'\n' + QString(2 * (m_baseDepth + depth), u' '));
}

void TSvgWriter::Start(const QString &name)
{
    closeStartTag();
    bool inlined = false;
    if (!m_open.isEmpty()) {
        m_open.last().HasChildren = true;
        inlined = m_open.last().Inline;
    }
    if (!inlined)
        lineBreak(int(m_open.size()));
    put(u'<' + name);
    m_open.append({ name, false, inlined });
    m_tagOpen = true;
}

void TSvgWriter::Attribute(const QString &name, const QString &value)
{
    if (m_tagOpen)
        put(u' ' + name + QStringLiteral("=\"") + Escaped(value, true) + u'"');
}

void TSvgWriter::Text(const QString &text)
{
    if (m_open.isEmpty() || text.isEmpty())
        return;
    closeStartTag();
    m_open.last().Inline = true;
    put(Escaped(text, false));
}

void TSvgWriter::End()
{
    if (m_open.isEmpty())
        return;
    const Open element = m_open.takeLast();
    if (m_tagOpen) {
        put(QStringLiteral("/>"));
        m_tagOpen = false;
        return;
    }
    if (element.HasChildren && !element.Inline)
        lineBreak(int(m_open.size()));
    put(QStringLiteral("</") + element.Name + u'>');
}

void TSvgWriter::Append(const TSvgWriter &fragment)
{
    if (fragment.m_out.isEmpty())
        return;
    closeStartTag();
    if (!m_open.isEmpty())
        m_open.last().HasChildren = true;
    m_out += fragment.m_out; // already paid for from the shared budget
}

QByteArray TSvgWriter::Finish()
{
    while (!m_open.isEmpty())
        End();
    return m_out;
}

QByteArray SvgDocumentHead()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
}

qsizetype SvgBudgetFor(qsizetype inputBytes)
{
    qsizetype budget = 0;
    if (mulOverflows(inputBytes, kBudgetPerInputByte, budget))
        return std::numeric_limits<qsizetype>::max();
    return std::max(kMinimumBudget, budget);
}
