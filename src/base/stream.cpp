// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/stream.h"

#include "base/savefile.h"

#include <algorithm>
#include <memory>

namespace le {

namespace {
constexpr qint64 kChunk = 32 * 1024;
// Copies longer than a chunk (file data when a package is saved or rebuilt) go in slices of this
// size: a large file then costs few system calls.
constexpr qint64 kLargeChunk = 256 * 1024;
} // namespace

qint64 bytesLeft(const QIODevice &device)
{
    // The difference goes negative when the position lies past the end; that counts as nothing
    // left.
    return std::max<qint64>(0, device.size() - device.pos());
}

QByteArray readBytesStrict(QIODevice &device, qint64 n)
{
    if (n < 0 || n > bytesLeft(device))
        throwError(kReadErrorMessage);
    QByteArray bytes = device.read(n);
    // The device can still deliver less than its size promised, for instance on a read error.
    if (bytes.size() != n)
        throwError(kReadErrorMessage);
    return bytes;
}

QByteArray readBytesAvailable(QIODevice &device, qint64 n)
{
    if (n <= 0)
        return {};
    return device.read(std::min(n, bytesLeft(device)));
}

void failedWrite(QIODevice &device)
{
    RaiseWriteFailure(device);
}

void writeBytes(QIODevice &device, QByteArrayView bytes)
{
    // A write that stops short is taken up again: the next one tells why it could not go on.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            failedWrite(device);
        done += n;
    }
}

void writeZeros(QIODevice &device, qint64 n)
{
    static const char zeros[64] = {};
    while (n > 0) {
        const qint64 part = std::min<qint64>(n, sizeof(zeros));
        if (device.write(zeros, part) != part)
            failedWrite(device);
        n -= part;
    }
}

bool copyBytes(QIODevice &from, QIODevice &to, qint64 n)
{
    char small[kChunk];
    std::unique_ptr<char[]> large;
    char *buffer = small;
    qint64 chunk = kChunk;
    if (n > kChunk) {
        large = std::make_unique_for_overwrite<char[]>(size_t(kLargeChunk));
        buffer = large.get();
        chunk = kLargeChunk;
    }
    while (n > 0) {
        const qint64 got = from.read(buffer, std::min(n, chunk));
        if (got <= 0)
            return false;
        writeBytes(to, QByteArrayView(buffer, got));
        n -= got;
    }
    return true;
}

} // namespace le

ByteReader::ByteReader(QByteArrayView data, QString errorMessage)
    : m_data(data)
    , m_error(std::move(errorMessage))
{
}

void ByteReader::require(qsizetype n) const
{
    // Comparing n with what remains, not m_pos + n with the size, cannot overflow for a huge n.
    if (n < 0 || n > remaining())
        throwError(m_error);
}

void ByteReader::seek(qsizetype pos)
{
    if (pos < 0 || pos > m_data.size())
        throwError(m_error);
    m_pos = pos;
}

void ByteReader::skip(qsizetype n)
{
    require(n);
    m_pos += n;
}

QByteArrayView ByteReader::bytes(qsizetype n)
{
    require(n);
    // The view shares the caller's memory, which must outlive it and each reader made by sub().
    QByteArrayView view = m_data.sliced(m_pos, n);
    m_pos += n;
    return view;
}

ByteReader ByteReader::sub(qsizetype n)
{
    // bytes() moves this reader past the whole range at once, however little the child then reads.
    return ByteReader(bytes(n), m_error);
}
