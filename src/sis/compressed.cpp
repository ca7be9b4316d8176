// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/compressed.h"

#include "base/error.h"
#include "base/stream.h"

#include <QByteArray>
#include <memory>
#include <zlib.h>

namespace {

// Reads and writes the Compressed field between seekable devices and memory. ReadCompressedField
// takes the header first, tests the declared size against the caller's limit and the stored
// length, and only then inflates or copies into the target. Writing goes the other way: the caller
// deflates with DeflateInMemory if it wants to, then passes the result to WriteCompressedField.
constexpr qint64 kChunk = 32 * 1024;
// Deflate cannot expand data by more than this factor (its maximum ratio is about 1032:1).
constexpr quint64 kMaxInflateRatio = 1032;

// Owns the zlib state, so the errors raised in the middle of inflateInto still release it.
// inflateEnd runs only if the initialisation succeeded.
struct Inflater
{
    z_stream z {};
    bool ready = false;
    Inflater() { ready = inflateInit(&z) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&z);
    }
};

void writeOut(QIODevice &to, const char *data, qint64 n)
{
    if (n > 0 && to.write(data, n) != n)
        throwError(kWriteErrorMessage);
}

// Inflates the stored bytes into the target, which receives exactly size bytes.
void inflateInto(QIODevice &source, quint64 stored, QIODevice &target, quint64 size)
{
    Inflater inflater;
    if (!inflater.ready)
        throwError(kReadErrorMessage);
    auto in = std::make_unique<char[]>(kChunk);
    auto out = std::make_unique<char[]>(kChunk);
    quint64 inLeft = stored;
    quint64 written = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Refilled only once zlib has used up the last chunk, so avail_in at the end tells how
        // many bytes were read too far.
        if (inflater.z.avail_in == 0 && inLeft > 0) {
            const qint64 got = source.read(in.get(), qint64(std::min<quint64>(inLeft, kChunk)));
            if (got <= 0)
                throwError(kReadErrorMessage);
            inLeft -= quint64(got);
            inflater.z.next_in = reinterpret_cast<Bytef *>(in.get());
            inflater.z.avail_in = uInt(got);
        }
        inflater.z.next_out = reinterpret_cast<Bytef *>(out.get());
        inflater.z.avail_out = uInt(kChunk);
        // When the stored bytes run out before the stream ends, inflate can make no progress and
        // returns Z_BUF_ERROR, which ends the loop as an error.
        status = inflate(&inflater.z, Z_NO_FLUSH);
        const quint64 produced = quint64(kChunk) - inflater.z.avail_out;
        if (status != Z_OK && status != Z_STREAM_END)
            throwError(kReadErrorMessage); // damaged data, or stored bytes ended early
        // Tested before the write, so the target never receives more than the declared size.
        if (written + produced > size)
            throwError(kReadErrorMessage); // more than declared
        writeOut(target, out.get(), qint64(produced));
        written += produced;
    }
    if (written != size)
        throwError(kReadErrorMessage);
    // Leave the source after the last byte the zlib stream used.
    source.seek(source.pos() - qint64(inflater.z.avail_in));
}

} // namespace

bool ReadCompressedHeader(QIODevice &stream, TSISCompressedHeader &header)
{
    const quint64 length = ReadFieldLength(stream, stream.pos());
    // 12 is the 4-byte algorithm plus the 8-byte uncompressed size, the least a field can hold.
    if (length < 12 || !LengthFits(stream, length))
        return false;
    quint32 algorithm = 0;
    quint64 size = 0;
    if (!le::tryRead(stream, algorithm) || !le::tryRead(stream, size))
        return false;
    // Filled only after every read has succeeded, so a false result leaves the caller's header
    // unchanged.
    header.Length = length;
    header.Algorithm = algorithm;
    header.UncompressedSize = size;
    return true;
}

void ReadCompressedField(QIODevice &stream, TSISCompressedHeader &header, QIODevice *target, quint64 maxSize)
{
    if (!ReadCompressedHeader(stream, header))
        throwError(kReadErrorMessage);
    // Without a target the stream stays at the first stored byte.
    if (!target)
        return;
    const quint64 stored = header.StoredLength();
    const bool deflated = header.Algorithm == kCompressionDeflate;
    // The most the stored bytes can give: 100 deflated bytes allow 100 * 1032 + 64 = 103,264,
    // plain ones just their own count. Above 2^40 stored bytes the product is not computed, which
    // keeps it far from overflowing.
    const quint64 possible = !deflated ? stored
        : stored > (quint64(1) << 40)  ? quint64(-1)
                                       : stored * kMaxInflateRatio + 64;
    if (header.UncompressedSize > maxSize || header.UncompressedSize > possible)
        throwError(kReadErrorMessage);
    target->seek(0);
    // Nothing to produce, so the stored bytes are stepped over without being inflated.
    if (header.UncompressedSize == 0)
        SeekClamped(stream, stream.pos() + qint64(stored));
    else if (deflated)
        inflateInto(stream, stored, *target, header.UncompressedSize);
    else if (!le::copyBytes(stream, *target, qint64(header.UncompressedSize)))
        throwError(kReadErrorMessage);
    target->seek(0);
}

void WriteCompressedField(
    QIODevice &stream, quint32 algorithm, quint64 uncompressedSize, QByteArrayView stored)
{
    // Counts the algorithm, the size and the stored bytes, but not the type and length words or
    // the padding: 100 stored bytes give 112.
    const quint64 length = quint64(stored.size()) + 12;
    le::write<quint32>(stream, FieldType::Compressed);
    WriteFieldLength(stream, length);
    le::write<quint32>(stream, algorithm);
    le::write<quint64>(stream, uncompressedSize);
    le::writeBytes(stream, stored);
    WritePadding(stream, length);
}

QByteArray DeflateInMemory(QByteArrayView bytes)
{
    z_stream z {};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throwError(kWriteErrorMessage);
    QByteArray out;
    char buffer[kChunk];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof(buffer);
        // All input is supplied at once, so Z_FINISH is used from the start. Z_OK means the buffer
        // filled up, and the loop goes on with an emptied one until Z_STREAM_END.
        status = deflate(&z, Z_FINISH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            // The state has no owner object here, so it is released by hand before raising.
            deflateEnd(&z);
            throwError(kWriteErrorMessage);
        }
        out.append(buffer, qint64(sizeof(buffer) - z.avail_out));
    }
    deflateEnd(&z);
    return out;
}
