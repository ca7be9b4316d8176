#include "sis/datastreams.h"

#include "base/error.h"

#include <QBuffer>
#include <algorithm>
#include <memory>
#include <openssl/evp.h>
#include <zlib.h>

namespace {

struct InflateGuard
{
    z_stream z {};
    bool ready = false;
    ~InflateGuard()
    {
        if (ready)
            inflateEnd(&z);
    }
};

struct DeflateGuard
{
    z_stream z {};
    bool ready = false;
    ~DeflateGuard()
    {
        if (ready)
            deflateEnd(&z);
    }
};

void writeAll(QIODevice &to, const char *data, qint64 n)
{
    if (n > 0 && to.write(data, n) != n)
        throwError(kWriteErrorMessage);
}

} // namespace

QString DamagedDataMessage(const QString &name)
{
    return QStringLiteral("The data of %1 is damaged").arg(name);
}

qint64 InflateCopy(QIODevice &from, qint64 storedLength, QIODevice &to, qint64 maxOut, const QString &name)
{
    InflateGuard guard;
    if (inflateInit(&guard.z) != Z_OK)
        throwError(DamagedDataMessage(name));
    guard.ready = true;
    auto in = std::make_unique<char[]>(kDataChunk);
    auto out = std::make_unique<char[]>(kDataChunk);
    qint64 inLeft = storedLength;
    qint64 written = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END && written < maxOut) {
        if (guard.z.avail_in == 0) {
            const qint64 got = inLeft > 0 ? from.read(in.get(), std::min(inLeft, kDataChunk)) : 0;
            if (got <= 0)
                throwError(DamagedDataMessage(name));
            inLeft -= got;
            guard.z.next_in = reinterpret_cast<Bytef *>(in.get());
            guard.z.avail_in = uInt(got);
        }
        const qint64 room = std::min(kDataChunk, maxOut - written);
        guard.z.next_out = reinterpret_cast<Bytef *>(out.get());
        guard.z.avail_out = uInt(room);
        status = inflate(&guard.z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            throwError(DamagedDataMessage(name));
        const qint64 produced = room - guard.z.avail_out;
        if (produced == 0 && status == Z_BUF_ERROR && guard.z.avail_in > 0)
            throwError(DamagedDataMessage(name));
        writeAll(to, out.get(), produced);
        written += produced;
    }
    if (written < maxOut)
        throwError(DamagedDataMessage(name));
    return written;
}

qint64 StoredCopy(QIODevice &from, qint64 n, QIODevice &to, const QString &name)
{
    auto buffer = std::make_unique<char[]>(kDataChunk);
    qint64 left = n;
    while (left > 0) {
        const qint64 got = from.read(buffer.get(), std::min(left, kDataChunk));
        if (got <= 0)
            throwError(DamagedDataMessage(name));
        writeAll(to, buffer.get(), got);
        left -= got;
    }
    return n;
}

qint64 DeflateCopy(QIODevice &from, QIODevice &to)
{
    DeflateGuard guard;
    if (deflateInit(&guard.z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throwError(kWriteErrorMessage);
    guard.ready = true;
    auto in = std::make_unique<char[]>(kDataChunk);
    auto out = std::make_unique<char[]>(kDataChunk);
    qint64 total = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 got = from.read(in.get(), kDataChunk);
        if (got < 0)
            throwError(kReadErrorMessage);
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        guard.z.next_in = reinterpret_cast<Bytef *>(in.get());
        guard.z.avail_in = uInt(got);
        do {
            guard.z.next_out = reinterpret_cast<Bytef *>(out.get());
            guard.z.avail_out = uInt(kDataChunk);
            if (deflate(&guard.z, flush) == Z_STREAM_ERROR)
                throwError(kWriteErrorMessage);
            const qint64 produced = kDataChunk - guard.z.avail_out;
            writeAll(to, out.get(), produced);
            total += produced;
        } while (guard.z.avail_out == 0);
    } while (flush != Z_FINISH);
    return total;
}

QByteArray DeflateBytes(QByteArrayView bytes)
{
    QByteArray source = bytes.toByteArray();
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    DeflateCopy(in, out);
    return result;
}

QByteArray Sha1OfStream(QIODevice &stream)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1)
        throwError(kReadErrorMessage);
    if (!stream.seek(0))
        throwError(kReadErrorMessage);
    auto buffer = std::make_unique<char[]>(kDataChunk);
    for (;;) {
        const qint64 got = stream.read(buffer.get(), kDataChunk);
        if (got < 0)
            throwError(kReadErrorMessage);
        if (got == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer.get(), size_t(got));
    }
    QByteArray digest(20, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length);
    return digest;
}
