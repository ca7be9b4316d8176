// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A QIODevice over an open file descriptor that writes with pwrite at the device's position and
// keeps that position itself: opening it, seeking and writing cost one system call per write and
// none else (QFile asks the file's kind and position when it takes a descriptor). The descriptor
// stays the caller's. A failed write records the system's error and its text.

#include <QIODevice>

class TDescriptorDevice : public QIODevice
{
public:
    // size: the bytes the file holds already.
    explicit TDescriptorDevice(int handle = -1, qint64 size = 0);
    void Reset(int handle, qint64 size = 0);

    int Handle() const { return m_handle; }
    // The errno of the first failed write, 0 when none failed.
    int SystemError() const { return m_error; }
    // Bytes written by means other than write (copy_file_range) at the position: moves the
    // position and the size on.
    void Advanced(qint64 n);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    int m_handle;
    qint64 m_size;
    int m_error = 0;
};
