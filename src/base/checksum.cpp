#include "base/checksum.h"

#include <array>

namespace {

constexpr std::array<quint16, 256> makeCrcTable()
{
    std::array<quint16, 256> table {};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

} // namespace

quint16 Crc16(quint16 crc, const void *bytes, qsizetype count)
{
    const auto *p = static_cast<const quint8 *>(bytes);
    for (qsizetype i = 0; i < count; ++i)
        crc = quint16(kCrcTable[((crc >> 8) ^ p[i]) & 0xFF] ^ (crc << 8));
    return crc;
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
