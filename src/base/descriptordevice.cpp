// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/descriptordevice.h"

#include "base/error.h"

#include <cerrno>
#include <unistd.h>

// Reads and writes the caller's descriptor with pread and pwrite at the position QIODevice keeps,
// so the descriptor's own file offset is neither used nor moved. Reset attaches a descriptor at
// position 0, and a negative one leaves the device closed. The first write error stays recorded
// until the next Reset.
TDescriptorDevice::TDescriptorDevice(int handle, qint64 size)
{
    Reset(handle, size);
}

void TDescriptorDevice::Reset(int handle, qint64 size)
{
    if (isOpen())
        close();
    m_handle = handle;
    m_size = size;
    m_error = 0;
    if (handle >= 0)
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void TDescriptorDevice::Advanced(qint64 n)
{
    const qint64 at = pos() + n;
    // With position 100, size 120 and n 50, both become 150; a size already beyond the new
    // position stays.
    m_size = std::max(m_size, at);
    seek(at);
}

qint64 TDescriptorDevice::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    for (;;) {
        const ssize_t got = ::pread(m_handle, data, size_t(maxSize), off_t(at));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            setErrorString(SystemErrorText(errno));
            return -1;
        }
    }
}

qint64 TDescriptorDevice::writeData(const char *data, qint64 size)
{
    const qint64 at = pos();
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(m_handle, data + done, size_t(size - done), off_t(at + done));
        if (put < 0 && errno == EINTR)
            continue;
        // Zero bytes written must end the loop too, or it would repeat forever.
        if (put <= 0) {
            // A full disk shows as a short write first, then as ENOSPC on the next one.
            if (m_error == 0)
                m_error = put < 0 ? errno : ENOSPC;
            setErrorString(SystemErrorText(m_error));
            break;
        }
        done += put;
    }
    m_size = std::max(m_size, at + done);
    // A partly written block returns the bytes that got through; -1 means none did.
    return done > 0 || size == 0 ? done : -1;
}
