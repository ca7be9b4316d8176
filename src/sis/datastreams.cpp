// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/datastreams.h"

#include "base/error.h"
#include "base/positionalread.h"
#include "base/workers.h"

#include <QBuffer>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <thread>
#include <zlib.h>

namespace {

// Streams file bytes through zlib and SHA-1 a chunk at a time. CheckedCopy and CheckedCopyAt read
// stored bytes and feed them to a TDataCheck, which inflates them if needed, holds them to the
// declared size, and hashes and writes them itself or through a HashWriter thread. Finish has to
// follow the last Feed, because missing bytes and a wrong digest show only there. StoredCopy,
// DeflateCopy and Sha1OfStream run loops of their own without a TDataCheck. Failures are raised as
// exceptions, so zlib and digest state is held by owners that release it on the way out.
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

// The counterpart for compression, since a deflate state has to be released with deflateEnd. ready
// is set only after a successful init, so a failed one is not ended.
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
    // A short write counts as a failure too; zero bytes never reach the device.
    if (n > 0 && to.write(data, n) != n)
        throwError(kWriteErrorMessage);
}

} // namespace

QString DamagedDataMessage(const QString &name)
{
    return QStringLiteral("The data of %1 is damaged").arg(name);
}

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newSha1()
{
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr) != 1)
        throwError(kReadErrorMessage);
    return context;
}

QByteArray finalSha1(EVP_MD_CTX *context)
{
    // SHA-1 gives 20 bytes. Finalizing ends the context, so it takes no more data unless it is
    // initialized again.
    QByteArray digest(20, '\0');
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, reinterpret_cast<unsigned char *>(digest.data()), &length);
    return digest;
}

// Hashes and writes a large file's bytes on a thread of its own while the caller inflates the
// next ones; at most a few chunks wait between the two.
class HashWriter
{
public:
    HashWriter(EVP_MD_CTX *sha1, QIODevice *out)
        : m_sha1(sha1)
        , m_out(out)
        , m_thread([this] { run(); })
    {
    }
    // The thread must be joined before the queue and the lock go away, also when an exception
    // unwinds the owner; destroying a running std::thread would end the program.
    ~HashWriter() { Drain(); }
    HashWriter(const HashWriter &) = delete;
    HashWriter &operator=(const HashWriter &) = delete;

    // False once a write has failed.
    bool Push(const char *data, qint64 n)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // Blocks while four chunks wait. With inflate buffers of at most 256 KB, that keeps the
        // queue to about 1 MB however slow the device is.
        m_changed.wait(guard, [&] { return m_queue.size() < kWaiting || m_failed; });
        if (m_failed)
            return false;
        // The bytes are copied, because the caller inflates the next chunk into the same buffer.
        m_queue.emplace_back(data, qsizetype(n));
        m_changed.notify_all();
        return true;
    }
    // Waits until every byte is hashed and written; false when a write failed.
    bool Drain()
    {
        {
            // Closing under the lock keeps the thread from missing the wake-up between testing its
            // condition and going to sleep.
            const std::lock_guard<std::mutex> guard(m_lock);
            m_closed = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        // Read without the lock: the thread has been joined, so its last change is visible. A
        // second Drain skips the join and gives the same answer.
        return !m_failed;
    }

private:
    static constexpr size_t kWaiting = 4;

    void run()
    {
        for (;;) {
            QByteArray chunk;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_changed.wait(guard, [&] { return !m_queue.empty() || m_closed; });
                // An empty queue gets past the wait only when closed, so chunks pushed before
                // Drain are still handled before the thread ends.
                if (m_queue.empty())
                    return;
                chunk = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // The slot is free as soon as the chunk is taken. Hashing and writing happen outside
            // the lock, so the producer can go on inflating meanwhile.
            m_changed.notify_all();
            if (m_sha1)
                EVP_DigestUpdate(m_sha1, chunk.constData(), size_t(chunk.size()));
            if (m_out && m_out->write(chunk) != chunk.size()) {
                const std::lock_guard<std::mutex> guard(m_lock);
                m_failed = true;
                // Chunks still waiting are dropped; the next Push or Drain reports the failure.
                m_queue.clear();
                m_changed.notify_all();
                return;
            }
        }
    }

    // The context and the device belong to the thread until Drain returns; the owner must not
    // touch either before that.
    EVP_MD_CTX *m_sha1;
    QIODevice *m_out;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    bool m_closed = false;
    bool m_failed = false;
    std::thread m_thread; // last: starts once the rest is ready
};

// Files from this size on are hashed and written beside their inflating when threads are there.
constexpr quint64 kHashWriterFrom = 4 * 1024 * 1024;

} // namespace

struct TDataCheck::State
{
    quint32 algorithm;
    quint64 size;
    QByteArray digest; // empty: not checked
    QIODevice *out;
    QString name;
    quint64 produced = 0;
    // Counts compressed input only; stored bytes are counted in produced alone.
    quint64 fed = 0;
    qint64 bufferSize = 0;
    DigestContext sha1 { nullptr, EVP_MD_CTX_free };
    InflateGuard inflater;
    bool ended = false;
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<HashWriter> writer; // last: ends before the hash and the buffer go
};

TDataCheck::TDataCheck(
    quint32 algorithm, quint64 size, const QByteArray &digest, QIODevice *out, QString name)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.algorithm = algorithm;
    s.size = size;
    s.out = out;
    s.name = std::move(name);
    // A digest of another length leaves sha1 null, which turns hashing off in emitBytes and the
    // comparison off in Finish.
    if (digest.size() == 20) {
        s.digest = digest;
        s.sha1 = newSha1();
    }
    // The name must already be set, as Damaged puts it in its message.
    if (algorithm > 1)
        Damaged();
    if (algorithm == 1) {
        if (inflateInit(&s.inflater.z) != Z_OK)
            Damaged();
        s.inflater.ready = true;
        // A small file needs no large buffer; output beyond the declared size is damage anyway.
        s.bufferSize = qint64(std::clamp<quint64>(size, 4096, quint64(kReadChunk)));
        s.buffer = std::make_unique<char[]>(size_t(s.bufferSize));
        // A thread pays only for a large file, with more than one worker and something to hash or
        // write.
        if (size >= kHashWriterFrom && WorkerThreads() > 1 && (s.sha1 || s.out))
            s.writer = std::make_unique<HashWriter>(s.sha1.get(), s.out);
    }
}

TDataCheck::~TDataCheck() = default;

void TDataCheck::Damaged() const
{
    // A write that failed on the bytes before the damage is what one thread would have met first.
    if (m_state->writer && !m_state->writer->Drain())
        throwError(kWriteErrorMessage);
    throwError(DamagedDataMessage(m_state->name));
}

void TDataCheck::emitBytes(const char *data, qint64 n)
{
    State &s = *m_state;
    if (n <= 0)
        return;
    // produced never exceeds size, so the subtraction cannot wrap as a sum could. With size 100
    // and 90 produced, 11 more bytes raise damage before any of those 11 is written.
    if (quint64(n) > s.size - s.produced)
        Damaged();
    s.produced += quint64(n);
    // With a writer, the hash and the device are its thread's, so the direct path below must not
    // run as well.
    if (s.writer) {
        if (!s.writer->Push(data, n))
            throwError(kWriteErrorMessage);
        return;
    }
    if (s.sha1)
        EVP_DigestUpdate(s.sha1.get(), data, size_t(n));
    if (s.out)
        writeAll(*s.out, data, n);
}

void TDataCheck::Feed(const char *data, qint64 n)
{
    State &s = *m_state;
    if (s.algorithm == 0) {
        emitBytes(data, n);
        return;
    }
    if (n <= 0)
        return;
    s.fed += quint64(n);
    // Bytes after the end of the zlib stream are not part of the file.
    if (s.ended)
        Damaged();
    z_stream &z = s.inflater.z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    // zlib counts input in a uInt, so n has to fit one; the copy loops here pass at most 256 KB.
    z.avail_in = uInt(n);
    // A full output buffer can mean that inflate holds more, even with all input taken. If 1 KB of
    // input expands to 600 KB, a 256 KB buffer takes three rounds: 256, 256 and 88 KB.
    do {
        z.next_out = reinterpret_cast<Bytef *>(s.buffer.get());
        z.avail_out = uInt(s.bufferSize);
        const int status = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that no progress was possible, for example when the last round
        // exactly filled the buffer and no input is left. A wrong Adler-32 arrives here as a data
        // error.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            Damaged();
        const qint64 produced = s.bufferSize - qint64(z.avail_out);
        emitBytes(s.buffer.get(), produced);
        if (status == Z_STREAM_END) {
            s.ended = true;
            // The stream has to end with the last stored byte; leftovers in this chunk are caught
            // here, those in a later Feed by the test of ended above.
            if (z.avail_in > 0)
                Damaged();
            return;
        }
        if (status == Z_BUF_ERROR && produced == 0)
            break; // needs more input
    } while (z.avail_in > 0 || z.avail_out == 0);
}

void TDataCheck::Finish()
{
    State &s = *m_state;
    // An empty file may be stored as no bytes at all, whatever its algorithm says.
    const bool empty = s.size == 0 && s.fed == 0;
    // Too many bytes were already refused in emitBytes, so a differing size here means too few.
    if ((s.algorithm == 1 && !s.ended && !empty) || s.produced != s.size)
        Damaged();
    // Must come before the digest is finalized: the writer thread may still be adding chunks to
    // the same context.
    if (s.writer && !s.writer->Drain())
        throwError(kWriteErrorMessage);
    if (s.sha1 && finalSha1(s.sha1.get()) != s.digest)
        Damaged();
}

void CheckedCopy(QIODevice &from, qint64 storedLength, TDataCheck &check, QIODevice *copy)
{
    auto buffer = std::make_unique<char[]>(kDataChunk);
    qint64 left = storedLength;
    while (left > 0) {
        const qint64 got = from.read(buffer.get(), std::min(left, kDataChunk));
        if (got <= 0)
            check.Damaged(); // the bytes end early
        // Written before the chunk is checked, so copy can already hold bytes of data that then
        // proves damaged.
        if (copy)
            writeAll(*copy, buffer.get(), got);
        check.Feed(buffer.get(), got);
        left -= got;
    }
    // Runs for a stored length of 0 too, so a file declared as non-empty but stored as nothing is
    // still found.
    check.Finish();
}

void CheckedCopyAt(TPositionalSource &from, qint64 position, qint64 storedLength, TDataCheck &check)
{
    // The buffer fits small files: 3000 stored bytes take 3000, larger ones at most 256 KB. The
    // lower bound of 1 keeps the size valid for an empty or negative length.
    const qint64 chunk = std::clamp<qint64>(storedLength, 1, kReadChunk);
    auto buffer = std::make_unique<char[]>(size_t(chunk));
    qint64 left = storedLength;
    while (left > 0) {
        const qint64 got = from.ReadAt(position, buffer.get(), std::min(left, chunk));
        if (got <= 0)
            check.Damaged(); // the bytes end early
        check.Feed(buffer.get(), got);
        position += got;
        left -= got;
    }
    check.Finish();
}

qint64 InflateCopy(QIODevice &from, qint64 storedLength, QIODevice &to, qint64 size, const QString &name)
{
    TDataCheck check(1, quint64(std::max<qint64>(size, 0)), {}, &to, name);
    CheckedCopy(from, storedLength, check);
    // Reaching this line means Finish counted exactly the size given to the check.
    return size;
}

qint64 StoredCopy(QIODevice &from, qint64 n, QIODevice &to, const QString &name)
{
    auto buffer = std::make_unique<char[]>(kDataChunk);
    qint64 left = n;
    // Only the length is enforced here; the content is neither hashed nor inflated.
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
        // The end of the source shows as a read of 0 bytes, and that round has no input but asks
        // zlib to finish. An empty source therefore still gives a complete zlib stream.
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        guard.z.next_in = reinterpret_cast<Bytef *>(in.get());
        guard.z.avail_in = uInt(got);
        // Repeats while the output buffer comes back full, since deflate may hold more; in the
        // finishing round this also brings out the tail of the stream.
        do {
            guard.z.next_out = reinterpret_cast<Bytef *>(out.get());
            guard.z.avail_out = uInt(kDataChunk);
            // Z_BUF_ERROR is let through: it means nothing was left to put out after a round that
            // exactly filled the buffer.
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
    // QBuffer works on a QByteArray that must outlive it, so the view is copied into a local one
    // declared first.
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
    DigestContext context = newSha1();
    // Hashing starts at offset 0 wherever the stream stood, and leaves the position at the end; a
    // caller that needs the old position must restore it.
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
    return finalSha1(context.get());
}
