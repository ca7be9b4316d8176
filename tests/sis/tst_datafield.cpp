// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "sis/data.h"
#include "sis/sisfile.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Positions the stream on the Data field's length word of a package made by the builder.
qint64 dataFieldStart(const QByteArray &package)
{
    // Words are little-endian whatever the host's byte order.
    auto word = [&](qint64 at) { return qFromLittleEndian<quint32>(package.constData() + at); };
    qint64 at = 16 + 8; // header, Contents type and length
    // Each field is a type word, a length word and a body padded to four bytes. A length of 5
    // gives 8 + 8 = 16 bytes to skip. The package must contain a field of type 3, as the walk
    // stops only there.
    while (word(at) != 3)
        at += 8 + ((word(at + 4) + 3) & ~3u);
    // Steps over the type 3 field as well, which puts the position on the type word of Data.
    at += 8 + ((word(at + 4) + 3) & ~3u);
    return at + 4; // after the type word 30
}

// The outer controller brings two entries, one compressed and one stored, and the embedded
// controller brings one, so the Data field has units of two and one. The fifth value of each file
// row is the entry's index within its own controller's data, which is why it starts again at 0 for
// c.txt.
sisbuild::Controller twoFiles()
{
    sisbuild::Controller c;
    c.data.push_back({ QByteArray(5000, 'a'), true });
    c.data.push_back({ QByteArrayLiteral("stored bytes"), false });
    c.block.files.push_back({ "!:\\a.txt", "", 1, 0, 0, 0 });
    c.block.files.push_back({ "!:\\b.txt", "", 1, 0, 1, 0 });
    sisbuild::Controller embedded;
    embedded.data.push_back({ QByteArrayLiteral("inner"), false });
    embedded.block.files.push_back({ "!:\\c.txt", "", 1, 0, 0, 0 });
    c.block.embedded.push_back(embedded);
    return c;
}

// Bytes this process has read from files so far.
qint64 bytesReadSoFar()
{
    // Linux keeps this counter; where it cannot be opened the result is 0, and so is the
    // difference between two calls.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return 0;
}

} // namespace

class TestDataField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reading records positions only; writing copies the stored bytes back exactly.
    void readWriteRead()
    {
        const QByteArray package = sisbuild::Package(twoFiles());
        QBuffer source;
        source.setData(package);
        source.open(QIODevice::ReadOnly);
        const qint64 start = dataFieldStart(package);
        source.seek(start);
        TSISData data;
        data.ReadDataField(source, source.size());
        QCOMPARE(data.UnitCount(), 2);
        QCOMPARE(data.Unit(0).Count(), 2);
        QCOMPARE(data.Unit(1).Count(), 1);
        const TSISFileData &stored = data.Unit(0).FileData(1);
        QCOMPARE(stored.Algorithm(), 0u);
        QCOMPARE(stored.UncompressedSize(), quint64(12));
        QCOMPARE(package.mid(stored.DataPosition(), 12), QByteArrayLiteral("stored bytes"));
        QCOMPARE(data.Unit(0).FileData(0).Algorithm(), 1u);
        // Counts from the type word, four bytes before start, to the end of the package, as Data
        // is its last field.
        QCOMPARE(data.TotalSize(), quint64(package.size() - start + 4));

        QBuffer copy;
        copy.open(QIODevice::ReadWrite);
        data.WriteDataField(&source, copy, true);
        // Reading starts behind the type word but writing includes it, hence the four bytes before
        // start.
        QCOMPARE(copy.data(), package.mid(start - 4));
        // Positions now point into the copy.
        QCOMPARE(
            copy.data().mid(data.Unit(0).FileData(1).DataPosition(), 12), QByteArrayLiteral("stored bytes"));
    }

    void damage_data()
    {
        QTest::addColumn<int>("offsetFromStart");
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<int>("truncateBy");
        // Offsets count from the length word of Data: 0 is that length, 4 the array's type, 12 the
        // element type and 16 the first unit's length.
        QTest::newRow("data length beyond end") << 0 << QByteArray("\xff\xff\xff\x7f", 4) << 0;
        QTest::newRow("64-bit length") << 0 << QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff", 8) << 0;
        // The size is given because the patch contains zero bytes, which would end a plain
        // literal.
        QTest::newRow("not an array") << 4 << QByteArray("\x05\x00\x00\x00", 4) << 0;
        QTest::newRow("wrong element type") << 12 << QByteArray("\x20\x00\x00\x00", 4) << 0;
        // The empty patch replaces nothing, so only the missing last 100 bytes do the damage.
        QTest::newRow("truncated file bytes") << 0 << QByteArray() << 100;
        QTest::newRow("unit length beyond array") << 16 << QByteArray("\x00\x00\x00\x40", 4) << 0;
    }

    // Every damage gives the one read error, never a crash or a huge allocation.
    void damage()
    {
        QFETCH(int, offsetFromStart);
        QFETCH(QByteArray, patch);
        QFETCH(int, truncateBy);
        QByteArray package = sisbuild::Package(twoFiles());
        const qint64 start = dataFieldStart(package);
        package.replace(start + offsetFromStart, patch.size(), patch);
        package.chop(truncateBy);
        QBuffer source;
        source.setData(package);
        source.open(QIODevice::ReadOnly);
        source.seek(start);
        TSISData data;
        try {
            data.ReadDataField(source, source.size());
            QFAIL("damaged data was read");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Incorrect stream position"));
        }
    }

    // Opening a file of many large entries reads their headers, not a device buffer per entry.
    void openingReadsHeadersOnly()
    {
        sisbuild::Controller c;
        constexpr int kFiles = 300;
        for (int i = 0; i < kFiles; ++i) {
            // A different seed for each entry, stored uncompressed, makes about 12 MB of file
            // data, so reading it on opening would far exceed the limit below.
            c.data.push_back({ Noise(40000, quint32(i + 1)), false });
            c.block.files.push_back({ QStringLiteral("!:\\data\\f%1.bin").arg(i), "", 1, 0, quint32(i), 0 });
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("large.sis"));
        // A real file is needed, since reads from a QBuffer would not show in the process counter.
        WriteBytes(path, sisbuild::Package(c));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Taken after the file is open, so that the difference covers loading and little else.
        const qint64 before = bytesReadSoFar();
        TSISFile package;
        package.LoadFromStream(file, 0);
        const qint64 read = bytesReadSoFar() - before;
        QCOMPARE(package.Contents().Data().Unit(0).Count(), kFiles);
        // The controller and a few bytes per entry; a 16 kB buffer each would be 4.8 MB.
        QVERIFY2(read < kFiles * 512, qPrintable(QString::number(read)));
    }
};

QTEST_GUILESS_MAIN(TestDataField)
#include "tst_datafield.moc"
