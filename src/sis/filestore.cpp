// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/filestore.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/orderedwork.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "e32/e32image.h"
#include "sis/compressed.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/sha1.h"
#include "sis/zlibchunks.h"

#include <QFile>
#include <QHash>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

bool KeepStored(qint64 raw, qint64 compressed)
{
    return compressed > 0 && double(raw) / double(compressed) - 1.0 <= 0.05 && compressed + 256 >= raw;
}

quint32 CapabilityWordOf(QByteArrayView start, qint64 size)
{
    // An image made before Symbian OS 9 keeps other fields where this word stands.
    if (!HasSymbian9HeaderStart(start, size))
        return 0;
    const auto *word = reinterpret_cast<const uchar *>(start.data() + kE32CapabilityOffset);
    return (quint32(word[0]) | quint32(word[1]) << 8 | quint32(word[2]) << 16 | quint32(word[3]) << 24)
        & kCapabilityMask;
}

namespace {

// Bytes read or compressed and not yet written, whatever the thread count: the peak memory of a
// build stays near this.
constexpr qint64 kInFlightBudget = 24 * 1024 * 1024;
// Writes and copies of stored bytes go in slices of this size.
constexpr qint64 kWriteSlice = 256 * 1024;

QString changedMessage(const QString &name)
{
    return QStringLiteral("Cannot read file \"%1\". It changed while it was read").arg(name);
}

// Where an entry's bytes come from: a host file, opened by every piece for itself, or a stream
// the pieces take turns on.
struct Source
{
    QString fileName;
    QString shownName;
    QIODevice *device = nullptr;

    bool present() const { return device || !fileName.isEmpty(); }
    QString name() const { return shownName.isEmpty() ? fileName : shownName; }
};

// What the plan found at a host file's name before any piece reads it.
struct Found
{
    qint64 size = -1; // -1: no regular file there
    int error = 0; // why not: the system's error, or 0 for a file of another kind
};

// Reads ranges of one source for one piece. A host file is opened by its own descriptor and read
// with pread: opening it costs no look at its kind or size, which the plan took already. It is
// opened without waiting, so a FIFO put in its place meanwhile is read as empty, and whatever
// stands there now is held to the size found: a file that changed is found out by its size.
class SourceReader
{
public:
    SourceReader(const Source &source, const Found &found, std::mutex &deviceLock)
        : m_source(source)
        , m_deviceLock(deviceLock)
    {
        if (source.device)
            return;
        if (found.size < 0)
            refuse(found.error ? SystemErrorText(found.error) : QStringLiteral("Not a regular file"));
        m_handle = ::open(QFile::encodeName(source.fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_handle < 0)
            refuse(SystemErrorText(errno));
    }
    ~SourceReader()
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }
    SourceReader(const SourceReader &) = delete;
    SourceReader &operator=(const SourceReader &) = delete;

    // Up to n bytes at the offset; fewer only where the source ends.
    qint64 readAt(qint64 offset, char *into, qint64 n)
    {
        qint64 done = 0;
        if (m_handle >= 0) {
            while (done < n) {
                const ssize_t got = ::pread(m_handle, into + done, size_t(n - done), off_t(offset + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0 && errno == EAGAIN)
                    break; // a FIFO in the file's place
                if (got < 0)
                    throwError(kReadErrorMessage);
                done += got;
                // A file gives fewer bytes than asked for only at its end.
                if (got == 0 || done < n)
                    break;
            }
            return done;
        }
        const std::lock_guard<std::mutex> lock(m_deviceLock);
        QIODevice *device = m_source.device;
        if (!device->seek(offset))
            throwError(changedMessage(m_source.name()));
        while (done < n) {
            const qint64 got = device->read(into + done, n - done);
            if (got < 0)
                throwError(kReadErrorMessage);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

private:
    [[noreturn]] void refuse(const QString &reason) const
    {
        throwError(QStringLiteral("Cannot open file \"%1\". %2").arg(m_source.name(), reason));
    }

    const Source &m_source;
    std::mutex &m_deviceLock;
    int m_handle = -1;
};

struct Item
{
    TSISFileDescription *entry = nullptr;
    TSISController *controller = nullptr;
    Source source;
    qint64 size = -1; // as found before reading; -1: not found
    int error = 0; // why not found, when the system said
    bool stored = false;

    Found found() const { return { size, error }; }
};

// A unit of work: a whole file, one chunk of a long one, or the hash of a long one (before its
// chunks: hashing goes on beside the deflating, off the thread that writes).
constexpr int kWholeFile = -1;
constexpr int kHashOfFile = -2;

struct Piece
{
    int item = 0;
    int chunk = kWholeFile;
    qint64 offset = 0;
    qint64 length = 0;
    bool last = true;
    bool reads = true; // false: an entry without bytes to read
    qint64 weight = 0;

    // Results. A whole file: its stored bytes and their CRC-16, digest and capability word. A
    // chunk: its deflated bytes and their CRC-16, the Adler-32 of its input. The hash of a long
    // file: digest, capability word, size and the Adler-32 of what it read, which must be what
    // the chunks read.
    QByteArray output;
    quint16 crc = 0;
    QByteArray digest;
    quint32 capabilities = 0;
    quint32 algorithm = kCompressionDeflate;
    quint32 adler = 1;
    qint64 size = 0;
};

// The file indexes in use and the first entry of each hash in one controller, kept up to date
// while the batch stores.
struct ControllerIndex
{
    std::unordered_set<quint32> used;
    QHash<QByteArray, TSISFileDescription *> identical;
};

QByteArray hashKey(const TSISFileDescription &entry)
{
    const quint32 algorithm = entry.HashAlgorithm;
    return entry.Digest + QByteArray(reinterpret_cast<const char *>(&algorithm), sizeof(algorithm));
}

// The long file being joined: its hash, where its zlib stream starts and what has gone into it
// so far.
struct Joining
{
    QByteArray digest;
    quint32 capabilities = 0;
    quint32 hashedAdler = 1; // of what the hash read
    qint64 hashedSize = 0;
    qint64 start = 0;
    quint32 adler = 1;
    quint16 crc = 0; // of the stored bytes written
};

// The chunks of a long file, in order; with hash, the piece that hashes it before them, so that
// hashing starts first and goes on beside the chunks.
void appendChunks(std::vector<Piece> &pieces, int item, qint64 size, bool hash = false)
{
    if (hash) {
        Piece piece;
        piece.item = item;
        piece.chunk = kHashOfFile;
        piece.weight = kWriteSlice;
        pieces.push_back(std::move(piece));
    }
    for (qint64 offset = 0, chunk = 0; offset < size; offset += kDeflateChunk, ++chunk) {
        Piece piece;
        piece.item = item;
        piece.chunk = int(chunk);
        piece.offset = offset;
        piece.length = std::min(kDeflateChunk, size - offset);
        piece.last = offset + piece.length >= size;
        piece.weight = 2 * piece.length + kDeflateWindow;
        pieces.push_back(std::move(piece));
    }
}

// Reads the chunk with the window before it and deflates it. The last chunk asks for one byte
// more: a source that grew has it.
void deflateChunk(Piece &piece, SourceReader &reader, const QString &shortMessage)
{
    const qint64 window = std::min(kDeflateWindow, piece.offset);
    const qint64 wanted = window + piece.length;
    QByteArray read(qsizetype(wanted + (piece.last ? 1 : 0)), Qt::Uninitialized);
    if (reader.readAt(piece.offset - window, read.data(), read.size()) != wanted)
        throwError(shortMessage);
    const QByteArrayView input = QByteArrayView(read).first(wanted);
    const QByteArrayView chunk = input.sliced(window);
    piece.output = DeflateChunk(input.first(window), chunk, piece.last);
    piece.crc = Crc16(0, piece.output.constData(), piece.output.size());
    piece.adler = Adler32Of(chunk);
}

// Hashes a long file once more from its start, in slices: its digest, capability word and the
// Adler-32 of all it read.
void hashFile(Piece &piece, SourceReader &reader, qint64 size, const QString &changed)
{
    TSha1 sha1;
    QByteArray slice(qsizetype(kWriteSlice), Qt::Uninitialized);
    quint32 adler = 1;
    qint64 done = 0;
    for (;;) {
        const qint64 got = reader.readAt(done, slice.data(), std::min(kWriteSlice, size + 1 - done));
        if (got == 0)
            break;
        if (done + got > size)
            throwError(changed);
        const QByteArrayView read(slice.constData(), got);
        if (done == 0)
            piece.capabilities = CapabilityWordOf(read, size);
        sha1.Add(read);
        adler = Adler32Joined(adler, Adler32Of(read), got);
        done += got;
    }
    if (done != size)
        throwError(changed);
    piece.digest = sha1.Final();
    piece.adler = adler;
    piece.size = size;
}

void writeAll(QIODevice &target, QByteArrayView bytes)
{
    // A write that stops short is taken up again: the next one tells why it could not go on.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = target.write(bytes.data() + done, std::min(kWriteSlice, bytes.size() - done));
        if (n <= 0)
            RaiseWriteFailure(target);
        done += n;
    }
}

} // namespace

struct TFileStoreBatch::State
{
    TSISPackageContents &contents;
    std::vector<Item> items;
    std::vector<Piece> pieces;
    std::unordered_map<TSISController *, ControllerIndex> indexes;
    std::mutex deviceLock;
    qint64 writeAt = 0;
    Joining joining;

    explicit State(TSISPackageContents &c)
        : contents(c)
    {
    }

    ControllerIndex &indexOf(TSISController &controller);
    TSISFileDescription &add(
        TSISInstallBlock &block, const QString &target, quint32 operation, const Source &source);
    void plan(int threads);
    void produce(Piece &piece);
    void produceWhole(Piece &piece);
    void consume(Piece &piece);
    void consumeChunk(Piece &piece);
    void consumeHash(Piece &piece);
    void append(QByteArrayView bytes);
    quint16 copyStored(const Item &item, const QByteArray &digest);
    void setHash(Item &item, const QByteArray &digest, quint32 capabilities);
    bool shareIdentical(Item &item);
    void keep(Item &item, quint32 algorithm, qint64 storedLength, qint64 size, qint64 at, quint16 crc);
    void finished(Item &item, qint64 size);
    void removeUnstored();
};

ControllerIndex &TFileStoreBatch::State::indexOf(TSISController &controller)
{
    const auto found = indexes.find(&controller);
    if (found != indexes.end())
        return found->second;
    ControllerIndex &index = indexes[&controller];
    for (TSISFileDescription *entry : tree::ControllerEntries(controller))
        if (entry->Operation != FileOperation::Null)
            index.used.insert(entry->FileIndex);
    if (!contents.KeepDuplicates) {
        for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock))
            if (entry->Operation != FileOperation::Null)
                index.identical.insert(hashKey(*entry), entry); // the first of each hash stays
    }
    return index;
}

void TFileStoreBatch::State::plan(int threads)
{
    // The sizes decide how each file is cut, so that the pieces are the same for any thread count.
    RunParallel(
        int(items.size()),
        [&](int i) {
            Item &item = items[size_t(i)];
            if (item.source.device) {
                item.size = item.source.device->size();
            } else if (!item.source.fileName.isEmpty()) {
                struct stat info
                {
                };
                // The one look at the file before it is read (SourceReader).
                if (stat(QFile::encodeName(item.source.fileName).constData(), &info) != 0)
                    item.error = errno;
                else if (S_ISREG(info.st_mode))
                    item.size = qint64(info.st_size);
            }
        },
        threads);
    pieces.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        const bool readable = item.source.present() && contents.SourceStream() && item.controller
            && contents.UnitOf(*item.controller);
        if (!readable || item.size <= kDeflateChunk) {
            Piece piece;
            piece.item = int(i);
            piece.reads = readable;
            // The bytes read and their deflated copy; a file not found may be read up to a chunk.
            piece.weight
                = !readable ? 0 : 2 * (item.size < 0 ? kDeflateChunk : std::max<qint64>(item.size, 4096));
            pieces.push_back(std::move(piece));
            continue;
        }
        appendChunks(pieces, int(i), item.size, true);
    }
}

void TFileStoreBatch::State::produce(Piece &piece)
{
    if (!piece.reads)
        return;
    if (piece.chunk == kWholeFile) {
        produceWhole(piece);
        return;
    }
    const Item &item = items[size_t(piece.item)];
    SourceReader reader(item.source, item.found(), deviceLock);
    if (piece.chunk == kHashOfFile)
        hashFile(piece, reader, item.size, changedMessage(item.source.name()));
    else
        deflateChunk(piece, reader, changedMessage(item.source.name()));
}

void TFileStoreBatch::State::produceWhole(Piece &piece)
{
    const Item &item = items[size_t(piece.item)];
    SourceReader reader(item.source, item.found(), deviceLock);
    // One byte more than expected shows a file that grew; a file not found before is read up to
    // the chunk size, beyond which it would have been cut.
    const qint64 expected = item.size >= 0 ? item.size : kDeflateChunk;
    QByteArray bytes(qsizetype(expected + 1), Qt::Uninitialized);
    const qint64 got = reader.readAt(0, bytes.data(), expected + 1);
    if (got > expected || (item.size >= 0 && got != item.size))
        throwError(changedMessage(item.source.name()));
    bytes.truncate(qsizetype(got));
    piece.size = got;
    piece.digest = Sha1Of(bytes);
    piece.capabilities = CapabilityWordOf(bytes, got);
    QByteArray deflated = DeflateWhole(bytes);
    // Decided from this one attempt: what does not shrink is kept as read.
    if (KeepStored(got, deflated.size())) {
        piece.algorithm = kCompressionStored;
        piece.output = std::move(bytes);
    } else {
        piece.algorithm = kCompressionDeflate;
        piece.output = std::move(deflated);
    }
    piece.crc = Crc16(0, piece.output.constData(), piece.output.size());
}

void TFileStoreBatch::State::append(QByteArrayView bytes)
{
    QIODevice &source = *contents.SourceStream();
    if (source.pos() != writeAt && !source.seek(writeAt))
        throwError(kWriteErrorMessage);
    writeAll(source, bytes);
    writeAt += bytes.size();
}

// A long file that does not compress is copied as it is, read once more: its deflated bytes are
// not kept, and it is not deflated again. What is read must be what was hashed.
quint16 TFileStoreBatch::State::copyStored(const Item &item, const QByteArray &digest)
{
    SourceReader reader(item.source, item.found(), deviceLock);
    TSha1 sha1;
    quint16 crc = 0;
    QByteArray buffer(qsizetype(kWriteSlice), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 got = reader.readAt(done, buffer.data(), kWriteSlice);
        if (got == 0)
            break;
        if (done + got > item.size)
            throwError(changedMessage(item.source.name()));
        const QByteArrayView read(buffer.constData(), got);
        sha1.Add(read);
        crc = Crc16(crc, read.data(), read.size());
        append(read);
        done += got;
    }
    if (done != item.size || sha1.Final() != digest)
        throwError(changedMessage(item.source.name()));
    return crc;
}

void TFileStoreBatch::State::setHash(Item &item, const QByteArray &digest, quint32 capabilities)
{
    TSISFileDescription &entry = *item.entry;
    entry.Digest = digest;
    entry.DigestLength = 20;
    entry.HashAlgorithm = kHashSha1;
    entry.Capabilities = capabilities;
    entry.CapabilitiesLength = 4;
}

bool TFileStoreBatch::State::shareIdentical(Item &item)
{
    if (contents.KeepDuplicates)
        return false;
    ControllerIndex &index = indexOf(*item.controller);
    TSISFileDescription &entry = *item.entry;
    const auto found = index.identical.constFind(hashKey(entry));
    if (found == index.identical.constEnd())
        return false;
    const TSISFileDescription &identical = **found;
    entry.FileIndex = identical.FileIndex;
    entry.Length = identical.Length;
    entry.UncompressedLength = identical.UncompressedLength;
    entry.Capabilities = identical.Capabilities;
    return true;
}

// New file data for the entry, at the first index past the unit's end that no entry uses.
void TFileStoreBatch::State::keep(
    Item &item, quint32 algorithm, qint64 storedLength, qint64 size, qint64 at, quint16 crc)
{
    TSISDataUnit &unit = *contents.UnitOf(*item.controller);
    ControllerIndex &index = indexOf(*item.controller);
    quint32 fileIndex = quint32(unit.Add());
    while (index.used.count(fileIndex))
        fileIndex = quint32(unit.Add());
    index.used.insert(fileIndex);
    TSISFileDescription &entry = *item.entry;
    entry.FileIndex = fileIndex;
    TSISFileData &data = unit.FileData(int(fileIndex));
    data.SetStored(algorithm, quint64(storedLength), quint64(size), at, nullptr);
    data.SetStoredCrc(crc);
    entry.Length = data.StoredLength();
    entry.UncompressedLength = quint64(size);
    if (!contents.KeepDuplicates)
        index.identical.insert(hashKey(entry), &entry);
}

void TFileStoreBatch::State::finished(Item &item, qint64 size)
{
    item.stored = true;
    if (contents.Progress && item.source.present())
        contents.Progress->FileAdded(size);
}

void TFileStoreBatch::State::consume(Piece &piece)
{
    Item &item = items[size_t(piece.item)];
    if (piece.chunk >= 0) {
        consumeChunk(piece);
        return;
    }
    if (piece.chunk == kHashOfFile) {
        consumeHash(piece);
        return;
    }
    if (!piece.reads) {
        // No bytes: an entry with empty file data, or none where the package keeps no data.
        if (item.controller && contents.UnitOf(*item.controller))
            keep(item, kCompressionStored, 0, 0, 0, 0);
        finished(item, 0);
        return;
    }
    setHash(item, piece.digest, piece.capabilities);
    if (!shareIdentical(item)) {
        const qint64 at = writeAt;
        append(piece.output);
        keep(item, piece.algorithm, piece.output.size(), piece.size, at, piece.crc);
    }
    const qint64 size = piece.size;
    piece = Piece();
    finished(item, size);
}

// The hash of a long file comes before its chunks and is kept until the last of them.
void TFileStoreBatch::State::consumeHash(Piece &piece)
{
    Joining &join = joining;
    join.digest = piece.digest;
    join.capabilities = piece.capabilities;
    join.hashedAdler = piece.adler;
    join.hashedSize = piece.size;
    piece = Piece();
}

void TFileStoreBatch::State::consumeChunk(Piece &piece)
{
    Item &item = items[size_t(piece.item)];
    Joining &join = joining;
    if (piece.chunk == 0) {
        const QByteArray header = ZlibHeader();
        join.start = writeAt;
        join.adler = piece.adler;
        join.crc = Crc16(0, header.constData(), header.size());
        append(header);
    } else {
        join.adler = Adler32Joined(join.adler, piece.adler, piece.length);
    }
    join.crc = Crc16Joined(join.crc, piece.crc, quint64(piece.output.size()));
    append(piece.output);
    const bool last = piece.last;
    piece = Piece();
    if (!last)
        return;
    const QByteArray trailer = ZlibTrailer(join.adler);
    join.crc = Crc16(join.crc, trailer.constData(), trailer.size());
    append(trailer);
    // What was hashed must be what was deflated.
    if (join.hashedAdler != join.adler || join.hashedSize != item.size)
        throwError(changedMessage(item.source.name()));
    setHash(item, join.digest, join.capabilities);
    const qint64 compressed = writeAt - join.start;
    if (shareIdentical(item)) {
        writeAt = join.start; // the bytes written go with the next rebuild
    } else if (KeepStored(item.size, compressed)) {
        writeAt = join.start;
        const quint16 crc = copyStored(item, item.entry->Digest);
        keep(item, kCompressionStored, item.size, item.size, join.start, crc);
    } else {
        keep(item, kCompressionDeflate, compressed, item.size, join.start, join.crc);
    }
    finished(item, item.size);
}

// Newest first: each is then the last of its file list, found at once.
void TFileStoreBatch::State::removeUnstored()
{
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->stored)
            continue;
        TSISCollection *list = item->entry->Collection();
        list->Delete(list->IndexOf(item->entry));
    }
    items.clear();
    pieces.clear();
    indexes.clear();
}

TFileStoreBatch::TFileStoreBatch(TSISPackageContents &contents)
    : m_state(std::make_unique<State>(contents))
{
}

TFileStoreBatch::~TFileStoreBatch()
{
    m_state->removeUnstored();
}

TSISFileDescription &TFileStoreBatch::State::add(
    TSISInstallBlock &block, const QString &target, quint32 operation, const Source &source)
{
    TSISController *controller = block.OwningController();
    // Known before the entry is in the tree, so the tables hold only what was there.
    if (controller && operation != FileOperation::Null)
        indexOf(*controller);
    TSISFileDescription &entry = block.Files.Add();
    entry.Target.Set(target);
    entry.Operation = operation;
    if (!controller)
        return entry;
    if (operation == FileOperation::Null) {
        // No data, so nothing to hash: an empty digest, as the SDK compiler stores it and as its
        // signer skips it.
        entry.Digest.clear();
    } else {
        Item item;
        item.entry = &entry;
        item.controller = controller;
        item.source = source;
        items.push_back(std::move(item));
    }
    controller->InvalidateSignatures(false);
    return entry;
}

TSISFileDescription &TFileStoreBatch::Add(TSISInstallBlock &block, const QString &target, quint32 operation,
    const QString &fileName, const QString &shownName)
{
    Source source;
    source.fileName = fileName;
    source.shownName = shownName;
    return m_state->add(block, target, operation, source);
}

TSISFileDescription &TFileStoreBatch::Add(
    TSISInstallBlock &block, const QString &target, quint32 operation, QIODevice &stream)
{
    Source source;
    source.device = &stream;
    return m_state->add(block, target, operation, source);
}

void TFileStoreBatch::Store()
{
    Store(WorkerThreads());
}

void TFileStoreBatch::Store(int threads)
{
    State &s = *m_state;
    if (s.items.empty())
        return;
    try {
        s.plan(threads);
        if (QIODevice *source = s.contents.SourceStream())
            s.writeAt = source->size();
        TOrderedWork work;
        work.count = int(s.pieces.size());
        work.budget = kInFlightBudget;
        work.weight = [&s](int i) { return s.pieces[size_t(i)].weight; };
        work.produce = [&s](int i) { s.produce(s.pieces[size_t(i)]); };
        work.consume = [&s](int i) { s.consume(s.pieces[size_t(i)]); };
        if (TDataProgress *progress = s.contents.Progress)
            work.waiting = [progress](int) { progress->Waiting(); };
        RunOrdered(work, threads);
    } catch (...) {
        s.removeUnstored();
        throw;
    }
    s.items.clear();
    s.pieces.clear();
    // Other edits may follow before the next batch: its tables are made afresh.
    s.indexes.clear();
}

qint64 AppendDeflated(QIODevice &stream, QIODevice &target, int threads)
{
    const qint64 size = stream.size();
    std::mutex lock;
    Source source;
    source.device = &stream;
    if (size <= kDeflateChunk) {
        SourceReader reader(source, {}, lock);
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (reader.readAt(0, bytes.data(), size) != size)
            throwError(kReadErrorMessage);
        const QByteArray deflated = DeflateWhole(bytes);
        writeAll(target, deflated);
        return deflated.size();
    }
    std::vector<Piece> pieces;
    appendChunks(pieces, 0, size);
    qint64 written = 0;
    quint32 adler = 1;
    const auto write = [&](QByteArrayView bytes) {
        writeAll(target, bytes);
        written += bytes.size();
    };
    TOrderedWork work;
    work.count = int(pieces.size());
    work.budget = kInFlightBudget;
    work.weight = [&](int i) { return pieces[size_t(i)].weight; };
    work.produce = [&](int i) {
        SourceReader reader(source, {}, lock);
        deflateChunk(pieces[size_t(i)], reader, kReadErrorMessage);
    };
    work.consume = [&](int i) {
        Piece &piece = pieces[size_t(i)];
        if (i == 0)
            write(ZlibHeader());
        adler = i == 0 ? piece.adler : Adler32Joined(adler, piece.adler, piece.length);
        write(piece.output);
        piece = Piece();
    };
    RunOrdered(work, threads);
    write(ZlibTrailer(adler));
    return written;
}
