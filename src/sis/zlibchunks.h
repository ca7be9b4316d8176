// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Deflate of file bytes in memory, whole or in chunks that join into one zlib stream. The chunks
// of a large file are compressed independently (on several threads) and still give one stream:
// each is raw deflate primed with the window of input before it and ends on a byte boundary with
// a sync flush, the last with the final block; the header is written once before them and the
// combined Adler-32 once after. The result depends only on the input bytes.

#include <QByteArray>
#include <QByteArrayView>

// Files longer than this are deflated in chunks of this size.
constexpr qint64 kDeflateChunk = 512 * 1024;
// The input before a chunk that primes its compressor: deflate's whole window.
constexpr qint64 kDeflateWindow = 32 * 1024;

// A complete zlib stream of the bytes at the default level.
QByteArray DeflateWhole(QByteArrayView bytes);

// One chunk at the default level: window is the input just before it (empty for the first).
QByteArray DeflateChunk(QByteArrayView window, QByteArrayView bytes, bool last);

// The two bytes that open a zlib stream at the default level, and its closing checksum.
QByteArray ZlibHeader();
QByteArray ZlibTrailer(quint32 adler);

// Adler-32 of the bytes, and of two pieces joined (the second of length secondLength).
quint32 Adler32Of(QByteArrayView bytes);
quint32 Adler32Joined(quint32 first, quint32 second, qint64 secondLength);
