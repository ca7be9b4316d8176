// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/positionalread.h"

#include <QFileDevice>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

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

qint64 TPositionalSource::ReadAt(qint64 position, char *data, qint64 n)
{
    if (position < 0 || n < 0)
        return -1;
    n = std::min(n, std::max<qint64>(0, m_size - position));
    if (n == 0)
        return 0;
    if (m_handle < 0) {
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
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
