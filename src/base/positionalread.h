// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Reads at given offsets of a device without moving it, from several threads at once: a file
// is read with pread on its descriptor, so workers never fight over one device position and
// no read fills a buffer it does not need; any other device is read under a lock. The device
// stays open and in place while this lives; its buffered writes are flushed first.

#include <QByteArray>
#include <QIODevice>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TPositionalSource
{
public:
    explicit TPositionalSource(QIODevice &device);
    virtual ~TPositionalSource() = default;
    TPositionalSource(const TPositionalSource &) = delete;
    TPositionalSource &operator=(const TPositionalSource &) = delete;

    // Up to n bytes at position; fewer only at the end of the device; -1 on a read error.
    virtual qint64 ReadAt(qint64 position, char *data, qint64 n);
    qint64 Size() const { return m_size; }
    QIODevice &Device() const { return m_device; }
    // The file's descriptor, -1 for other devices.
    int Handle() const { return m_handle; }

protected:
    // A view of another source: its device, descriptor and size.
    TPositionalSource(const TPositionalSource &other, int);

private:
    QIODevice &m_device;
    int m_handle = -1;
    qint64 m_size = 0;
    std::mutex m_lock; // for devices without a descriptor
};

// One thread's reads of a source through a window of bytes read at once: reads inside the window
// cost no system call. Fill reads a range the caller knows it will read piece by piece (the
// stored bytes of many small files); with a read-ahead set, a read that misses the window close
// after the one before it (headers of small items, one after the other) fills the window with
// that many bytes from its position.
class TReadWindow : public TPositionalSource
{
public:
    explicit TReadWindow(TPositionalSource &backing, qint64 readAhead = 0);

    // Reads [position, position + n) into the window; false on a read error.
    bool Fill(qint64 position, qint64 n);
    qint64 ReadAt(qint64 position, char *data, qint64 n) override;

private:
    TPositionalSource &m_backing;
    qint64 m_readAhead;
    QByteArray m_window;
    qint64 m_start = 0;
    qint64 m_last = -1; // position of the read before
};

// Small reads from many threads through blocks of the source read once and shared: a thread that
// needs a block nobody holds reads it, the others wait for it or find it there. Reads larger than
// a block go to the source directly. Blocks nobody uses go when more than `blocks` are held: first
// those a reader has moved past, then those used longest ago (readers move forward through the
// source, maybe in several places at once).
class TSharedBlocks : public TPositionalSource
{
public:
    TSharedBlocks(TPositionalSource &backing, qint64 blockSize, int blocks);
    qint64 ReadAt(qint64 position, char *data, qint64 n) override;

private:
    struct Block
    {
        QByteArray bytes;
        bool ready = false;
        bool failed = false;
        quint64 used = 0; // when it was last asked for, under m_lock
    };
    std::shared_ptr<const Block> block(qint64 index);

    TPositionalSource &m_backing;
    qint64 m_blockSize;
    size_t m_capacity;
    std::mutex m_lock;
    std::condition_variable m_loaded;
    std::map<qint64, std::shared_ptr<Block>> m_blocks;
    quint64 m_uses = 0;
    std::vector<QByteArray> m_spare; // the bytes of blocks dropped, for the next ones
};
