// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/resourcefile.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/stream.h"

namespace {

[[noreturn]] void refuse()
{
    throwError(kResourceFileMessage);
}

template <typename T> T readOrRefuse(QIODevice &stream)
{
    T value;
    if (!le::tryRead(stream, value))
        refuse();
    return value;
}

void seekOrRefuse(QIODevice &stream, qint64 pos)
{
    if (!stream.seek(pos))
        refuse();
}

} // namespace

void TResourceFile::LoadFromStream(QIODevice &stream)
{
    // Only the pointer is kept, so the stream must outlive later calls to ResourceData and
    // SetUID3.
    m_stream = &stream;
    m_entries.clear();
    seekOrRefuse(stream, 0);
    for (quint32 &uid : m_uid)
        uid = readOrRefuse<quint32>(stream);
    // The fourth word is a checksum over the first three, so damage to the UIDs shows up before
    // anything else is read.
    if (m_uid[0] != kUid1 || m_uid[3] != UidChecksum(m_uid[0], m_uid[1], m_uid[2]))
        refuse();
    m_flags = readOrRefuse<quint8>(stream);
    m_largest = readOrRefuse<quint16>(stream);

    const qint64 size = stream.size();
    // The file's last two bytes hold the offset of the index.
    seekOrRefuse(stream, size - 2);
    m_indexOffset = readOrRefuse<quint16>(stream);
    // Leaves room for at least one 2-byte entry ahead of those last two bytes.
    if (m_indexOffset > size - 4)
        refuse();
    readIndex(size);
    if (m_entries.isEmpty())
        return;
    // One bit per resource, rounded up to whole bytes: nine resources take 2 bytes, so the first
    // must start at 19 + 2 = 21.
    m_bitArrayLength = int((m_entries.size() + 7) / 8);
    if (m_entries.first().Offset != kHeaderSize + m_bitArrayLength)
        refuse();
    readBitArray();
}

void TResourceFile::readIndex(qint64 size)
{
    seekOrRefuse(*m_stream, m_indexOffset);
    // The count follows from the bytes that are really there, never from a field.
    const qint64 count = (size - 2 - m_indexOffset) / 2;
    m_entries.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        TResourceEntry entry;
        entry.Offset = readOrRefuse<quint16>(*m_stream);
        // Resources lie back to back between the header and the index: an offset beyond the index
        // or before its predecessor would show bytes of other resources or of nothing.
        if (entry.Offset > m_indexOffset || (!m_entries.isEmpty() && entry.Offset < m_entries.last().Offset))
            refuse();
        m_entries.append(entry);
    }
    // Lengths need a second pass, as each resource ends where the next begins and the last ends at
    // the index. Equal offsets give an empty resource.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const int end = i + 1 < m_entries.size() ? m_entries[i + 1].Offset : m_indexOffset;
        const int length = end - m_entries[i].Offset;
        m_entries[i].Length = quint16(length > 0 ? length : 0);
    }
}

void TResourceFile::readBitArray()
{
    seekOrRefuse(*m_stream, kHeaderSize);
    QByteArray bits = m_stream->read(m_bitArrayLength);
    if (bits.size() != m_bitArrayLength)
        refuse();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i].CompressedUnicode = (quint8(bits[i / 8]) >> (i % 8)) & 1;
}

void TResourceFile::SetUID3(quint32 value)
{
    if (value == m_uid[2])
        return;
    m_uid[2] = value;
    // Without a new checksum the next load would refuse the file.
    m_uid[3] = UidChecksum(m_uid[0], m_uid[1], m_uid[2]);
    if (!m_stream || !m_stream->seek(0))
        throwError(kWriteErrorMessage);
    for (quint32 uid : m_uid)
        le::write(*m_stream, uid);
}

QByteArray TResourceFile::ResourceData(int index) const
{
    const TResourceEntry &entry = m_entries.at(index);
    // Moves the caller's stream position, although the method is const.
    if (!m_stream || !m_stream->seek(entry.Offset))
        throwError(kReadErrorMessage);
    return le::readBytesStrict(*m_stream, entry.Length);
}
