// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Controllers found by fuzzing whose field lengths overflowed the offset arithmetic.

#include "sis/controller.h"
#include "sis/field.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <limits>

// Feeds damaged controllers to the reader and checks the arithmetic that finds where a field ends.
// One test loads each fixture, writes the result to memory and reads it back; the other calls
// FieldEnd directly with lengths up to the largest unsigned 64-bit value.
class TestControllerRegress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hugeLengthsReadAsMalformed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("dependency uid") << "fuzz/controller-dependency-uid-length.bin";
        QTest::newRow("file capabilities") << "fuzz/controller-file-capabilities-length.bin";
        QTest::newRow("info uid") << "fuzz/controller-info-uid-length.bin";
    }

    void hugeLengthsReadAsMalformed()
    {
        QFETCH(QString, file);
        QFile input(FixturePath(file));
        QVERIFY(input.open(QIODevice::ReadOnly));
        QByteArray bytes = input.readAll();
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        QCOMPARE(ReadWord(stream), FieldType::Controller);
        TSISController controller;
        // ReadWord has already consumed the type word, so the body starts at the current position.
        // Nothing is caught here: an exception on these lengths fails the test.
        controller.ReadFrom(stream, stream.pos());
        QVERIFY(stream.pos() <= stream.size());
        // The controller still writes back and reads again.
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        controller.WriteTo(out);
        out.seek(0);
        QCOMPARE(ReadWord(out), FieldType::Controller);
        TSISController again;
        again.ReadFrom(out, out.pos());
        QCOMPARE(again.Info.UID(), controller.Info.UID());
    }

    void fieldEndSaturates_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<quint64>("length");
        QTest::addColumn<qint64>("end");
        const qint64 max = std::numeric_limits<qint64>::max();
        // 8 + 5 is 13, padded to the next multiple of four, 16; in the next row 12 is already a
        // multiple and stays.
        QTest::newRow("padded") << qint64(8) << quint64(5) << qint64(16);
        QTest::newRow("exact") << qint64(0) << quint64(12) << qint64(12);
        // The length is 2^63 - 252, so adding 1000 passes the signed maximum and the end must stop
        // there instead of turning negative.
        QTest::newRow("near 2^63") << qint64(1000) << quint64(0x7FFFFFFFFFFFFF04ull) << max;
        QTest::newRow("all ones") << qint64(0) << ~quint64(0) << max;
    }

    void fieldEndSaturates()
    {
        QFETCH(qint64, start);
        QFETCH(quint64, length);
        QFETCH(qint64, end);
        QCOMPARE(FieldEnd(start, length), end);
    }
};

QTEST_GUILESS_MAIN(TestControllerRegress)
#include "tst_controllerregress.moc"
