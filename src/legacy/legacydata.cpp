// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacydata.h"

#include "base/error.h"
#include "legacy/legacypackage.h"

#include <zlib.h>

namespace {

constexpr qint64 kChunk = 32 * 1024;

// Ties inflateEnd to scope, so the zlib state is released even when a damaged stream or the sink
// throws. Copying is disabled because two copies would end the same state twice.
class TInflater
{
public:
    TInflater()
    {
        if (inflateInit(&m_stream) != Z_OK)
            throwError(QStringLiteral("Cannot start decompression"));
    }
    ~TInflater() { inflateEnd(&m_stream); }
    TInflater(const TInflater &) = delete;
    TInflater &operator=(const TInflater &) = delete;
    z_stream &Stream() { return m_stream; }

private:
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream m_stream {};
};

void readStored(QIODevice &device, const TLegacyData &data, const QString &name,
    const std::function<void(QByteArrayView)> &piece)
{
    if (!device.seek(data.pointer))
        throwError(LegacyDamagedMessage(name));
    char buffer[kChunk];
    qint64 left = data.storedLength;
    while (left > 0) {
        // Requests stop at the record's stored length, so neighbouring data is not read. A short
        // read just goes round again; zero or a negative result means the data ended early or
        // failed.
        const qint64 got = device.read(buffer, std::min(left, kChunk));
        if (got <= 0)
            throwError(LegacyDamagedMessage(name));
        // The view points into the local buffer and is valid only during this call, so a receiver
        // must copy what it keeps.
        piece(QByteArrayView(buffer, got));
        left -= got;
    }
}

void inflateStored(QIODevice &device, const TLegacyData &data, const QString &name,
    const std::function<void(QByteArrayView)> &sink)
{
    TInflater inflater;
    z_stream &z = inflater.Stream();
    char out[kChunk];
    qint64 produced = 0;
    bool ended = false;
    readStored(device, data, name, [&](QByteArrayView in) {
        // Bytes after the end of the stream mean the record and the data disagree.
        if (ended)
            throwError(LegacyDamagedMessage(name));
        // The inflater outlives each piece, so a compressed stream may be split at any byte. The
        // cast only satisfies zlib's non-const field; inflate does not write to its input.
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
        z.avail_in = uInt(in.size());
        // One input piece can fill the output buffer several times, so this repeats until the
        // input is used up or the stream ends.
        while (z.avail_in > 0 && !ended) {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = uInt(sizeof(out));
            const int status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                throwError(LegacyDamagedMessage(name));
            const qint64 count = qint64(sizeof(out)) - z.avail_out;
            // The total is checked before the sink is called, so the sink gets at most data.size
            // bytes. With size 40000, a first full buffer of 32768 passes; a second makes 65536
            // and throws.
            produced += count;
            // Stops a stream that would inflate far beyond its record's size early.
            if (produced > data.size)
                throwError(LegacyDamagedMessage(name));
            if (count > 0)
                sink(QByteArrayView(out, count));
            ended = status == Z_STREAM_END;
        }
        // Catches surplus bytes within the last piece; the check at the top of the lambda catches
        // whole pieces that follow.
        if (ended && z.avail_in > 0)
            throwError(LegacyDamagedMessage(name));
    });
    // A truncated stream is noticed only here, after its output went to the sink, so callers must
    // not rely on the pieces until the call returns.
    if (!ended || produced != data.size)
        throwError(LegacyDamagedMessage(name));
}

} // namespace

QString LegacyDamagedMessage(const QString &name)
{
    return QStringLiteral("The data of %1 is damaged").arg(name);
}

QString LegacyAbsentMessage(const QString &name)
{
    return QStringLiteral("The data of %1 is not in the package").arg(name);
}

void ReadLegacyData(const TLegacyPackage &package, const TLegacyData &data, const QString &name,
    const std::function<void(QByteArrayView)> &sink)
{
    if (!data.present)
        throwError(LegacyAbsentMessage(name));
    // Empty data returns without calling the sink. Compressed records need this too, since zero
    // input bytes would never reach the end of a stream and would count as damaged.
    if (data.storedLength == 0 && data.size == 0)
        return;
    if (data.compressed) {
        inflateStored(package.Device(), data, name, sink);
        return;
    }
    if (data.storedLength != data.size)
        throwError(LegacyDamagedMessage(name));
    readStored(package.Device(), data, name, sink);
}

QByteArray LegacyDataBytes(const TLegacyPackage &package, const TLegacyData &data, const QString &name)
{
    QByteArray bytes;
    // The size is checked against what comes out, so it is reserved only when it is plausible.
    if (data.size <= quint32(64 * kChunk))
        bytes.reserve(qsizetype(data.size));
    ReadLegacyData(package, data, name, [&](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}
