// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The Compressed field (type 3): algorithm, uncompressed size and the stored bytes, inflated or
// copied through zlib in 32 KB chunks. Damaged or impossible data raises QuillboxError with the
// read error of the formats; nothing is allocated for a size the stored bytes cannot give.

#include "sis/field.h"

constexpr quint32 kCompressionStored = 0;
constexpr quint32 kCompressionDeflate = 1;

// A controller is decoded into memory whole: real ones stay below 1 MB (332 KB for 2,000 file
// entries), so anything above this is refused before a byte is allocated.
constexpr quint64 kMaxControllerSize = 16 * 1024 * 1024;

struct TSISCompressedHeader
{
    quint64 Length = 12; // stored bytes + 12
    quint32 Algorithm = kCompressionStored;
    quint64 UncompressedSize = 0;

    quint64 StoredLength() const { return Length >= 12 ? Length - 12 : 0; }
};

// Reads the length, algorithm and uncompressed size at the stream's position (the type word 3
// has been consumed). False when the header is short or its length does not fit in the stream.
bool ReadCompressedHeader(QIODevice &stream, TSISCompressedHeader &header);

// ReadCompressedHeader, then, when a target is given, fills the target with the uncompressed
// bytes (algorithm 1: zlib inflate; any other value: a plain copy). The target is left at
// position 0, the source after the last stored byte consumed. Raises the read error when the
// header is impossible, the uncompressed size exceeds maxSize or what the stored bytes can give,
// or the data is damaged.
void ReadCompressedField(
    QIODevice &stream, TSISCompressedHeader &header, QIODevice *target, quint64 maxSize = kMaxControllerSize);

// Writes type 3, the header and the stored bytes with padding. stored must already be in the
// header's algorithm.
void WriteCompressedField(
    QIODevice &stream, quint32 algorithm, quint64 uncompressedSize, QByteArrayView stored);

// Deflate at the default level, in memory (controllers only; file bytes stream elsewhere).
QByteArray DeflateInMemory(QByteArrayView bytes);
