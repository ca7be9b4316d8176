// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Reads at given offsets of a device without moving it, from several threads at once: a file
// is read with pread on its descriptor, so workers never fight over one device position and
// no read fills a buffer it does not need; any other device is read under a lock. The device
// stays open and in place while this lives; its buffered writes are flushed first.

#include <QIODevice>
#include <mutex>

class TPositionalSource
{
public:
    explicit TPositionalSource(QIODevice &device);
    TPositionalSource(const TPositionalSource &) = delete;
    TPositionalSource &operator=(const TPositionalSource &) = delete;

    // Up to n bytes at position; fewer only at the end of the device; -1 on a read error.
    qint64 ReadAt(qint64 position, char *data, qint64 n);
    qint64 Size() const { return m_size; }
    QIODevice &Device() const { return m_device; }

private:
    QIODevice &m_device;
    int m_handle = -1;
    qint64 m_size = 0;
    std::mutex m_lock; // for devices without a descriptor
};
