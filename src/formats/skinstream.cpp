// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skinstream.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace skinio {

namespace {

void seekOrFail(QBuffer &stream, qint64 pos, const QString &message)
{
    if (pos < 0 || !stream.seek(pos))
        throwError(message);
}

void readAt(QBuffer &stream, qint64 pos, char *into, qint64 n)
{
    seekOrFail(stream, pos, kReadErrorMessage);
    // A partial read counts as a failure, so callers can rely on all n bytes being there.
    if (stream.read(into, n) != n)
        throwError(kReadErrorMessage);
}

void writeAt(QBuffer &stream, qint64 pos, const char *from, qint64 n)
{
    seekOrFail(stream, pos, kWriteErrorMessage);
    if (stream.write(from, n) != n)
        throwError(kWriteErrorMessage);
}

} // namespace

void write8(QBuffer &stream, qint64 pos, quint8 value)
{
    const char byte = char(value);
    writeAt(stream, pos, &byte, 1);
}

void write16(QBuffer &stream, qint64 pos, quint16 value)
{
    char bytes[2];
    // Fixes the byte order whatever the host uses.
    qToLittleEndian(value, bytes);
    writeAt(stream, pos, bytes, 2);
}

void write32(QBuffer &stream, qint64 pos, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeAt(stream, pos, bytes, 4);
}

void writeBytes(QBuffer &stream, qint64 pos, QByteArrayView bytes)
{
    // Empty input returns before the seek, so pos is not checked then.
    if (!bytes.isEmpty())
        writeAt(stream, pos, bytes.data(), bytes.size());
}

void openGap(QBuffer &stream, qint64 pos, qint64 n, qint64 chunk)
{
    const qint64 size = stream.size();
    if (n <= 0)
        return;
    // A pos equal to size is allowed and makes a gap at the very end.
    if (pos < 0 || pos > size)
        throwError(kWriteErrorMessage);
    // The buffer holds at most chunk bytes, and no more than the tail needs. The chunk must be
    // above zero, or the loop would not advance.
    std::vector<char> buffer(size_t(std::min(chunk, std::max<qint64>(size - pos, 1))));
    qint64 end = size;
    // The last block moves first, because source and target can overlap and going forwards would
    // overwrite bytes not yet read. With size 10, pos 4, n 2 and chunk 4, bytes 6-9 go to 8-11,
    // then 4-5 to 6-7.
    while (end > pos) {
        const qint64 part = std::min<qint64>(qint64(buffer.size()), end - pos);
        readAt(stream, end - part, buffer.data(), part);
        writeAt(stream, end - part + n, buffer.data(), part);
        end -= part;
    }
    // With an empty tail the loop wrote nothing, so zeros extend the stream here; otherwise its
    // first write already reached size + n.
    if (stream.size() < size + n) // a gap at the very end
        writeAt(stream, size, QByteArray(n, 0).constData(), n);
}

void closeGap(QBuffer &stream, qint64 pos, qint64 n, qint64 chunk)
{
    const qint64 size = stream.size();
    if (n <= 0)
        return;
    // Comparing with size - pos avoids the sum pos + n, which could overflow.
    if (pos < 0 || n > size - pos)
        throwError(kReadErrorMessage);
    std::vector<char> buffer(size_t(std::min(chunk, std::max<qint64>(size - pos - n, 1))));
    // Moving down needs the opposite order to openGap: front first, so each write lands on bytes
    // already copied or being dropped.
    for (qint64 from = pos + n; from < size;) {
        const qint64 part = std::min<qint64>(qint64(buffer.size()), size - from);
        readAt(stream, from, buffer.data(), part);
        writeAt(stream, from - n, buffer.data(), part);
        from += part;
    }
    // Resizing the array directly leaves the stream position alone, so the next line pulls it back
    // if it lies beyond the new end.
    stream.buffer().resize(size - n);
    stream.seek(std::min(stream.pos(), size - n));
}

void insertBytes(QBuffer &stream, qint64 pos, QByteArrayView bytes, qint64 chunk)
{
    openGap(stream, pos, bytes.size(), chunk);
    writeBytes(stream, pos, bytes);
}

} // namespace skinio
