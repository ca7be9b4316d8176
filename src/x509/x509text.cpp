// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Display helpers of the certificate model: identifier names, dates and name texts.

#include "x509/x509.h"

#include <array>

namespace {

// Turns the encoded fields of a certificate into text for display, and dotted identifiers into
// encoded bytes. The dotted texts in the table are encoded through OidFromText on the first
// lookup, so OidToName compares encoded identifiers, not texts. Validity texts first become a
// TDateRecord, and both date formatters print from such a record. Text that cannot be read gives
// an empty result or zero fields instead of an error.
struct OidName
{
    const char *dotted;
    const char *name;
};

constexpr std::array kOidNames {
    OidName { "1.2.840.10040.4.1", "DSA" },
    OidName { "1.2.840.10040.4.3", "sha1DSA" },
    OidName { "1.2.840.113549.1.1.1", "RSA" },
    OidName { "1.2.840.113549.1.1.2", "MD2RSA" },
    OidName { "1.2.840.113549.1.1.3", "MD4RSA" },
    OidName { "1.2.840.113549.1.1.4", "MD5RSA" },
    OidName { "1.2.840.113549.1.1.5", "sha1RSA" },
    OidName { "2.5.4.6", "C" },
    OidName { "2.5.4.10", "O" },
    OidName { "2.5.4.11", "OU" },
    OidName { "2.5.4.3", "CN" },
    OidName { "2.5.4.7", "L" },
    OidName { "2.5.4.8", "S" },
    OidName { "1.2.840.113549.1.9.1", "E" },
};

const char *const kMonths[12] = { "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December" };

// Writes the value in groups of seven bits, highest first, with the high bit set on every byte but
// the last. The first loop gets the groups lowest first, so they are written backwards: 840 is 6 *
// 128 + 72 and becomes 86 48 in hex.
void appendBase128(QByteArray &out, quint64 value)
{
    // 64 bits in groups of seven need at most ten groups.
    char groups[10];
    int n = 0;
    do {
        groups[n++] = char(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.append(char(groups[--n] | 0x80));
    out.append(groups[0]);
}

// Two (or four) characters from an offset as a decimal number; 0 when they are not one.
int decimalGroup(const QString &text, qsizetype from, qsizetype count)
{
    // A text that ends early gives 0 for the fields it lacks and keeps those before them.
    if (from + count > text.size())
        return 0;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QString OidToName(const TObjectIdentifier &oid)
{
    static const QList<std::pair<TObjectIdentifier, QString>> table = [] {
        QList<std::pair<TObjectIdentifier, QString>> encoded;
        for (const OidName &entry : kOidNames)
            encoded.append(
                { OidFromText(QString::fromLatin1(entry.dotted)), QString::fromLatin1(entry.name) });
        return encoded;
    }();
    for (const auto &[id, name] : table) {
        if (id == oid)
            return name;
    }
    return {};
}

QString OidToText(const TObjectIdentifier &oid)
{
    QStringList parts;
    quint64 value = 0;
    bool first = true;
    for (const char byte : oid.bytes) {
        // Tested before the shift: a value up to 2^56 can still move seven bits up within 64 bits.
        if (value > (quint64(1) << 56))
            return {}; // an arc beyond 64 bits: not a text anyone can use
        value = (value << 7) | quint8(byte & 0x7F);
        if (quint8(byte) & 0x80)
            continue;
        if (first) {
            // The first number holds two arcs as top * 40 + second. Only under 2 may the second
            // arc pass 39, so everything from 80 up belongs to 2: 85 gives 2.5.
            const quint64 top = value < 40 ? 0 : value < 80 ? 1 : 2;
            parts << QString::number(top) << QString::number(value - top * 40);
            first = false;
        } else {
            parts << QString::number(value);
        }
        value = 0;
    }
    return parts.join(QLatin1Char('.'));
}

TObjectIdentifier OidFromText(QStringView dotted)
{
    const QList<QStringView> parts = dotted.split(QLatin1Char('.'));
    TObjectIdentifier oid;
    if (parts.size() < 2)
        return oid;
    QList<quint64> arcs;
    for (const QStringView part : parts) {
        bool ok = false;
        arcs.append(part.toULongLong(&ok));
        if (!ok)
            return {};
    }
    // The first two arcs share one number, the reverse of the split in OidToText: 1.2 becomes 42.
    appendBase128(oid.bytes, arcs[0] * 40 + arcs[1]);
    for (qsizetype i = 2; i < arcs.size(); ++i)
        appendBase128(oid.bytes, arcs[i]);
    return oid;
}

TDateRecord TimeTextToDate(const QString &text, bool generalized)
{
    TDateRecord date;
    if (text.isEmpty())
        return date;
    qsizetype pos = 0;
    if (generalized) {
        date.year = quint16(decimalGroup(text, 0, 4));
        pos = 4;
    } else {
        const int yy = decimalGroup(text, 0, 2);
        // Two-digit years turn at 50: 49 is 2049 and 50 is 1950.
        date.year = quint16(yy < 50 ? 2000 + yy : 1900 + yy);
        pos = 2;
    }
    quint8 *fields[] = { &date.month, &date.day, &date.hour, &date.minute, &date.second };
    for (quint8 *field : fields) {
        *field = quint8(decimalGroup(text, pos, 2));
        pos += 2;
    }
    return date;
}

TDateRecord ValidityStart(const TValidity &validity)
{
    return TimeTextToDate(validity.notBefore, validity.notBeforeGeneralized);
}

TDateRecord ValidityEnd(const TValidity &validity)
{
    return TimeTextToDate(validity.notAfter, validity.notAfterGeneralized);
}

QString FormatLongDate(const TDateRecord &date)
{
    // A month outside 1 to 12 shows as January, which keeps the index inside the table.
    const char *month = (date.month >= 1 && date.month <= 12) ? kMonths[date.month - 1] : kMonths[0];
    return QString::asprintf("%s %.2d, %d, %.2d:%.2d:%.2d (UTC)", month, int(date.day), int(date.year),
        int(date.hour), int(date.minute), int(date.second));
}

QString FormatValidityPeriod(const TValidity &validity)
{
    const TDateRecord from = ValidityStart(validity);
    const TDateRecord to = ValidityEnd(validity);
    return QString::asprintf("%.2d.%.2d.%d - %.2d.%.2d.%d", int(from.day), int(from.month), int(from.year),
        int(to.day), int(to.month), int(to.year));
}

QString FindCommonName(const TRDNSequence &name)
{
    // Searched from the end, so the last CN wins when a name has several.
    for (qsizetype i = name.entries.size() - 1; i >= 0; --i) {
        if (name.name(i) == QLatin1String("CN"))
            return name.value(i);
    }
    return {};
}

QString JoinNameValues(const TRDNSequence &name)
{
    QStringList values;
    // The values are listed in the reverse of their stored order.
    for (qsizetype i = name.entries.size() - 1; i >= 0; --i)
        values.append(name.value(i));
    return values.join(QLatin1String(", "));
}

QString HexBytes(const char *bytes, qsizetype count)
{
    if (!bytes || count <= 0)
        return {};
    return QString::fromLatin1(QByteArray(bytes, count).toHex(' '));
}
