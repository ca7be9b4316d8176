#include "base/checksum.h"

#include <QtTest>

class TestChecksum : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crc16CheckValue() { QCOMPARE(Crc16(0, "123456789", 9), quint16(0x31C3)); }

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
