// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Resource files: the header checks, the index and its bit array, UID3 edits, and the real files.

#include "base/checksum.h"
#include "base/error.h"
#include "base/stream.h"
#include "formats/resourcefile.h"
#include "support/corpus.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

// A resource file with the given resource sizes; every odd resource is marked compressed.
QByteArray makeResourceFile(const QList<int> &sizes, quint32 uid3 = 0x10203040)
{
    // Layout: 16 bytes of UIDs and checksum, one byte, one 16-bit word, the bit array, the
    // resources, the index, and the offset of the index. Sizes { 3, 4 } put the bit array at 19,
    // resources at 20 and 23, the index at 27 and its offset at 31, 33 bytes in all.
    QByteArray bytes;
    le::append<quint32>(bytes, TResourceFile::kUid1);
    le::append<quint32>(bytes, 0);
    le::append<quint32>(bytes, uid3);
    le::append<quint32>(bytes, UidChecksum(TResourceFile::kUid1, 0, uid3));
    bytes.append(char(0));
    le::append<quint16>(bytes, 0);
    // Rounds up to whole bytes: 8 resources give 15 / 8 = 1, and 9 give 16 / 8 = 2.
    QByteArray bits((sizes.size() + 7) / 8, 0);
    // Counting starts at 0, so the marked resources are 1, 3, 5 and so on. Resource 9 sets bit 1
    // of byte 1.
    for (int i = 1; i < sizes.size(); i += 2)
        bits[i / 8] = char(bits[i / 8] | (1 << (i % 8)));
    bytes.append(bits);
    QList<quint16> offsets;
    for (int size : sizes) {
        // The offset is taken before the data is appended. The list has then already grown by one,
        // so resource 0 is filled with 0x41, resource 1 with 0x42, as listsResources() expects.
        offsets.append(quint16(bytes.size()));
        bytes.append(QByteArray(size, char(0x40 + offsets.size())));
    }
    // Must be read before the offsets are appended: it marks both the start of the index and the
    // end of the last resource. Offsets are 16 bits wide, so the sizes passed in have to stay
    // small.
    const quint16 index = quint16(bytes.size());
    for (quint16 offset : offsets)
        le::append<quint16>(bytes, offset);
    le::append<quint16>(bytes, index);
    return bytes;
}

// Returns an empty string on success. Each resource is read as well as the index, so that damage
// which only shows up when data is fetched is reported too. An exception of another type is not
// caught and fails the test. The parameter is a copy because QBuffer needs an array it may modify.
QString loadError(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TResourceFile file;
    try {
        file.LoadFromStream(buffer);
        for (int i = 0; i < file.Count(); ++i)
            file.ResourceData(i);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestRsc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsResources_data();
    void listsResources();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void setUid3RewritesOnlyTheUidBytes();
    void realFiles();
    void damagedFilesFailCleanly();
};

void TestRsc::listsResources_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("bitArrayLength");
    QTest::newRow("one resource") << QList<int> { 5 } << 1;
    QTest::newRow("eight resources fill one byte") << QList<int> { 1, 2, 3, 4, 5, 6, 7, 8 } << 1;
    QTest::newRow("nine resources need two bytes") << QList<int> { 3, 1, 4, 1, 5, 9, 2, 6, 5 } << 2;
    // Offsets are 20, 24 and 24. Two equal offsets in a row are valid and mean a resource of
    // length 0.
    QTest::newRow("empty resource in the middle") << QList<int> { 4, 0, 4 } << 1;
}

void TestRsc::listsResources()
{
    QFETCH(QList<int>, sizes);
    QFETCH(int, bitArrayLength);
    QByteArray bytes = makeResourceFile(sizes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TResourceFile file;
    file.LoadFromStream(buffer);

    QCOMPARE(file.UID3(), 0x10203040u);
    QCOMPARE(file.BitArrayLength(), bitArrayLength);
    // The index offset in the last two bytes is not itself an entry.
    QCOMPARE(file.Count(), sizes.size());
    // The first resource follows the 19 fixed bytes and the bit array: at 20 with one byte of
    // bits, at 21 with two.
    QCOMPARE(int(file.Entry(0).Offset), 19 + bitArrayLength);
    for (int i = 0; i < sizes.size(); ++i) {
        // The file stores no lengths. They have to come from the distance to the next offset or,
        // for the last resource, to the start of the index.
        QCOMPARE(int(file.Entry(i).Length), sizes[i]);
        QCOMPARE(file.Entry(i).CompressedUnicode, i % 2 == 1);
        QCOMPARE(file.ResourceData(i), QByteArray(sizes[i], char(0x41 + i)));
    }
}

void TestRsc::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // This file has 33 bytes, with resources at 20 and 23, the index at 27 and the index offset at
    // 31. Each case below spoils one property of a copy.
    const QByteArray good = makeResourceFile({ 3, 4 });

    QByteArray wrongUid1 = good;
    qToLittleEndian<quint32>(0x101F4A6C, wrongUid1.data());
    // The checksum is made to fit the new first word, so that only the check of that word can
    // refuse the file.
    qToLittleEndian<quint32>(UidChecksum(0x101F4A6C, 0, 0x10203040), wrongUid1.data() + 12);
    QTest::newRow("first word is not the resource UID, checksum right") << wrongUid1;

    QByteArray badChecksum = good;
    badChecksum[12] = char(badChecksum[12] ^ 1);
    QTest::newRow("checksum does not match") << badChecksum;

    // Keeps the UIDs and their checksum intact but ends inside the 19 fixed bytes.
    QTest::newRow("shorter than the header") << good.left(17);

    QByteArray indexPastEnd = good;
    // One past the limit: 33 - 3 = 30, where size - 4 is 29. An index there would have no room for
    // one entry and the closing offset.
    qToLittleEndian<quint16>(quint16(good.size() - 3), indexPastEnd.data() + good.size() - 2);
    QTest::newRow("index offset beyond size - 4") << indexPastEnd;

    QByteArray firstOffsetWrong = good;
    const int index = qFromLittleEndian<quint16>(good.constData() + good.size() - 2);
    // The first index entry says 21 where the bit array ends at 20.
    qToLittleEndian<quint16>(21, firstOffsetWrong.data() + index);
    QTest::newRow("first resource not right after the bit array") << firstOffsetWrong;

    QByteArray offsetBeyondIndex = good;
    // Only the second entry is spoiled. The first one still points right after the bit array, so
    // the check on it passes.
    qToLittleEndian<quint16>(0xFFF0, offsetBeyondIndex.data() + index + 2);
    QTest::newRow("resource offset beyond the index") << offsetBeyondIndex;
}

void TestRsc::refusesBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(loadError(bytes), kResourceFileMessage);
}

void TestRsc::setUid3RewritesOnlyTheUidBytes()
{
    const QByteArray original = makeResourceFile({ 7, 2, 9 });
    QByteArray bytes = original;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    TResourceFile file;
    file.LoadFromStream(buffer);

    // Setting the value the file already has must leave every byte as it was, checksum included.
    file.SetUID3(0x10203040);
    QCOMPARE(bytes, original);

    file.SetUID3(0xE1234567);
    QCOMPARE(bytes.mid(16), original.mid(16));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 8), 0xE1234567u);
    // A file built from scratch with the new UID3 supplies the expected first 16 bytes, which
    // covers the recomputed checksum as well.
    QCOMPARE(bytes.left(16), makeResourceFile({ 7, 2, 9 }, 0xE1234567).left(16));

    TResourceFile reread;
    reread.LoadFromStream(buffer);
    QCOMPARE(reread.UID3(), 0xE1234567u);
}

void TestRsc::realFiles()
{
    REQUIRE_CORPUS();
    // Every file of the new format loads and lists; the old format without UIDs and the platform's
    // deliberately broken test files are refused with the format's message. Three broken test
    // files spoil only the text inside resources, which is never decoded: their containers are
    // sound, so they load.
    const QStringList soundContainers = {
        QStringLiteral("corrupt_EPOSLMGLOBALCATEGORIES.R06"),
        QStringLiteral("TRSC_Inv4.RSC"),
        QStringLiteral("TRscComprU_Inv14.RSC"),
    };
    int loaded = 0, refused = 0;
    QDirIterator it(CorpusPath("rsc"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile input(path);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        // The size is tested first, because reading the word needs four bytes. A shorter file
        // counts as not being of the new format.
        const bool newFormat
            = bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.constData()) == TResourceFile::kUid1;
        // Corpus names keep the original folders before the last "__".
        const QString name = it.fileName().mid(it.fileName().lastIndexOf(QLatin1String("__")) + 2);
        // "Corrupt" is matched in any case, "Inv" only as written.
        const bool broken = (name.contains(QLatin1String("Corrupt"), Qt::CaseInsensitive)
                                || name.contains(QLatin1String("Inv")))
            && !soundContainers.contains(name);
        const QString error = loadError(bytes);
        if (!newFormat || broken) {
            QVERIFY2(error == kResourceFileMessage, qPrintable(name));
            ++refused;
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(name + QLatin1String(": ") + error));
            // A UID3 edit and its undo give the file back.
            QByteArray edited = bytes;
            QBuffer buffer(&edited);
            buffer.open(QIODevice::ReadWrite);
            TResourceFile file;
            file.LoadFromStream(buffer);
            const quint32 uid3 = file.UID3();
            // Flipping four bits gives a different UID3 whatever the old one was, for example
            // 0x10203040 becomes 0x10D03040.
            file.SetUID3(uid3 ^ 0x00F00000);
            QCOMPARE(edited.mid(16), bytes.mid(16));
            file.SetUID3(uid3);
            QCOMPARE(edited, bytes);
            ++loaded;
        }
    }
    QVERIFY(loaded > 100);
    // An exact count, so adding or removing a refused file in the corpus means changing it. The
    // loaded files only have a lower bound.
    QCOMPARE(refused, 9);
}

void TestRsc::damagedFilesFailCleanly()
{
    const QByteArray good = makeResourceFile({ 3, 1, 4, 1, 5, 9, 2, 6, 5 });
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    QRandomGenerator random(99);
    for (int round = 0; round < 2000; ++round) {
        // The upper bound is exclusive, hence the + 1: lengths run from 0 to the full 77 bytes.
        QByteArray bytes = good.left(int(random.bounded(good.size() + 1)));
        // Overwrites up to two bytes. The empty case has to stop the loop, since there is no index
        // to pick.
        for (int n = int(random.bounded(3)); n > 0 && !bytes.isEmpty(); --n)
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        const QString error = loadError(bytes);
        // Damage may go unnoticed, break the format or cut a read short. Any other message fails.
        QVERIFY(error.isEmpty() || error == kResourceFileMessage || error == kReadErrorMessage);
    }
}

CORPUS_TEST_GUILESS_MAIN(TestRsc)
#include "tst_rsc.moc"
