// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "skinitemsbuilder.h"

#include "base/stream.h"

namespace skinbuild {

// Builds a skin items database from the inside out: records go into groups, and groups into the
// sections of the database. Each level puts the byte size of its finished content in front, so
// inner parts must be complete before they are wrapped. No padding is added anywhere.
QByteArray tagged(quint16 tag, const QByteArray &bytes)
{
    QByteArray out;
    le::append<quint16>(out, tag);
    le::append<quint32>(out, quint32(bytes.size()));
    return out + bytes;
}

QByteArray text(const QString &value)
{
    QByteArray bytes;
    for (QChar c : value)
        le::append<quint16>(bytes, c.unicode());
    // The size counts bytes, not characters: "abc" gives 6.
    return tagged(0xF0FF, bytes);
}

QByteArray record(quint32 minor, const QString &id, const QString &description, const QByteArray &before,
    std::optional<quint32> colour)
{
    QByteArray body;
    le::append<quint32>(body, minor);
    body += before + text(id) + text(id) + text(description);
    if (colour)
        le::append<quint32>(body, *colour);
    QByteArray out;
    // The size does not count its own 4 bytes.
    le::append<quint32>(out, quint32(body.size()));
    return out + body;
}

QByteArray group(quint32 major, const QByteArray &records, const QByteArray &colourHeader)
{
    QByteArray body;
    le::append<quint32>(body, major);
    body += colourHeader;
    le::append<quint16>(body, 0xFBFF);
    le::append<quint32>(body, quint32(records.size()));
    body += records;
    QByteArray out;
    le::append<quint16>(out, 0xFFFF);
    // Covers the inner tag and size too: 100 bytes of records without a colour header give 4 + 6 +
    // 100 = 110.
    le::append<quint32>(out, quint32(body.size()));
    return out + body;
}

QByteArray database(const QByteArray &items, const std::optional<QByteArray> &colours)
{
    QByteArray out;
    le::append<quint32>(out, 0x1ACCEB1C);
    le::append<quint32>(out, 3);
    le::append<quint32>(out, 0x0000FFF1);
    le::append<quint32>(out, quint32(items.size()));
    out += items;
    // An empty array still writes a section, of size 0; only nullopt leaves it out.
    if (colours) {
        le::append<quint32>(out, 0x0000FFF2);
        le::append<quint32>(out, quint32(colours->size()));
        out += *colours;
    }
    return out;
}

QByteArray colourGroup(quint32 major, quint32 minor, const QByteArray &records, const QString &description)
{
    QByteArray header;
    le::append<quint32>(header, minor);
    header += text(QStringLiteral("QsnTextColors")) + text(description);
    return group(major, records, header);
}

} // namespace skinbuild
