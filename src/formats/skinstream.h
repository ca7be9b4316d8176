// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Byte-level edits of the in-memory stream that holds a whole skin file: little-endian writes at a
// position, and opening or closing a gap by moving the bytes behind it in fixed-size chunks. Short
// reads and writes raise the read and write errors of the formats.

#include "base/error.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QString>

inline const QString kSkinFormatMessage = QStringLiteral("Unsupported skin file format");

namespace skinio {

inline constexpr quint8 kChunkEnd = 0xF5;
inline constexpr qint64 kElementMoveChunk = 16 * 1024;
inline constexpr qint64 kDescMoveChunk = 4 * 1024;

void write8(QBuffer &stream, qint64 pos, quint8 value);
void write16(QBuffer &stream, qint64 pos, quint16 value);
void write32(QBuffer &stream, qint64 pos, quint32 value);
void writeBytes(QBuffer &stream, qint64 pos, QByteArrayView bytes);

// Moves everything from pos to the end up by n bytes (copying from the end backwards); the n bytes
// at pos keep their old contents until overwritten.
void openGap(QBuffer &stream, qint64 pos, qint64 n, qint64 chunk);
// Moves everything behind pos + n down by n bytes and cuts the stream by n.
void closeGap(QBuffer &stream, qint64 pos, qint64 n, qint64 chunk);
// openGap followed by writing the bytes into the gap.
void insertBytes(QBuffer &stream, qint64 pos, QByteArrayView bytes, qint64 chunk);

} // namespace skinio
