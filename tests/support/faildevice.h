// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A buffer device that fails every write once a given number of bytes has been written,
// for checking that a failed save damages nothing.

#include <QBuffer>

class FailDevice : public QBuffer
{
public:
    explicit FailDevice(qint64 failAfter, QObject *parent = nullptr);

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    qint64 m_failAfter;
    qint64 m_written = 0;
};
