// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/packageheader.h"

#include "base/checksum.h"
#include "base/error.h"
#include "sis/datastreams.h"

#include <QtEndian>
#include <algorithm>

namespace {

bool headerAt(const QByteArray &window, qsizetype at)
{
    const char *p = window.constData() + at;
    return UidChecksum(qFromLittleEndian<quint32>(p), qFromLittleEndian<quint32>(p + 4),
               qFromLittleEndian<quint32>(p + 8))
        == qFromLittleEndian<quint32>(p + 12);
}

} // namespace

// Scans a window of the stream at a time instead of word by word; a candidate whose checksum
// is wrong is skipped whole, as the format's tools do.
qint64 FindPackageHeader(QIODevice &stream, qint64 from)
{
    const qint64 size = stream.size();
    qint64 pos = from < 0 ? 0 : from;
    while (size - pos > kSISHeaderSize) {
        if (!stream.seek(pos))
            return -1;
        const QByteArray window = stream.read(kDataChunk + kSISHeaderSize);
        // Candidates need more than 16 bytes behind their offset.
        const qsizetype usable
            = qsizetype(std::min<qint64>(window.size() - kSISHeaderSize, size - pos - kSISHeaderSize));
        if (usable <= 0)
            return -1;
        qsizetype at = 0;
        while (at < usable) {
            if (qFromLittleEndian<quint32>(window.constData() + at) != kSISUid1) {
                ++at;
                continue;
            }
            if (headerAt(window, at))
                return pos + at;
            at += kSISHeaderSize;
        }
        pos += at;
    }
    return -1;
}

bool IsEncryptedPackage(QIODevice &stream)
{
    if (!stream.seek(0))
        throwError(QStringLiteral("Stream read error"));
    const QByteArray start = stream.read(3);
    if (start.size() != 3)
        throwError(QStringLiteral("Stream read error"));
    return start == QByteArray("\x01\x11\x20", 3);
}
