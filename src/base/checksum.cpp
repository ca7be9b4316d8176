// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/checksum.h"

#include <array>

namespace {

// Table k holds the CRC of byte i followed by k zero bytes, so that eight bytes are taken in one
// step: saving checksums whole packages, and a byte at a time would be the slowest part of it.
using CrcTables = std::array<std::array<quint16, 256>, 8>;

constexpr CrcTables makeCrcTables()
{
    CrcTables tables {};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        tables[0][i] = crc;
    }
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i) {
            const quint16 previous = tables[k - 1][i];
            tables[k][i] = quint16((previous << 8) ^ tables[0][previous >> 8]);
        }
    return tables;
}

constexpr CrcTables kCrcTables = makeCrcTables();

} // namespace

quint16 Crc16(quint16 crc, const void *bytes, qsizetype count)
{
    const auto &t = kCrcTables;
    const auto *p = static_cast<const quint8 *>(bytes);
    qsizetype i = 0;
    for (; i + 8 <= count; i += 8) {
        crc = quint16(t[7][((crc >> 8) ^ p[i]) & 0xFF] ^ t[6][(crc ^ p[i + 1]) & 0xFF] ^ t[5][p[i + 2]]
            ^ t[4][p[i + 3]] ^ t[3][p[i + 4]] ^ t[2][p[i + 5]] ^ t[1][p[i + 6]] ^ t[0][p[i + 7]]);
    }
    for (; i < count; ++i)
        crc = quint16(t[0][((crc >> 8) ^ p[i]) & 0xFF] ^ (crc << 8));
    return crc;
}

namespace {

// Product of two polynomials of degree below 16 modulo x^16 + 0x1021.
quint16 multiplyModulo(quint16 a, quint16 b)
{
    quint16 product = 0;
    for (int bit = 15; bit >= 0; --bit) {
        product = (product & 0x8000) ? quint16((product << 1) ^ 0x1021) : quint16(product << 1);
        if ((b >> bit) & 1)
            product ^= a;
    }
    return product;
}

} // namespace

quint16 Crc16Joined(quint16 first, quint16 second, quint64 secondLength)
{
    // Without reflection or final XOR the CRC is linear: that of the first piece moves on by
    // x^(8n) for the n bytes after it, and the second piece adds its own.
    quint16 shift = 1; // x^0
    quint16 square = 0x0100; // x^8: one byte
    for (quint64 n = secondLength; n; n >>= 1) {
        if (n & 1)
            shift = multiplyModulo(shift, square);
        square = multiplyModulo(square, square);
    }
    return quint16(multiplyModulo(first, shift) ^ second);
}

quint32 UidChecksum(quint32 uid1, quint32 uid2, quint32 uid3)
{
    quint8 bytes[12];
    const quint32 uids[3] = { uid1, uid2, uid3 };
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = quint8(uids[i] >> (8 * b));
    quint8 odd[6], even[6];
    for (int i = 0; i < 6; ++i) {
        even[i] = bytes[2 * i];
        odd[i] = bytes[2 * i + 1];
    }
    return (quint32(Crc16(0, odd, 6)) << 16) | Crc16(0, even, 6);
}
