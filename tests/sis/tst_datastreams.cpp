// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/checksum.h"
#include "base/error.h"
#include "sis/datastreams.h"
#include "sis/packageheader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

namespace {

// Builds small in-memory streams and checks the functions that compress, unpack, hash and search
// package bytes. Three helpers make the input: a zlib stream from the zlib library itself,
// repeatable sample bytes, and a 16-byte package header whose checksum can be made wrong. Most
// tests come in pairs, a function ending in _data that fills a table and one that Qt Test runs
// once for each row. Expected results come from zlib, QCryptographicHash or known offsets. Damage
// is expected as a QuillboxError, and some tests compare its exact message too.
QByteArray zlibCompress(const QByteArray &bytes)
{
    // compressBound gives the worst-case size, so compress cannot run out of room. It then sets
    // size to the bytes really used, and the resize below drops the rest, which would otherwise
    // count as bytes after the stream.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
        uLong(bytes.size()));
    out.resize(qsizetype(size));
    return out;
}

// In each run of 97 bytes the first 60 follow a repeating letter pattern and the other 37 are
// random, so the data compresses, but not to almost nothing. The fixed seed gives the same bytes
// on every call.
QByteArray sample(qsizetype size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(42);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 97 < 60 ? 'a' + i % 13 : random.bounded(256));
    return bytes;
}

// Bytes 4 to 7 stay zero, matching the 0 passed to UidChecksum as the second UID. A wrong checksum
// differs from the right one in a single bit.
QByteArray header(quint32 uid3, bool rightChecksum)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian<quint32>(kSISUid1, bytes.data());
    qToLittleEndian<quint32>(uid3, bytes.data() + 8);
    const quint32 checksum = UidChecksum(kSISUid1, 0, uid3);
    qToLittleEndian<quint32>(rightChecksum ? checksum : checksum ^ 1, bytes.data() + 12);
    return bytes;
}

} // namespace

class TestDataStreams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void inflateRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 100;
        QTest::newRow("several chunks") << 200000;
    }

    void inflateRoundTrip()
    {
        QFETCH(int, size);
        const QByteArray original = sample(size);
        QBuffer source;
        source.open(QIODevice::ReadWrite);
        // Six bytes come first so that both copies must work from the stream's current position.
        // The compressed data starts at 6, and the returned count must leave the prefix out.
        source.write("prefix");
        QBuffer raw;
        raw.setData(original);
        raw.open(QIODevice::ReadOnly);
        const qint64 compressed = DeflateCopy(raw, source);
        QCOMPARE(compressed, source.size() - 6);

        source.seek(6);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        QCOMPARE(InflateCopy(source, compressed, target, size, "x"), qint64(size));
        QCOMPARE(target.data(), original);
    }

    // A file's stored bytes are sound only when they are exactly the declared file: a zlib stream
    // that ends with the stored bytes and passes its check, the declared size, the entry's SHA-1.
    // Anything else is damage naming the entry, and no more than the declared size is written.
    void dataCheck_data()
    {
        QTest::addColumn<quint32>("algorithm");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<bool>("sound");
        const QByteArray bytes = sample(5000);
        const QByteArray sha1 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        const QByteArray good = zlibCompress(bytes);
        QTest::newRow("compressed") << 1u << good << qint64(5000) << sha1 << true;
        QTest::newRow("stored") << 0u << bytes << qint64(5000) << sha1 << true;
        QTest::newRow("no digest") << 1u << good << qint64(5000) << QByteArray() << true;
        // Cut to 19 bytes, the digest could not equal a full SHA-1, so this row passes only if a
        // digest of another length is ignored.
        QTest::newRow("digest not 20 bytes") << 1u << good << qint64(5000) << sha1.left(19) << true;
        QTest::newRow("empty file, no bytes")
            << 1u << QByteArray() << qint64(0) << QCryptographicHash::hash({}, QCryptographicHash::Sha1)
            << true;
        // The stream itself is intact and holds 5000 bytes, so only the declared size can reveal
        // these mismatches.
        QTest::newRow("declared smaller than data") << 1u << good << qint64(100) << QByteArray() << false;
        QTest::newRow("declared larger than data") << 1u << good << qint64(5001) << QByteArray() << false;
        QTest::newRow("declared huge") << 1u << good << (qint64(1) << 40) << QByteArray() << false;
        QByteArray corrupt = good;
        corrupt[10] = char(corrupt[10] ^ 0x55);
        corrupt[11] = char(corrupt[11] ^ 0x55);
        QTest::newRow("corrupt") << 1u << corrupt << qint64(5000) << QByteArray() << false;
        QByteArray adler = good;
        // A zlib stream ends with its Adler-32, so the compressed data still unpacks to all 5000
        // bytes and only the final check fails.
        adler[adler.size() - 1] = char(adler[adler.size() - 1] ^ 1);
        QTest::newRow("Adler-32 wrong") << 1u << adler << qint64(5000) << QByteArray() << false;
        QTest::newRow("bytes after the stream") << 1u << good + "xy" << qint64(5000) << QByteArray() << false;
        QTest::newRow("truncated") << 1u << good.left(good.size() / 2) << qint64(5000) << QByteArray()
                                   << false;
        // The letter x is 0x78, a usual first byte of a zlib stream, but 0x7878 is no multiple of
        // 31, so the zlib header check refuses it.
        QTest::newRow("not zlib") << 1u << QByteArray(300, 'x') << qint64(5000) << QByteArray() << false;
        QByteArray flipped = bytes;
        // The size stays 5000, so only the SHA-1 can tell. The compressed row packs the changed
        // bytes afresh, with an Adler-32 that fits them.
        flipped[4000] = char(flipped[4000] ^ 0x20);
        QTest::newRow("stored, wrong digest") << 0u << flipped << qint64(5000) << sha1 << false;
        QTest::newRow("compressed, wrong digest")
            << 1u << zlibCompress(flipped) << qint64(5000) << sha1 << false;
        QTest::newRow("stored, shorter than declared")
            << 0u << bytes << qint64(5001) << QByteArray() << false;
        QTest::newRow("stored, longer than declared") << 0u << bytes << qint64(4999) << QByteArray() << false;
        QTest::newRow("unknown algorithm") << 2u << bytes << qint64(5000) << QByteArray() << false;
    }

    void dataCheck()
    {
        QFETCH(quint32, algorithm);
        QFETCH(QByteArray, stored);
        QFETCH(qint64, declared);
        QFETCH(QByteArray, digest);
        QFETCH(bool, sound);
        QBuffer source;
        source.setData(stored);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        QString error;
        try {
            // Built inside the try, so an error from the constructor counts the same as one from
            // the copy.
            TDataCheck check(algorithm, quint64(declared), digest, &target, "game.exe");
            CheckedCopy(source, stored.size(), check);
        } catch (const QuillboxError &e) {
            error = e.message();
        }
        if (sound) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(target.size(), declared);
        } else {
            QCOMPARE(error, QStringLiteral("The data of game.exe is damaged"));
            // Some damage shows only at the end of the data, so bytes may already have been
            // written when the error comes.
            QVERIFY(target.size() <= declared);
        }
    }

    void storedCopyRefusesShortSource()
    {
        QBuffer source;
        source.setData("abc");
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, StoredCopy(source, 10, target, "a"));
    }

    void sha1OfWholeStream()
    {
        const QByteArray bytes = sample(100000);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        // The hash must cover all 100000 bytes although the stream stands at 500.
        stream.seek(500);
        QCOMPARE(Sha1OfStream(stream), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    }

    void findPackageHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("expected");
        // A header counts only with more bytes after its 16, so rows that expect a match end with
        // this filler.
        const QByteArray tail(20, 'z');
        QTest::newRow("at start") << header(5, true) + tail << qint64(0) << qint64(0);
        QTest::newRow("at odd offset")
            << QByteArray(7, 'x') + header(5, true) + tail << qint64(0) << qint64(7);
        QTest::newRow("wrong checksum skipped")
            << header(5, false) + header(6, true) + tail << qint64(0) << qint64(16);
        // The second header lies at 16 + 3 = 19. The result is counted from the start of the
        // stream, not from the search position.
        QTest::newRow("search from later")
            << header(5, true) + QByteArray(3, 'x') + header(6, true) + tail << qint64(1) << qint64(19);
        QTest::newRow("negative from") << header(5, true) + tail << qint64(-4) << qint64(0);
        QTest::newRow("none") << QByteArray(100, 'x') << qint64(0) << qint64(-1);
        QTest::newRow("needs more than 16 bytes behind") << header(5, true) << qint64(0) << qint64(-1);
        // The header starts two bytes before the 32 KiB mark, so a search reading blocks of that
        // size finds 2 of its bytes in one block and 14 in the next.
        QTest::newRow("across a window")
            << QByteArray(32 * 1024 - 2, 'x') + header(9, true) + tail << qint64(0) << qint64(32 * 1024 - 2);
    }

    void findPackageHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, from);
        QFETCH(qint64, expected);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        QCOMPARE(FindPackageHeader(stream, from), expected);
    }

    void encryptedPackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected"); // 1 encrypted, 0 not, -1 read error
        // The length is given because the bytes include a zero, where a plain C string would end.
        QTest::newRow("encrypted") << QByteArray("\x01\x11\x20\x00", 4) << 1;
        QTest::newRow("package") << header(1, true) << 0;
        QTest::newRow("too short") << QByteArray("\x01\x11", 2) << -1;
    }

    void encryptedPackage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        if (expected < 0) {
            try {
                IsEncryptedPackage(stream);
                // QFAIL returns from the test and throws nothing, so the catch below cannot hide
                // it.
                QFAIL("no error");
            } catch (const QuillboxError &error) {
                QCOMPARE(error.message(), QStringLiteral("Stream read error"));
            }
            return;
        }
        QCOMPARE(IsEncryptedPackage(stream), expected == 1);
    }
};

QTEST_GUILESS_MAIN(TestDataStreams)
#include "tst_datastreams.moc"
