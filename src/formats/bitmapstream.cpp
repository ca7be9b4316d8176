// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/bitmapstream.h"

#include "base/error.h"
#include "base/stream.h"

#include <QBuffer>
#include <QFileDevice>
#include <algorithm>
#include <vector>

namespace imagestream {

// Edits a device in place by checked seeks, reads and writes that throw as soon as one fails.
// ShiftTail combines Resize and MoveBlock to open or close a gap in the middle of the data. The
// functions move the device's position, so a caller must seek again before its own next access.
void Seek(QIODevice &device, qint64 position)
{
    if (position < 0 || !device.seek(position))
        throwError(kReadErrorMessage);
}

void Resize(QIODevice &device, qint64 size)
{
    if (size < 0 || size > kMaxFileSize)
        throwError(kWriteErrorMessage);
    const qint64 old = device.size();
    if (size > old) {
        Seek(device, old);
        le::writeZeros(device, size - old);
        return;
    }
    if (size == old)
        return;
    // QIODevice itself has no resize, so cutting depends on the concrete type.
    if (auto *file = qobject_cast<QFileDevice *>(&device)) {
        if (!file->resize(size))
            throwError(kWriteErrorMessage);
    } else if (auto *buffer = qobject_cast<QBuffer *>(&device)) {
        // The bytes are cut directly in the buffer, so a position beyond the new end is pulled
        // back to it.
        const qint64 pos = std::min(buffer->pos(), size);
        buffer->buffer().resize(size);
        buffer->seek(pos);
    } else {
        throwError(kWriteErrorMessage);
    }
}

void MoveBlock(QIODevice &device, qint64 source, qint64 destination, qint64 length, qint64 chunkSize)
{
    if (length <= 0 || source == destination)
        return;
    if (source < 0 || destination < 0)
        throwError(kReadErrorMessage);
    std::vector<char> buffer(size_t(std::min(length, chunkSize)));
    const bool backwards = destination > source;
    qint64 done = 0;
    while (done < length) {
        const qint64 part = std::min<qint64>(chunkSize, length - done);
        // Moving up, the last chunk goes first so that nothing is overwritten before it is read:
        // 10 bytes from 0 to 2 in chunks of 4 go as 6-9, 2-5, then 0-1.
        const qint64 from = backwards ? source + length - done - part : source + done;
        const qint64 to = backwards ? destination + length - done - part : destination + done;
        Seek(device, from);
        if (device.read(buffer.data(), part) != part)
            throwError(kReadErrorMessage);
        Seek(device, to);
        if (device.write(buffer.data(), part) != part)
            throwError(kWriteErrorMessage);
        done += part;
    }
}

void ShiftTail(QIODevice &device, qint64 position, qint64 delta, qint64 chunkSize)
{
    const qint64 size = device.size();
    if (delta == 0)
        return;
    if (position < 0 || position > size || (delta < 0 && position + delta < 0))
        throwError(kReadErrorMessage);
    if (delta > 0) {
        // The room must exist before the tail moves up; in the other branch the tail must move
        // down before the cut, or its end would be lost. With size 10, position 4 and delta 3,
        // bytes 4-9 land on 7-12 and the gap still holds old bytes.
        Resize(device, size + delta);
        MoveBlock(device, position, position + delta, size - position, chunkSize);
    } else {
        MoveBlock(device, position, position + delta, size - position, chunkSize);
        Resize(device, size + delta);
    }
}

void CopyFrom(QIODevice &source, qint64 position, qint64 length, QIODevice &target)
{
    // Subtracting keeps position + length from overflowing, and the range is checked before the
    // target receives a byte.
    if (length < 0 || position < 0 || position > source.size() || length > source.size() - position)
        throwError(kReadErrorMessage);
    Seek(source, position);
    if (!le::copyBytes(source, target, length))
        throwError(kReadErrorMessage);
}

} // namespace imagestream
