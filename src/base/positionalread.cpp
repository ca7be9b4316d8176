// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/positionalread.h"

#include <QFileDevice>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

// Copies byte ranges out of a device by absolute offset, with two caching layers that stand in for
// the plain source. Both layers take over its descriptor and size through the protected
// constructor, override ReadAt and pass what they cannot serve to the backing source, which they
// hold by reference and which must outlive them. TReadWindow keeps unguarded state for a single
// thread, while TSharedBlocks guards its map with a mutex and lets late comers wait on a condition
// variable. In all three, -1 means failure, and a short count means the data ended.
TPositionalSource::TPositionalSource(QIODevice &device)
    : m_device(device)
    , m_size(device.size())
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file || device.isSequential())
        return;
    // pread sees only what reached the descriptor.
    if (device.isWritable())
        file->flush();
    m_handle = file->handle();
}

// The unused int sets this apart from the deleted copy constructor. The mutex is not shared: the
// views forward to the backing source, whose own lock keeps seek and read together.
TPositionalSource::TPositionalSource(const TPositionalSource &other, int)
    : m_device(other.m_device)
    , m_handle(other.m_handle)
    , m_size(other.m_size)
{
}

qint64 TPositionalSource::ReadAt(qint64 position, char *data, qint64 n)
{
    if (position < 0 || n < 0)
        return -1;
    // The size is the one taken at construction, so bytes appended later stay out of reach, and a
    // position at or past the end gives 0.
    n = std::min(n, std::max<qint64>(0, m_size - position));
    if (n == 0)
        return 0;
    if (m_handle < 0) {
        // Held over the whole loop, since another thread's seek between two reads would move the
        // shared position.
        const std::lock_guard<std::mutex> guard(m_lock);
        if (!m_device.seek(position))
            return -1;
        qint64 done = 0;
        while (done < n) {
            const qint64 got = m_device.read(data + done, n - done);
            if (got <= 0)
                return got < 0 ? -1 : done;
            done += got;
        }
        return done;
    }
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_handle, data + done, size_t(n - done), off_t(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        // The file became shorter than the size taken at construction; without this the loop would
        // never end.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

TReadWindow::TReadWindow(TPositionalSource &backing, qint64 readAhead)
    : TPositionalSource(backing, 0)
    , m_backing(backing)
    , m_readAhead(readAhead)
{
}

bool TReadWindow::Fill(qint64 position, qint64 n)
{
    n = std::clamp<qint64>(n, 0, std::max<qint64>(0, Size() - position));
    m_window.resize(qsizetype(n));
    const qint64 got = m_backing.ReadAt(position, m_window.data(), n);
    // The old bytes are already overwritten, so the window is emptied lest ReadAt serve them.
    if (got < 0) {
        m_window.clear();
        return false;
    }
    m_window.truncate(qsizetype(got));
    m_start = position;
    return true;
}

qint64 TReadWindow::ReadAt(qint64 position, char *data, qint64 n)
{
    // Recorded on hits as well, so nearness is judged between successive requests, not successive
    // misses.
    const qint64 last = std::exchange(m_last, position);
    if (position < 0 || n < 0)
        return -1;
    const qint64 end = m_start + m_window.size();
    // A window that reaches the end of the source holds all there is past its start.
    if (position >= m_start && position <= end && (position + n <= end || end >= Size())) {
        const qint64 got = std::min(n, end - position);
        memcpy(data, m_window.constData() + (position - m_start), size_t(got));
        return got;
    }
    // Items close to each other: the next ones are read with this one.
    if (m_readAhead > n && last >= 0 && position > last && position - last <= m_readAhead / 8) {
        // With a read-ahead of 65536 the gap may be up to 8192: a read at 5000 after one at 1000
        // fills the window, one at 20000 goes straight to the backing source.
        if (!Fill(position, m_readAhead))
            return -1;
        const qint64 got = std::min<qint64>(n, m_window.size());
        memcpy(data, m_window.constData(), size_t(got));
        return got;
    }
    return m_backing.ReadAt(position, data, n);
}

TSharedBlocks::TSharedBlocks(TPositionalSource &backing, qint64 blockSize, int blocks)
    : TPositionalSource(backing, 0)
    , m_backing(backing)
    , m_blockSize(std::max<qint64>(blockSize, 1))
    , m_capacity(size_t(std::max(blocks, 1)))
{
}

std::shared_ptr<const TSharedBlocks::Block> TSharedBlocks::block(qint64 index)
{
    std::unique_lock<std::mutex> guard(m_lock);
    auto found = m_blocks.find(index);
    if (found != m_blocks.end()) {
        // This copy, taken under the lock, raises the use count, so the block cannot be dropped
        // during the wait.
        std::shared_ptr<Block> held = found->second;
        held->used = ++m_uses;
        m_loaded.wait(guard, [&] { return held->ready; });
        return held;
    }
    auto fresh = std::make_shared<Block>();
    fresh->used = ++m_uses;
    m_blocks.emplace(index, fresh);
    // Drop blocks nobody holds: first those a reader has moved past (the next block is held),
    // then those used longest ago; the one being made stays.
    while (m_blocks.size() > m_capacity) {
        // False sorts before true: with blocks 3, 4 and 9 held, 3 goes first because 4 is there,
        // even if 9 was used longer ago.
        const auto rank
            = [&](auto it) { return std::pair(!m_blocks.contains(it->first + 1), it->second->used); };
        auto oldest = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
            if (it->second != fresh && it->second->ready && it->second.use_count() == 1
                && (oldest == m_blocks.end() || rank(it) < rank(oldest)))
                oldest = it;
        // All other blocks are in use or still loading, so the map exceeds its capacity until a
        // later call trims it.
        if (oldest == m_blocks.end())
            break;
        // Its memory serves the next block: fresh pages cost the readers a fault each.
        if (m_spare.size() < 2)
            m_spare.push_back(std::move(oldest->second->bytes));
        m_blocks.erase(oldest);
    }
    if (!m_spare.empty()) {
        fresh->bytes = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // Reading without the lock lets other blocks load meanwhile; ready is still false, which keeps
    // users of this one waiting.
    guard.unlock();
    const qint64 start = index * m_blockSize;
    const qint64 length = std::clamp<qint64>(Size() - start, 0, m_blockSize);
    fresh->bytes.resize(qsizetype(length));
    const qint64 got = m_backing.ReadAt(start, fresh->bytes.data(), length);
    guard.lock();
    fresh->failed = got < 0;
    fresh->bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
    fresh->ready = true;
    // A block that failed is read afresh by the next one who needs it.
    if (fresh->failed)
        m_blocks.erase(index);
    guard.unlock();
    m_loaded.notify_all();
    return fresh;
}

qint64 TSharedBlocks::ReadAt(qint64 position, char *data, qint64 n)
{
    if (position < 0 || n < 0)
        return -1;
    if (n > m_blockSize)
        return m_backing.ReadAt(position, data, n);
    qint64 done = 0;
    while (done < n) {
        const qint64 at = position + done;
        const std::shared_ptr<const Block> held = block(at / m_blockSize);
        if (held->failed)
            return -1;
        const qint64 offset = at % m_blockSize;
        // With blocks of 4096, 200 bytes at 4000 take 96 from block 0 and 104 from block 1. A
        // block cut short by the end can make this zero or negative.
        const qint64 got = std::min<qint64>(n - done, qint64(held->bytes.size()) - offset);
        if (got <= 0)
            break; // the end of the source
        memcpy(data + done, held->bytes.constData() + offset, size_t(got));
        done += got;
    }
    return done;
}
