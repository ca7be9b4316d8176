// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/datawriter.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/positionalread.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "base/workers.h"
#include "sis/data.h"
#include "sis/dataprogress.h"

#include <QFileDevice>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace datafield;

namespace {

// Written and read ahead in runs of this size.
constexpr qint64 kRun = 1 << 20;
// Stored bytes from this size on are copied by the kernel where it can.
constexpr qint64 kKernelCopyFrom = 256 * 1024;
// Checksums of stored bytes are read in pieces of this size.
constexpr qint64 kCrcPiece = 256 * 1024;

// Stored bytes that cannot be read.
[[noreturn]] void readFailed()
{
    throwError(kWriteErrorMessage);
}

// The descriptor of a file that can be read and written at offsets, -1 for other devices.
int fileHandle(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    return file && !device.isSequential() ? file->handle() : -1;
}

// Where the field goes: a run of bytes in memory, written out when full or when the kernel copies
// stored bytes behind it.
class Sink
{
public:
    explicit Sink(QIODevice &destination)
        : m_device(destination)
        , m_handle(fileHandle(destination))
        , m_buffer(std::make_unique_for_overwrite<char[]>(size_t(kRun)))
    {
        // What the device buffered goes first; from here on the descriptor is written directly.
        if (m_handle >= 0 && !static_cast<QFileDevice &>(destination).flush())
            RaiseWriteFailure(destination);
        m_offset = destination.pos();
    }

    // The offset of the next byte.
    qint64 Offset() const { return m_offset + m_used; }

    void Append(const char *data, qint64 n)
    {
        while (n > 0) {
            const qint64 take = std::min(n, kRun - m_used);
            memcpy(m_buffer.get() + m_used, data, size_t(take));
            m_used += take;
            data += take;
            n -= take;
            if (m_used == kRun)
                flush();
        }
    }
    // Room for n bytes (at most kRun) at the end of the run, filled by the caller, then Taken.
    char *Room(qint64 n)
    {
        if (kRun - m_used < n)
            flush();
        return m_buffer.get() + m_used;
    }
    void Taken(qint64 n) { m_used += n; }

    // The n bytes at position of the file copied behind what is written so far, by the kernel;
    // false when the system copies none between these files (nothing is copied then).
    bool KernelCopy(int from, qint64 position, qint64 n)
    {
#ifdef __linux__
        if (m_handle < 0 || from < 0 || !m_kernelCopies)
            return false;
        flush();
        loff_t in = position;
        loff_t out = m_offset;
        qint64 left = n;
        while (left > 0) {
            const ssize_t copied
                = copy_file_range(from, &in, m_handle, &out, size_t(std::min(left, kRun * 64)), 0);
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied <= 0) {
                // Not between these files (other file systems, an old kernel): through memory.
                if (left == n
                    && (copied == 0 || errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP
                        || errno == EINVAL)) {
                    m_kernelCopies = false;
                    return false;
                }
                failed(copied < 0 ? errno : ENOSPC);
            }
            left -= copied;
        }
        m_offset += n;
        return true;
#else
        (void)from;
        (void)position;
        (void)n;
        return false;
#endif
    }

    // Everything written; the device's position is set after it.
    void Finish()
    {
        flush();
        if (m_handle >= 0 && !m_device.seek(m_offset))
            RaiseWriteFailure(m_device);
    }

private:
    // A write to the file that failed names the file and says why (a full disk).
    [[noreturn]] void failed(int error)
    {
        throw TWriteError(static_cast<QFileDevice &>(m_device).fileName(), SystemErrorText(error));
    }

    void flush()
    {
        if (m_used == 0)
            return;
        if (m_handle < 0) {
            if (m_device.write(m_buffer.get(), m_used) != m_used)
                RaiseWriteFailure(m_device);
        } else {
            for (qint64 done = 0; done < m_used;) {
                const ssize_t put = ::pwrite(
                    m_handle, m_buffer.get() + done, size_t(m_used - done), off_t(m_offset + done));
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    failed(put < 0 ? errno : ENOSPC);
                done += put;
            }
        }
        m_offset += m_used;
        m_used = 0;
    }

    QIODevice &m_device;
    int m_handle;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_used = 0;
    qint64 m_offset = 0;
    bool m_kernelCopies = true;
};

// The streams stored bytes are read from: the data's source, through a window that reads the
// bytes of many small files at once, and the private sources of data brought in from other
// packages.
class Sources
{
public:
    Sources(TSISData &data, QIODevice &source)
        : m_main(source)
        , m_window(m_main, kRun)
    {
        for (int u = 0; u < data.UnitCount(); ++u)
            for (int f = 0; f < data.Unit(u).Count(); ++f)
                if (QIODevice *own = data.Unit(u).FileData(f).PrivateSource(); own && !m_private.count(own))
                    m_private.emplace(own, std::make_unique<TPositionalSource>(*own));
    }
    // Safe from several threads at once.
    TPositionalSource &shared(const TSISFileData &file)
    {
        return file.PrivateSource() ? *m_private.at(file.PrivateSource()) : m_main;
    }
    // For the calling thread's sequential reads.
    TPositionalSource &sequential(const TSISFileData &file)
    {
        return file.PrivateSource() ? *m_private.at(file.PrivateSource()) : m_window;
    }

private:
    TPositionalSource m_main;
    TReadWindow m_window;
    std::map<QIODevice *, std::unique_ptr<TPositionalSource>> m_private;
};

qint64 storedLengthOf(const TSISFileData &file)
{
    return qint64(std::min<quint64>(file.StoredLength(), quint64(INT64_MAX)));
}

// Checksums of the stored bytes of every file data that keeps none yet, on the worker threads.
void checksumStored(TSISData &data, Sources &sources)
{
    std::vector<TSISFileData *> missing;
    for (int u = 0; u < data.UnitCount(); ++u)
        for (int f = 0; f < data.Unit(u).Count(); ++f)
            if (!data.Unit(u).FileData(f).HasStoredCrc())
                missing.push_back(&data.Unit(u).FileData(f));
    RunParallel(int(missing.size()), [&](int i) {
        TSISFileData &file = *missing[size_t(i)];
        TPositionalSource &source = sources.shared(file);
        const qint64 n = storedLengthOf(file);
        std::vector<char> piece(size_t(std::clamp<qint64>(n, 1, kCrcPiece)));
        quint16 crc = 0;
        for (qint64 done = 0; done < n;) {
            const qint64 want = std::min(n - done, qint64(piece.size()));
            if (source.ReadAt(file.DataPosition() + done, piece.data(), want) != want)
                readFailed();
            crc = Crc16(crc, piece.data(), want);
            done += want;
        }
        file.SetStoredCrc(crc);
    });
}

// The little-endian bytes of the header pieces.
class Header
{
public:
    void word(quint32 value)
    {
        qToLittleEndian(value, m_bytes + m_size);
        m_size += 4;
    }
    void length(quint64 value)
    {
        if (LengthWidth(value) == 4) {
            word(quint32(value));
        } else {
            qToLittleEndian(value, m_bytes + m_size);
            m_size += 8;
        }
    }
    void zeros(int n)
    {
        memset(m_bytes + m_size, 0, size_t(n));
        m_size += n;
    }
    const char *bytes() const { return m_bytes; }
    int size() const { return m_size; }

private:
    char m_bytes[64];
    int m_size = 0;
};

class FieldWriter
{
public:
    FieldWriter(Sink &sink, quint16 *crc)
        : m_sink(sink)
        , m_crc(crc)
    {
    }

    void put(const Header &header)
    {
        m_sink.Append(header.bytes(), header.size());
        if (m_crc)
            *m_crc = Crc16(*m_crc, header.bytes(), header.size());
    }

    void fileData(TSISFileData &file, Sources &sources, bool updatePosition)
    {
        put(headerOf(file));
        const qint64 n = storedLengthOf(file);
        const qint64 at = m_sink.Offset();
        TPositionalSource &source = sources.sequential(file);
        if (n < kKernelCopyFrom || !m_sink.KernelCopy(source.Handle(), file.DataPosition(), n)) {
            for (qint64 done = 0; done < n;) {
                const qint64 want = std::min(n - done, kRun);
                if (source.ReadAt(file.DataPosition() + done, m_sink.Room(want), want) != want)
                    readFailed();
                m_sink.Taken(want);
                done += want;
            }
        }
        if (m_crc)
            *m_crc = Crc16Joined(*m_crc, file.StoredCrc(), quint64(n));
        Header padding;
        padding.zeros(int(Padded(file.Length()) - file.Length()));
        put(padding);
        if (updatePosition)
            file.MovedTo(at);
        else
            file.SetPrivateSource(nullptr);
    }

private:
    // Item length, then the Compressed field: type, length, algorithm, uncompressed size.
    static Header headerOf(const TSISFileData &file)
    {
        Header header;
        header.length(file.ContentLength());
        header.word(3);
        header.length(file.Length());
        header.word(file.Algorithm());
        header.word(quint32(file.UncompressedSize()));
        header.word(quint32(file.UncompressedSize() >> 32));
        return header;
    }

    Sink &m_sink;
    quint16 *m_crc;
};

} // namespace

void WriteDataFieldTo(TSISData &data, QIODevice &source, QIODevice &destination, bool updatePositions,
    TDataProgress *progress, quint16 *crc)
{
    Sources sources(data, source);
    if (crc) {
        *crc = 0;
        checksumStored(data, sources);
    }
    if (progress)
        progress->Started(QStringLiteral("Writing data"), ProgressBytes(data.StoredBytes()));
    Sink sink(destination);
    FieldWriter writer(sink, crc);
    quint64 units = 4;
    for (int u = 0; u < data.UnitCount(); ++u)
        units += data.Unit(u).ItemSize();
    Header field;
    field.word(30);
    field.length(data.ContentLength());
    field.word(2);
    field.length(units);
    field.word(31);
    writer.put(field);
    quint64 done = 0;
    for (int u = 0; u < data.UnitCount(); ++u) {
        TSISDataUnit &unit = data.Unit(u);
        Header array;
        array.length(unit.ContentLength());
        array.word(2);
        array.length(unit.ArrayContentLength());
        array.word(32);
        writer.put(array);
        for (int f = 0; f < unit.Count(); ++f)
            writer.fileData(unit.FileData(f), sources, updatePositions);
        done = saturatingAdd(done, unit.StoredBytes());
        if (progress)
            progress->Progressed(ProgressBytes(done));
    }
    sink.Finish();
    if (progress)
        progress->Finished();
}
