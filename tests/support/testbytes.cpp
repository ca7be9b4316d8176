// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "support/testbytes.h"

#include "base/error.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

// Makes test bytes in memory, puts them on disk and captures error messages; words arrive as
// qint64, so both -1 and 0xFFFFFFFF can be listed and become FF FF FF FF.
QByteArray Words(std::initializer_list<qint64> words)
{
    QByteArray bytes;
    for (qint64 w : words) {
        char b[4];
        qToLittleEndian(quint32(w), b);
        bytes.append(b, 4);
    }
    return bytes;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A count short of the full size stops the program just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray Noise(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

QString MessageOf(const std::function<void()> &action)
{
    // Other exception types pass through to the caller.
    try {
        action();
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}
