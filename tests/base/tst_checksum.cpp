// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/checksum.h"

#include <QtTest>

class TestChecksum : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crc16CheckValue() { QCOMPARE(Crc16(0, "123456789", 9), quint16(0x31C3)); }

    // Long runs are taken eight bytes at a step; every length and split must give what one bit at a
    // time gives.
    void crc16MatchesBitwise()
    {
        QByteArray bytes(300, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 167 + 13) ^ (i >> 3));
        // Steps of 7 give lengths 0, 7, 14 up to 294. As 7 and 8 share no factor, every remainder
        // modulo 8 turns up, which covers all sizes of tail after the eight-byte steps.
        for (int length = 0; length <= bytes.size(); length += 7) {
            quint16 expected = 0x1D0F;
            for (int i = 0; i < length; ++i) {
                // The byte enters at the top, and each set high bit shifted out folds in the
                // polynomial 0x1021.
                expected ^= quint16(quint8(bytes.at(i)) << 8);
                for (int bit = 0; bit < 8; ++bit)
                    expected
                        = (expected & 0x8000) ? quint16((expected << 1) ^ 0x1021) : quint16(expected << 1);
            }
            // Length 140 splits into 46 and 94 bytes; the first result is the start value of the
            // second call.
            const int split = length / 3;
            const quint16 inTwo
                = Crc16(Crc16(0x1D0F, bytes.constData(), split), bytes.constData() + split, length - split);
            QCOMPARE(Crc16(0x1D0F, bytes.constData(), length), expected);
            QCOMPARE(inTwo, expected);
        }
    }

    // Pieces checksummed apart join into the CRC of the whole, whatever their lengths.
    void crc16PiecesJoin_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("both empty") << 0 << 0;
        QTest::newRow("second empty") << 5 << 0;
        QTest::newRow("first empty") << 0 << 5;
        QTest::newRow("one byte after") << 17 << 1;
        QTest::newRow("long second") << 3 << 200001;
    }
    void crc16PiecesJoin()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QByteArray bytes(first + second, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) ^ (i >> 5));
        const quint16 whole = Crc16(0, bytes.constData(), bytes.size());
        const quint16 a = Crc16(0, bytes.constData(), first);
        const quint16 b = Crc16(0, bytes.constData() + first, second);
        QCOMPARE(Crc16Joined(a, b, quint64(second)), whole);
    }

    void uidChecksum_data()
    {
        QTest::addColumn<quint32>("uid1");
        QTest::addColumn<quint32>("uid2");
        QTest::addColumn<quint32>("uid3");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("sis header, no uid3") << 0x10201A7Au << 0u << 0u << 0x98DCCB2Au;
        QTest::newRow("sis header, uid3") << 0x10201A7Au << 0u << 0xE0000001u << 0x65F2F81Bu;
        QTest::newRow("all zero") << 0u << 0u << 0u << 0u;
    }

    void uidChecksum()
    {
        QFETCH(quint32, uid1);
        QFETCH(quint32, uid2);
        QFETCH(quint32, uid3);
        QFETCH(quint32, expected);
        QCOMPARE(UidChecksum(uid1, uid2, uid3), expected);
    }
};

QTEST_GUILESS_MAIN(TestChecksum)
#include "tst_checksum.moc"
