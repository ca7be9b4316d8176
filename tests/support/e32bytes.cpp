// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Small executables made in memory for the tests.

#include "support/e32bytes.h"

#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace {

QByteArray headerOf(qsizetype size, quint32 capabilities, quint32 secureId)
{
    QByteArray bytes(size, '\0');
    qToLittleEndian<quint32>(0x1000007A, bytes.data());
    qToLittleEndian<quint32>(0x100039CE, bytes.data() + 4);
    qToLittleEndian<quint32>(secureId, bytes.data() + 8);
    memcpy(bytes.data() + 16, "EPOC", 4);
    qToLittleEndian<quint32>(0x12000000, bytes.data() + 44);
    qToLittleEndian<quint32>(secureId, bytes.data() + 128);
    qToLittleEndian<quint32>(capabilities, bytes.data() + 136);
    // Filler starts just past the 156 bytes the CRC covers; the first byte is 156 * 7 = 1092, cut
    // to 0x44.
    for (qsizetype i = 156; i < size; ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

} // namespace

void SealE32Header(QByteArray &image)
{
    // The CRC field lies inside the bytes summed, so it holds this fixed word meanwhile; an
    // earlier CRC there has no effect, and sealing again is harmless.
    qToLittleEndian<quint32>(0xC90FDAA2, image.data() + 20);
    // zlib inverts the register on entry and return; the all-ones seed and the complement cancel
    // both, leaving a CRC that starts from zero.
    const quint32 crc
        = ~quint32(crc32(0xFFFFFFFFUL, reinterpret_cast<const Bytef *>(image.constData()), 156));
    qToLittleEndian<quint32>(crc, image.data() + 20);
}

QByteArray Symbian9Image(qsizetype size, quint32 capabilities, quint32 secureId)
{
    QByteArray bytes = headerOf(size, capabilities, secureId);
    SealE32Header(bytes);
    return bytes;
}

QByteArray OlderImage(qsizetype size, quint32 wordAtCapabilities)
{
    QByteArray bytes = headerOf(size, wordAtCapabilities, 0x10001234);
    // Not sealed afterwards: SealE32Header would overwrite this word.
    qToLittleEndian<quint32>(0x2000, bytes.data() + 20); // ARMI
    qToLittleEndian<quint32>(0, bytes.data() + 44);
    return bytes;
}
