// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/bitmapproperties.h"

#include "base/regularfile.h"
#include "base/stream.h"

#include <QFile>

QStringList BmpQualityEntries()
{
    static const int bits[] = { 1, 2, 4, 8, 4, 8, 12, 16, 24 };
    QStringList entries;
    for (int i = 0; i < int(std::size(bits)); ++i) {
        // Not looked up by number: the numbers these texts once had now hold other messages.
        const QString kind = i < 4 ? QStringLiteral("grayscale") : QStringLiteral("colour");
        entries << QStringLiteral("%1 bit, %2").arg(bits[i]).arg(kind);
    }
    return entries;
}

int BmpFileBitCount(const QString &fileName)
{
    constexpr int kUnknown = 24;
    QFile file;
    if (!OpenRegularFile(file, fileName).isEmpty())
        return kUnknown;
    const QByteArray head = file.read(30);
    if (head.size() < 26 || !head.startsWith("BM"))
        return kUnknown;
    const quint32 fileSize = qFromLittleEndian<quint32>(head.constData() + 2);
    const quint32 headerSize = qFromLittleEndian<quint32>(head.constData() + 14);
    if (fileSize > quint64(file.size()))
        return kUnknown;
    if (headerSize == 12)
        return qFromLittleEndian<quint16>(head.constData() + 24);
    if (headerSize >= 40 && head.size() >= 30)
        return qFromLittleEndian<quint16>(head.constData() + 28);
    return kUnknown;
}

int BmpQualityForBitCount(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 4;
    case 8:
        return 5;
    case 12:
        return 6;
    case 16:
        return 7;
    default:
        return 8;
    }
}
