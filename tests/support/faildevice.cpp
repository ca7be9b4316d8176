// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "faildevice.h"

// Counts the bytes accepted so far and refuses whole a write that would pass the limit; one that
// exactly reaches it succeeds.
FailDevice::FailDevice(qint64 failAfter, QObject *parent)
    : QBuffer(parent)
    , m_failAfter(failAfter)
{
}

qint64 FailDevice::writeData(const char *data, qint64 len)
{
    if (m_written + len > m_failAfter) {
        setErrorString(QStringLiteral("Simulated write failure"));
        return -1;
    }
    m_written += len;
    return QBuffer::writeData(data, len);
}
