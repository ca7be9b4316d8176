// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/checksum.h"
#include "base/error.h"
#include "e32/e32image.h"
#include "support/corpus.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

namespace {

// A file that cannot be opened gives an empty array, so callers have to notice that themselves.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Does no bounds check: four bytes must exist from the offset onwards.
quint32 wordAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The header CRC as the image format defines it, computed independently of the code under test.
quint32 expectedCrc(QByteArray bytes)
{
    // The CRC field at offset 20 lies inside the range summed, so it is replaced by a fixed value
    // first. The array was passed by value, so the caller's bytes keep their stored CRC.
    qToLittleEndian<quint32>(0xC90FDAA2, bytes.data() + 20);
    // zlib inverts both the start value and the result. Starting from all ones gives an inner
    // register of zero, and the outer inversion undoes the final one. The sum covers the 156
    // header bytes only.
    return ~quint32(crc32(0xFFFFFFFFUL, reinterpret_cast<const Bytef *>(bytes.constData()), 156));
}

// Symbian 9 images use header format V (top byte of the flags 0x12); the corpus also holds
// pre-Symbian-9 images, whose CRC rules differ.
bool isVersionHeader(const QByteArray &bytes)
{
    return (wordAt(bytes, 44) >> 24) == 0x12;
}

// A minimal uncompressed image: header, then a recognisable body.
QByteArray makeImage(qsizetype size, quint32 uid1 = kE32ExeUid1)
{
    // The size must be at least 144, since the last header word written is at offset 140. The UID
    // checksum at 12 and the CRC at 20 stay zero, and recognition has to accept that.
    QByteArray bytes(size, '\0');
    qToLittleEndian<quint32>(uid1, bytes.data());
    qToLittleEndian<quint32>(0x100039CE, bytes.data() + 4);
    qToLittleEndian<quint32>(0xE1234567, bytes.data() + 8);
    memcpy(bytes.data() + 16, "EPOC", 4);
    qToLittleEndian<quint32>(0x12000000, bytes.data() + 44);
    qToLittleEndian<quint32>(0xAABBCCDD, bytes.data() + 140);
    // The multiplier makes neighbouring bytes differ, so shifted or overwritten body data shows up
    // in a comparison. The pattern repeats after 256 bytes.
    for (qsizetype i = 156; i < size; ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

} // namespace

class TestE32Image : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void corpusImages_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QFile manifest(CorpusPath("MANIFEST.tsv"));
        QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
        int rows = 0;
        while (!manifest.atEnd()) {
            const QStringList columns = QString::fromUtf8(manifest.readLine()).split(u'\t');
            if (columns.size() < 8 || !columns[0].startsWith(u"e32/"))
                continue;
            if (!QFile::exists(CorpusPath(columns[0])))
                continue;
            QTest::newRow(qPrintable(columns[0].section(u'/', -1))) << columns[0] << columns[7];
            ++rows;
        }
        QVERIFY(rows > 100);
    }

    // Every image loads with the UID3 and capabilities other tools saw, and an update that
    // changes nothing leaves a Symbian 9 image byte for byte as it was.
    void corpusImages()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QFETCH(QString, description);
        const QByteArray original = readFile(CorpusPath(path));
        QBuffer buffer;
        buffer.setData(original);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        QVERIFY(IsE32Image(buffer));

        E32ImageInfo info;
        info.LoadFromStream(buffer);
        const auto uid3 = QRegularExpression("uid3=0x([0-9A-Fa-f]{8})").match(description);
        if (uid3.hasMatch())
            QCOMPARE(info.UID3(), uid3.captured(1).toUInt(nullptr, 16));
        if (!isVersionHeader(original))
            return;
        const auto caps = QRegularExpression("caps=0x([0-9A-Fa-f]+)").match(description);
        if (caps.hasMatch())
            QCOMPARE(info.SecurityInfo().Capabilities(), caps.captured(1).toUInt(nullptr, 16));
        QCOMPARE(info.HeaderCrc(), wordAt(original, 20));

        info.UpdateImage(buffer);
        QCOMPARE(buffer.data(), original);
    }

    void setUid3RepairsBothChecksums_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("uncompressed") << "e32/IlSocio__Symbian-RomPatcherPlus/"
                                         "RomPatcherPlusGUI__sis__For Advanced Users__domainsrv.exe";
        QTest::newRow("deflate") << "e32/JigokuMaster__Symbian-TLS-Patch/bin__ARM-UIQ3__ssl.dll";
        QTest::newRow("byte pair") << "e32/Allstar12345__Easy-Stopwatch-Symbian/HSWidgetPlugin0x2006c2f0.dll";
    }

    void setUid3RepairsBothChecksums()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        const QByteArray original = readFile(CorpusPath(path));
        QVERIFY(!original.isEmpty());
        QBuffer buffer;
        buffer.setData(original);
        QVERIFY(buffer.open(QIODevice::ReadWrite));

        E32ImageInfo info;
        info.LoadFromStream(buffer);
        info.SetUID3(0xE0001234);
        info.SecurityInfo().SetSecureID(0xE0001234);
        info.SecurityInfo().SetCapabilities(0x000FFFFF);
        info.UpdateImage(buffer);
        const QByteArray once = buffer.data();

        QCOMPARE(wordAt(once, 8), 0xE0001234u);
        QCOMPARE(wordAt(once, 12), UidChecksum(wordAt(once, 0), wordAt(once, 4), 0xE0001234u));
        QCOMPARE(wordAt(once, 20), expectedCrc(once));
        QCOMPARE(info.HeaderCrc(), wordAt(once, 20));
        QCOMPARE(wordAt(once, 128), 0xE0001234u);
        QCOMPARE(wordAt(once, 136), 0x000FFFFFu);
        // The high capability word, the rest of the header and the body stay as they were.
        QCOMPARE(once.mid(140), original.mid(140));
        QCOMPARE(once.mid(24, 104), original.mid(24, 104));

        info.UpdateImage(buffer);
        QCOMPARE(buffer.data(), once);
    }

    void sameUid3ChangesNothing()
    {
        QBuffer buffer;
        buffer.setData(makeImage(300));
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        E32ImageInfo info;
        info.LoadFromStream(buffer);
        // makeImage leaves the stored checksum at zero instead of computing it, so a needless
        // recalculation for an unchanged UID3 becomes visible.
        const quint32 checksum = info.UIDChecksum();
        info.SetUID3(info.UID3());
        QCOMPARE(info.UIDChecksum(), checksum);
        info.SetUID3(0x12345678);
        QCOMPARE(info.UIDChecksum(), UidChecksum(kE32ExeUid1, 0x100039CE, 0x12345678));
    }

    void recognition_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("image");
        // 157 bytes are the header plus one byte of body, the smallest size accepted; the row of
        // exactly 156 bytes is refused.
        QTest::newRow("exe of 157 bytes") << makeImage(157) << true;
        QTest::newRow("dll") << makeImage(400, kE32DllUid1) << true;
        QTest::newRow("exactly the header size") << makeImage(156) << false;
        QTest::newRow("file store uid") << makeImage(400, 0x10000037) << false;
        QByteArray noSignature = makeImage(400);
        noSignature[16] = 'X';
        QTest::newRow("no EPOC signature") << noSignature << false;
        QTest::newRow("text") << QByteArray(500, 'a') << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void recognition()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, image);
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        QCOMPARE(IsE32Image(buffer), image);
        if (image)
            return;
        E32ImageInfo info;
        try {
            // Loading and updating each have to refuse the bytes on their own. UpdateImage is
            // called even though the load failed, so it cannot rely on an earlier check.
            info.LoadFromStream(buffer);
            QFAIL("a non-image was loaded");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid E32 Image header"));
        }
        try {
            info.UpdateImage(buffer);
            QFAIL("a non-image was updated");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid E32 Image header"));
        }
        // Neither refused call may have written anything.
        QCOMPARE(buffer.data(), bytes);
    }

    void readOnlyStreamFailsToUpdate()
    {
        const QByteArray bytes = makeImage(300);
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        E32ImageInfo info;
        info.LoadFromStream(buffer);
        // Loading needs only read access, so the failure has to come from the write, and as an
        // error instead of a silent loss.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, info.UpdateImage(buffer));
        QCOMPARE(buffer.data(), bytes);
    }

    void timeStampDisplay()
    {
        // 62,168,259,600 seconds after 0 AD is the display's 1970-01-01 00:00.
        const qint64 stamp = (62168259600LL + 86400LL * 365) * 1000000LL + 999999;
        // The stamp counts microseconds. 365 days after the start of 1970 is 1971-01-01, and the
        // extra 999999 microseconds must be cut off, not rounded up to the next second.
        QCOMPARE(E32TimeStampToDateTime(stamp).toUTC(),
            QDateTime(QDate(1971, 1, 1), QTime(0, 0), QTimeZone::utc()));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestE32Image)
#include "tst_e32image.moc"
