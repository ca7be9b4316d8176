// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/zlibchunks.h"

#include "base/error.h"

#include <zlib.h>

namespace {

class Deflater
{
public:
    // windowBits 15: a zlib stream; -15: raw deflate, framed by the caller.
    explicit Deflater(int windowBits)
    {
        if (deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throwError(kWriteErrorMessage);
    }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Ready for new input, as a new one would be.
    void reset()
    {
        if (deflateReset(&m_z) != Z_OK)
            throwError(kWriteErrorMessage);
    }

    void prime(QByteArrayView window)
    {
        if (!window.isEmpty()
            && deflateSetDictionary(&m_z, reinterpret_cast<const Bytef *>(window.data()), uInt(window.size()))
                != Z_OK)
            throwError(kWriteErrorMessage);
    }

    // All of the bytes, ended with the flush; the output buffer is sized so that one call does.
    QByteArray run(QByteArrayView bytes, int flush)
    {
        QByteArray out(qsizetype(deflateBound(&m_z, uLong(bytes.size())) + 16), Qt::Uninitialized);
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
        m_z.avail_in = uInt(bytes.size());
        m_z.next_out = reinterpret_cast<Bytef *>(out.data());
        m_z.avail_out = uInt(out.size());
        const int status = deflate(&m_z, flush);
        const bool complete
            = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK && m_z.avail_out > 0;
        if (!complete || m_z.avail_in != 0)
            throwError(kWriteErrorMessage);
        out.truncate(out.size() - qsizetype(m_z.avail_out));
        return out;
    }

private:
    z_stream m_z {};
};

// One compressor of each kind per thread, reset between files: setting one up costs more than
// compressing a small file, and thousands of them at once would wait on the allocator.
Deflater &zlibDeflater()
{
    thread_local Deflater deflater(15);
    deflater.reset();
    return deflater;
}

// Made only on threads that deflate chunks.
Deflater &rawDeflater()
{
    thread_local Deflater deflater(-15);
    deflater.reset();
    return deflater;
}

} // namespace

QByteArray DeflateWhole(QByteArrayView bytes)
{
    return zlibDeflater().run(bytes, Z_FINISH);
}

QByteArray DeflateChunk(QByteArrayView window, QByteArrayView bytes, bool last)
{
    Deflater &deflater = rawDeflater();
    deflater.prime(window);
    return deflater.run(bytes, last ? Z_FINISH : Z_SYNC_FLUSH);
}

QByteArray ZlibHeader()
{
    // CMF 0x78: deflate with a 32 kB window; FLG 0x9C: the default level, no dictionary, and the
    // check bits that make the pair a multiple of 31. What deflateInit writes at this level.
    return QByteArray("\x78\x9C", 2);
}

QByteArray ZlibTrailer(quint32 adler)
{
    const char bytes[4] = { char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler) };
    return QByteArray(bytes, 4);
}

quint32 Adler32Of(QByteArrayView bytes)
{
    return quint32(adler32_z(1, reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size())));
}

quint32 Adler32Joined(quint32 first, quint32 second, qint64 secondLength)
{
    return quint32(adler32_combine(first, second, z_off_t(secondLength)));
}
