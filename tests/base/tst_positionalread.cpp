// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Positional reads through shared blocks and through one thread's read-ahead window give the
// bytes of the source, wherever the reads fall (across blocks, at and past the end), from a file
// or a buffer, on many threads at once.

#include "base/positionalread.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QtTest>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

QByteArray sourceBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 random(7);
    for (char &c : bytes)
        c = char(random());
    return bytes;
}

// Reads of up to maxRead bytes at random places, some past the end; each must match.
bool readsMatch(TPositionalSource &source, const QByteArray &bytes, int reads, qint64 maxRead, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray got(qsizetype(maxRead), Qt::Uninitialized);
    for (int i = 0; i < reads; ++i) {
        const qint64 position = qint64(random() % quint32(bytes.size() + 100));
        const qint64 n = qint64(random() % quint32(maxRead + 1));
        const qint64 expected = std::clamp<qint64>(bytes.size() - position, 0, n);
        if (source.ReadAt(position, got.data(), n) != expected
            || QByteArray(got.constData(), expected) != bytes.mid(position, expected))
            return false;
    }
    return true;
}

// Counts the reads that reach the source.
class CountingSource : public TPositionalSource
{
public:
    using TPositionalSource::TPositionalSource;
    qint64 ReadAt(qint64 position, char *data, qint64 n) override
    {
        ++reads;
        return TPositionalSource::ReadAt(position, data, n);
    }
    int reads = 0;
};

} // namespace

class TestPositionalRead : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sharedBlocksGiveTheSourceBytes_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("threads");
        QTest::addColumn<qint64>("maxRead");
        QTest::newRow("file, one thread") << true << 2 << 1 << qint64(3000);
        QTest::newRow("file, eight threads, few blocks") << true << 2 << 8 << qint64(3000);
        QTest::newRow("file, reads larger than a block") << true << 4 << 8 << qint64(9000);
        QTest::newRow("buffer, eight threads") << false << 3 << 8 << qint64(3000);
    }
    void sharedBlocksGiveTheSourceBytes()
    {
        QFETCH(bool, file);
        QFETCH(int, capacity);
        QFETCH(int, threads);
        QFETCH(qint64, maxRead);
        const QByteArray bytes = sourceBytes(100000 + 17);
        QTemporaryFile disk;
        QBuffer buffer;
        QIODevice *device = &buffer;
        if (file) {
            QVERIFY(disk.open());
            disk.write(bytes);
            disk.flush();
            device = &disk;
        } else {
            buffer.setData(bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
        }
        TPositionalSource source(*device);
        TSharedBlocks blocks(source, 4096, capacity);
        std::atomic<int> failures { 0 };
        std::vector<std::thread> readers;
        for (int t = 0; t < threads; ++t)
            readers.emplace_back([&, t] {
                if (!readsMatch(blocks, bytes, 2000, maxRead, unsigned(t + 1)))
                    ++failures;
            });
        for (std::thread &reader : readers)
            reader.join();
        QCOMPARE(failures.load(), 0);
    }

    // Files written folder by folder side by side are read in as many places at once: each block
    // is read once while there is a block for each place, however far apart the places lie.
    void sharedBlocksReadOnceFromSeveralPlaces_data()
    {
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("capacity");
        QTest::newRow("two places") << 2 << 3;
        QTest::newRow("three places") << 3 << 4;
        QTest::newRow("eight places, spare blocks") << 8 << 12;
    }
    void sharedBlocksReadOnceFromSeveralPlaces()
    {
        QFETCH(int, places);
        QFETCH(int, capacity);
        constexpr qint64 kBlock = 4096;
        constexpr qint64 kRead = 1000;
        constexpr qint64 kPlaceBlocks = 6; // how far each place moves
        const QByteArray bytes = sourceBytes(qsizetype(places * 2 * kPlaceBlocks * kBlock));
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        CountingSource source(buffer);
        TSharedBlocks blocks(source, kBlock, capacity);
        QByteArray got(kRead, Qt::Uninitialized);
        // Place p starts at block 2 * kPlaceBlocks * p; the places take turns, one read each.
        for (qint64 step = 0; step * kRead < kPlaceBlocks * kBlock - kRead; ++step)
            for (int p = 0; p < places; ++p) {
                const qint64 position = 2 * kPlaceBlocks * kBlock * p + step * kRead;
                QCOMPARE(blocks.ReadAt(position, got.data(), kRead), kRead);
                QCOMPARE(got, bytes.mid(position, kRead));
            }
        QCOMPARE(source.reads, int(places * kPlaceBlocks));
    }

    void readWindowGivesTheSourceBytes_data()
    {
        QTest::addColumn<qint64>("stride");
        QTest::newRow("headers close together: read ahead") << qint64(300);
        QTest::newRow("headers far apart: read each") << qint64(20000);
    }
    void readWindowGivesTheSourceBytes()
    {
        QFETCH(qint64, stride);
        const QByteArray bytes = sourceBytes(200000 + 5);
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TPositionalSource source(buffer);
        TReadWindow window(source, 64 * 1024);
        char header[32];
        // Forward through the source as a reader of items does, up to its very end.
        for (qint64 position = 0; position <= bytes.size(); position += stride) {
            const qint64 expected = std::min<qint64>(32, bytes.size() - position);
            QCOMPARE(window.ReadAt(position, header, 32), expected);
            QVERIFY(QByteArray(header, expected) == bytes.mid(position, expected));
        }
        // A range filled on purpose, then read piece by piece and past it.
        QVERIFY(window.Fill(bytes.size() - 1000, 5000));
        QVERIFY(readsMatch(window, bytes, 500, 3000, 3));
    }
};

QTEST_GUILESS_MAIN(TestPositionalRead)
#include "tst_positionalread.moc"
