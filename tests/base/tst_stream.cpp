// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/stream.h"

#include <QBuffer>
#include <QtTest>

class TestStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leRoundTripAndShortReads()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        le::write<quint32>(buffer, 0x11223344);
        le::write<quint16>(buffer, 0xBEEF);
        QCOMPARE(buffer.data(), QByteArray::fromHex("44332211efbe"));
        buffer.seek(0);
        QCOMPARE(le::read<quint32>(buffer), 0x11223344u);
        quint32 value = 7;
        QVERIFY(!le::tryRead(buffer, value)); // only two bytes left
        // A failed tryRead overwrites the old 7 with zero.
        QCOMPARE(value, 0u);
        buffer.seek(4);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, le::readStrict<quint32>(buffer));
    }

    void readBytesRefusesBeforeAllocating()
    {
        QByteArray data(16, 'x');
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, le::readBytesStrict(buffer, qint64(1) << 40));
        // The strict read must refuse a length of 2^40 without consuming anything, so the lenient
        // read after it still gets all 16 bytes.
        QCOMPARE(buffer.pos(), 0);
        QCOMPARE(le::readBytesAvailable(buffer, qint64(1) << 40).size(), 16);
    }

    void byteReaderStaysInsideItsRange()
    {
        const QByteArray data = QByteArray::fromHex("0200000001020304ff");
        ByteReader reader(data, QStringLiteral("bad"));
        const quint32 n = reader.read<quint32>();
        // n is 2, so the child covers 01 02 and the parent continues at 03. The child must fail at
        // its own end although the parent has more bytes.
        ByteReader child = reader.sub(n);
        QCOMPARE(child.read<quint16>(), quint16(0x0201));
        QVERIFY_THROWS_EXCEPTION(QuillboxError, child.read<quint8>());
        QCOMPARE(reader.read<quint8>(), quint8(3));
        try {
            // Two bytes remain here, and the error carries the text given to the constructor.
            reader.skip(10);
            QFAIL("skip past the end must raise");
        } catch (const QuillboxError &e) {
            QCOMPARE(e.message(), QStringLiteral("bad"));
        }
    }
};

QTEST_GUILESS_MAIN(TestStream)
#include "tst_stream.moc"
