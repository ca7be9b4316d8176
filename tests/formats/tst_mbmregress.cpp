// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Damaged-input findings of the MBM fuzz target: run-length bitmaps whose data cannot fill them.

#include "base/error.h"
#include "formats/mbm.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

namespace {

// A file store holding one bitmap: the 40-byte header, then the data.
QByteArray OneBitmap(quint32 width, quint32 height, quint32 bpp, quint32 compression, const QByteArray &data)
{
    const QByteArray bitmap
        = Words({ quint32(40 + data.size()), 40, width, height, 0, 0, bpp, 1, 0, compression }) + data;
    return Words({ 0x10000037, 0x10000042, 0, 0x47396439, quint32(20 + bitmap.size()) }) + bitmap
        + Words({ 1, 20 });
}

QByteArray FixtureBytes(const QString &name)
{
    QFile file(FixturePath(QStringLiteral("fuzz/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty when the file loads, else the message.
QString LoadError(QByteArray bytes, int *count = nullptr)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TMBMEntries entries;
    try {
        entries.LoadFromStream(&buffer);
        if (count)
            *count = entries.Count();
        if (entries.Count() > 0)
            entries.BmpBytes(0);
        return QString();
    } catch (const QuillboxError &error) {
        return error.message();
    }
}

} // namespace

class TestMbmRegress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runLengthBitmapsTheirDataCannotFill_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        // Found by the fuzz target: decoding took seconds and tens of megabytes for 1.9 KB.
        QTest::newRow("fuzz finding: 1.9 KB claiming 44 x 262188 12-bit pixels")
            << FixtureBytes(QStringLiteral("mbm-rle-claims-11m-pixels.mbm")) << false;
        QTest::newRow("4 bytes of 8-bit runs claiming 4096 x 4096")
            << OneBitmap(4096, 4096, 8, 1, QByteArray::fromHex("7F007F00")) << false;
        QTest::newRow("no data at all for a 16 x 16 24-bit bitmap")
            << OneBitmap(16, 16, 24, 3, QByteArray()) << false;
        // Runs of 128 pixels are the densest data there is; short data is still padded.
        QTest::newRow("two runs of 128 grey pixels fill 16 x 16")
            << OneBitmap(16, 16, 8, 1, QByteArray::fromHex("7F107F20")) << true;
        QTest::newRow("one run for 16 x 16: the rest is padded")
            << OneBitmap(16, 16, 8, 1, QByteArray::fromHex("7F10")) << true;
    }
    void runLengthBitmapsTheirDataCannotFill()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        QVERIFY(!bytes.isEmpty());
        int count = 0;
        const QString error = LoadError(bytes, &count);
        if (loads) {
            QCOMPARE(error, QString());
            QCOMPARE(count, 1);
        } else {
            QCOMPARE(error, QStringLiteral("Wrong MBM file"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMbmRegress)
#include "tst_mbmregress.moc"
