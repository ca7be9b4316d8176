// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formatsmif.h"

#include <QtEndian>

namespace {

// Serialises MIF structures as little-endian 32-bit words, with index and records collected side
// by side and joined at the end.
void Put(QByteArray &bytes, qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

} // namespace

QByteArray MifRecord(const QByteArray &data, int colourDepth, int type, int animated, int maskDepth)
{
    QByteArray r;
    for (qint32 w : { 0x34232343, 1, 32, qint32(data.size()), type, colourDepth, animated, maskDepth })
        Put(r, w);
    return r + data;
}

QByteArray MakeMif(int version, const QList<MifItem> &items)
{
    const int perIcon = version == 1 ? 1 : 2;
    QByteArray header;
    for (qint32 w : { 0x34232342, version, 16, qint32(items.size() * perIcon) })
        Put(header, w);
    QByteArray index;
    QByteArray records;
    // Records start after the 16-byte header and 8 bytes per index entry: two icons of version 2
    // start at 16 + 2 * 2 * 8 = 48.
    qint32 at = 16 + qint32(items.size()) * perIcon * 8;
    for (const MifItem &item : items) {
        // A link has its bitmap and mask numbers negated in place of offsets, with length 0, and
        // adds nothing to the records.
        const bool link = item.record.isEmpty();
        const qint32 offset = link ? -item.bitmap : at + qint32(records.size());
        const qint32 length = qint32(item.record.size());
        Put(index, offset);
        Put(index, length);
        if (perIcon == 2) {
            Put(index, link ? -item.mask : offset);
            Put(index, length);
        }
        records += item.record;
    }
    return header + index + records;
}

QByteArray MakeMifV3(const QList<QByteArray> &records, std::optional<quint32> dllUid)
{
    QByteArray bytes;
    // The third word is the header's length, 20 when the UID follows.
    for (qint32 w : { 0x34232342, 3, dllUid ? 20 : 16, qint32(records.size() * 2) })
        Put(bytes, w);
    if (dllUid)
        Put(bytes, qint32(*dllUid));
    for (const QByteArray &r : records)
        bytes += r;
    return bytes;
}

QByteArray MakeIndexDll(const QList<QPair<qint32, qint32>> &records)
{
    QByteArray dll("MZ not really an executable, but bytes before the marker");
    // The explicit length keeps the zero bytes inside the marker, where a plain literal would end
    // at the first.
    dll += QByteArray("M\0i\0f\0H\0e\0a\0d\0e\0r\0", 18);
    dll += QByteArray(38, '\x01');
    for (const auto &[offset, length] : records) {
        Put(dll, offset);
        Put(dll, length);
        Put(dll, offset);
        Put(dll, length);
    }
    return dll;
}
