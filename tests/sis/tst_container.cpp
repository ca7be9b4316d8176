// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/checksum.h"
#include "base/error.h"
#include "sis/contents.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"
#include "support/faildevice.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Reads four bytes as little-endian on any host. Nothing checks the range, so offset + 4 must not
// exceed bytes.size().
quint32 wordAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Equal arguments must give equal bytes: several tests call this again to build the package they
// expect a save to produce, so nothing random or time-dependent belongs here.
sisbuild::Controller sample(const QString &name = QStringLiteral("Game"), quint32 uid = 0xE0001000)
{
    sisbuild::Controller c;
    c.uid = uid;
    c.names = { name };
    c.data.push_back({ QByteArray(3000, 'x'), true });
    sisbuild::File file;
    file.target = QStringLiteral("!:\\sys\\bin\\game.exe");
    c.block.files.push_back(file);
    return c;
}

// A package opened as the main window opens it: a working copy and an empty second stream.
using WorkingCopy = TestWorkingCopy;

} // namespace

// Each test feeds bytes from the sisbuild builder to TSISFile or TNGageFile, then checks either
// the failure message or the saved bytes. MessageOf gives an empty string when the call succeeds,
// so a row with an empty message is a row that must open.
class TestContainer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every row of the failure table, with its exact message.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Each row damages its own copy. QByteArray detaches on data(), so patching a copy leaves
        // this one intact for the rows that follow.
        const QByteArray good = sisbuild::Package(sample());
        QTest::newRow("shorter than 3 bytes") << QByteArray("\x7a\x1a", 2) << "Stream read error";
        // Only the first three bytes change and mid(3) keeps the rest, so the file has its full
        // length and is refused for its first word alone.
        QTest::newRow("encrypted") << QByteArray("\x01\x11\x20") + good.mid(3)
                                   << "Encrypted packages are not supported";
        QTest::newRow("short header") << good.left(10) << "Stream read error";
        QByteArray legacy = good;
        qToLittleEndian<quint32>(0x10000419, legacy.data());
        QTest::newRow("not a Symbian 9 package") << legacy << "SIS package is not supported";
        QTest::newRow("data cut short") << good.chopped(40) << "Incorrect stream position";
        QTest::newRow("no contents field")
            << good.left(16) + QByteArray(32, '\x05') << "An error occured while reading data";
        // The size is the 64-bit value at offsets 36 to 43, because this package has no checksum
        // fields and Compressed starts at 24. A claim of 2^60 bytes has to end in a message, not
        // in an attempt to allocate that much.
        QByteArray absurd = good;
        // Declared controller size (after Contents type, length, Compressed type, length, algorithm).
        qToLittleEndian<quint64>(quint64(1) << 60, absurd.data() + 16 + 8 + 8 + 4);
        QTest::newRow("absurd controller size") << absurd << "An error occured while reading data";
        QByteArray longContents = good;
        // Offset 20 is the length word of Contents, straight after its type word at 16.
        qToLittleEndian<quint32>(0x7FFFFFF0, longContents.data() + 20);
        // Only the parts count: with them intact the package opens.
        QTest::newRow("contents length beyond the file") << longContents << QString();
        const QByteArray header = good.left(16);
        QTest::newRow("no controller")
            << header + sisbuild::Field(12, sisbuild::Field(30, sisbuild::Array(31, {})))
            << "An error occured while reading data";
        // The explicit length 4 matters: without it the literal would end at its first zero byte
        // and the search would look for the single byte 0x1e. Word 30 is the type of the Data
        // field, the same one the row above builds by hand.
        const qsizetype dataAt = good.lastIndexOf(QByteArray("\x1e\0\0\0", 4));
        QByteArray noData = good.left(dataAt);
        // The 16-byte header plus the type and length of Contents make 24 bytes. Correcting the
        // length leaves the absent data field as the only damage in this row.
        qToLittleEndian<quint32>(quint32(noData.size() - 24), noData.data() + 20);
        QTest::newRow("no data field") << noData << "Incorrect stream position";
        QByteArray shortStub = sisbuild::Stub(sample());
        shortStub.chop(8);
        QTest::newRow("stub cut short") << shortStub << "An error occured while reading data";
    }

    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        TSISFile package;
        QCOMPARE(MessageOf([&] { package.LoadFromStream(stream, 0); }), message);
    }

    // Opening reads the controller and the data index, never the bytes of the files.
    void openingSkipsFileBytes()
    {
        // Counts the bytes that are really delivered, so the test can tell reading a file's bytes
        // from seeking past them.
        class CountingBuffer : public QBuffer
        {
        public:
            qint64 read = 0;

        protected:
            qint64 readData(char *data, qint64 maxSize) override
            {
                const qint64 got = QBuffer::readData(data, maxSize);
                // QBuffer::readData can return -1, which must not lower the total.
                read += std::max<qint64>(got, 0);
                return got;
            }
        };
        sisbuild::Controller c = sample();
        // The unit and the file entry from sample() go, so that the count of 40 checked below
        // comes from the loop alone.
        c.data.clear();
        c.block.files.clear();
        for (int i = 0; i < 40; ++i) {
            QByteArray bytes(256 * 1024, '\0');
            // Adding i shifts the pattern, so no two of the 40 files are equal; the first byte of
            // file i is i itself.
            for (qsizetype j = 0; j < bytes.size(); ++j)
                bytes[j] = char((j * 7919 + i) % 251);
            c.data.push_back({ bytes, false });
            sisbuild::File f;
            f.target = QStringLiteral("!:\\data\\%1.bin").arg(i);
            f.fileIndex = quint32(i);
            c.block.files.push_back(f);
        }
        CountingBuffer stream;
        stream.setData(sisbuild::Package(c));
        // Without Unbuffered, QIODevice would read ahead into its own buffer and the count would
        // include bytes the loader did not ask for.
        stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        TSISFile package;
        package.LoadFromStream(stream, 0);
        QCOMPARE(package.Contents().Data().Unit(0).Count(), 40);
        // The files hold 40 * 256 KiB = 10 MiB and the limit is 16 KiB, so reading even one of
        // them whole would fail here.
        QVERIFY2(stream.read < 16 * 1024, qPrintable(QString::number(stream.read)));
    }

    // Damaged packages open, extract and save, or fail with a message; nothing else.
    void mutatedPackagesFailCleanly()
    {
        sisbuild::Controller c = sample();
        c.data.push_back({ QByteArray(500, 'y'), false });
        sisbuild::File second;
        second.target = QStringLiteral("!:\\data\\second.txt");
        second.fileIndex = 1;
        c.block.files.push_back(second);
        sisbuild::Controller inner = sample("Inner", 0xE0005000);
        c.block.embedded.push_back(inner);
        // In a deflated controller a changed byte mostly spoils the compressed stream. The stored
        // variant lets the same damage reach the code that parses the fields.
        sisbuild::Options stored;
        stored.compressController = false;
        const QList<QByteArray> originals
            = { sisbuild::Package(c), sisbuild::Package(c, stored), sisbuild::Stub(c) };
        // The fixed seed repeats the same damage on each run, so a failing round can be
        // reproduced.
        QRandomGenerator random(1234);
        int failed = 0;
        for (int round = 0; round < 600; ++round) {
            // The three originals take turns, which gives each of them 200 of the 600 rounds.
            QByteArray bytes = originals[round % originals.size()];
            const int flips = 1 + random.bounded(4);
            for (int i = 0; i < flips; ++i) {
                const qsizetype at = random.bounded(int(bytes.size()));
                // About a quarter of the changes write 0xFF, which turns length and count words
                // into very large values more often than random bytes would.
                bytes[at] = random.bounded(4) == 0 ? char(0xFF) : char(random.bounded(256));
            }
            if (random.bounded(5) == 0)
                bytes.truncate(random.bounded(int(bytes.size())));
            // Both buffers are declared before the package that works on them, so they are
            // destroyed after it.
            QBuffer a, b;
            a.setData(bytes);
            a.open(QIODevice::ReadWrite);
            b.open(QIODevice::ReadWrite);
            // The chosen folder is not created here. It is named inside an outer folder so that a
            // file escaping from it by one level would be seen beside it.
            QTemporaryDir outer;
            const QString folder = outer.filePath("chosen");
            try {
                TSISFile package;
                package.LoadWorkingCopy(&a, &b);
                TSISDataExtractStruct settings;
                settings.path = folder;
                settings.Subfolders = true;
                package.Contents().ExtractPackage(settings);
                QBuffer out;
                out.open(QIODevice::ReadWrite);
                package.SaveToStream(out);
            } catch (const QuillboxError &error) {
                // Only QuillboxError is caught. Another exception type leaves the test function
                // and counts as a failure of the test.
                QVERIFY(!error.message().isEmpty());
                ++failed;
            }
            // Nothing lands outside the chosen folder, whatever the damage.
            const QStringList beside = QDir(outer.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
            // The outer folder stays empty when the package is refused before extraction begins.
            QVERIFY(beside.isEmpty() || beside == QStringList { "chosen" });
        }
        // Both results must be common. With nearly 600 failures the damage would hardly get past
        // opening, and with very few it would hardly touch anything that matters.
        QVERIFY(failed > 50 && failed < 550);
    }

    // A file that cannot be opened leaves the open package as it was.
    void failedLoadKeepsPackage()
    {
        WorkingCopy copy(sisbuild::Package(sample("Kept", 0xE0003000)));
        QBuffer damaged;
        // Cutting 40 bytes is the damage of the "data cut short" row, so loading fails on the data
        // and not on the first words of the file.
        damaged.setData(sisbuild::Package(sample("Other", 0xE0004000)).chopped(40));
        damaged.open(QIODevice::ReadOnly);
        QVERIFY(!MessageOf([&] { copy.package.LoadFromStream(damaged, 0); }).isEmpty());
        QCOMPARE(copy.package.UID3(), 0xE0003000u);
        QCOMPARE(copy.package.Contents().Controller().PackageName(), QStringLiteral("Kept"));
        // The package must still point at its own stream: damaged is a local buffer and is gone
        // when the test ends.
        QCOMPARE(copy.package.Contents().SourceStream(), &copy.a);
        // Saving has to read the file bytes from the old stream again, so this shows that more
        // than the model in memory survived.
        QCOMPARE(WorkingCopy(copy.saved()).package.UID3(), 0xE0003000u);
    }

    // Only the checksum and UID3 follow the package; a wrong checksum is no reason to refuse.
    void headerOnSave()
    {
        sisbuild::Options options;
        options.wrongUidChecksum = true;
        // An unusual second word shows that a save copies it from the file and does not put in a
        // fixed value.
        options.uid2 = 0x12345678;
        WorkingCopy copy(sisbuild::Package(sample(), options));
        QCOMPARE(copy.package.UID3(), 0xE0001000u);
        copy.package.Contents().Controller().Info.SetUID(0xE0002000);
        const QByteArray saved = copy.saved();
        QCOMPARE(wordAt(saved, 0), 0x10201A7Au);
        QCOMPARE(wordAt(saved, 4), 0x12345678u);
        QCOMPARE(wordAt(saved, 8), 0xE0002000u);
        // The checksum covers all three words before it, so it has to be computed after the new
        // UID3 is in place.
        QCOMPARE(wordAt(saved, 12), UidChecksum(0x10201A7A, 0x12345678, 0xE0002000));
    }

    // Saving writes both checksum fields, recomputed whatever was read, and keeps the controller's
    // compression as read.
    void contentsOnSave_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("checksums");
        QTest::newRow("deflated, checksum fields") << true << true;
        QTest::newRow("stored controller") << false << false;
    }

    void contentsOnSave()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, checksums);
        sisbuild::Options options;
        options.compressController = compressed;
        options.checksumFields = checksums;
        WorkingCopy copy(sisbuild::Package(sample(), options));
        // The flag tells what the file contained, so it is false for the stored row until the
        // package has been saved and reopened.
        QCOMPARE(copy.package.Contents().ControllerChecksum.present, checksums);
        const QByteArray saved = copy.saved();
        sisbuild::Options computed;
        computed.compressController = compressed;
        computed.computedChecksums = true;
        // Contents starts at 16 and its type and length take 8 bytes, so the first checksum field
        // is at 24. Each checksum field takes 12 bytes, which puts the second at 36 and Compressed
        // at 48; its length is at 52 and its algorithm at 56.
        QCOMPARE(wordAt(saved, 24), 34u);
        QCOMPARE(wordAt(saved, 36), 35u);
        QCOMPARE(wordAt(saved, 48), 3u);
        QCOMPARE(wordAt(saved, 56), compressed ? 1u : 0u);
        // Comparing whole files also covers the padding, the lengths and the deflated controller
        // bytes, not just the words picked out above.
        QCOMPARE(saved, sisbuild::Package(sample(), computed));
        WorkingCopy reopened(saved);
        QVERIFY(reopened.package.Contents().ControllerChecksum.present);
        QVERIFY(reopened.package.Contents().DataChecksum.present);
        // Saving a saved package again must change nothing.
        QCOMPARE(reopened.saved(), saved);
        QCOMPARE(reopened.package.Contents().Controller().PackageName(), QStringLiteral("Game"));
    }

    void stubs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("bare controller") << sisbuild::Stub(sample()) << sisbuild::Stub(sample());
        sisbuild::Controller noUnits = sample();
        noUnits.data.clear();
        // The 20 bytes put in below are Data (30) with 12 bytes of content: an Array (2) of 4
        // bytes that holds only its element type, 31.
        QByteArray package = sisbuild::Package(noUnits);
        // The builder always writes one unit per controller; cut it to an empty Data array.
        const qsizetype data = package.lastIndexOf(QByteArray("\x1e\0\0\0", 4));
        package = package.left(data) + QByteArray("\x1e\0\0\0\x0c\0\0\0\x02\0\0\0\x04\0\0\0\x1f\0\0\0", 20);
        // The file is now shorter, so the length of Contents is set again to all that follows its
        // first 24 bytes.
        qToLittleEndian<quint32>(quint32(package.size() - 24), package.data() + 20);
        // Without data units the package counts as a stub, and saving it writes the bare
        // controller with no header or Contents around it.
        QTest::newRow("package without data units") << package << sisbuild::Stub(noUnits);
    }

    void stubs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        WorkingCopy copy(bytes);
        QVERIFY(copy.package.IsStubPackage());
        QCOMPARE(copy.saved(), expected);
    }

    // The header is written first; a device that takes fewer than 16 bytes fails the save.
    void headerWriteFailure()
    {
        WorkingCopy copy(sisbuild::Package(sample()));
        FailDevice device(8);
        device.open(QIODevice::ReadWrite);
        QCOMPARE(MessageOf([&] { copy.package.SaveToStream(device); }),
            QStringLiteral("Error writing file header"));
    }

    // A save that fails part-way leaves the file it would replace as it was.
    void failedSaveKeepsExistingFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("game.sis");
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the old package");
        existing.close();

        WorkingCopy copy(sisbuild::Package(sample()));
        // The controller was read when the copy was opened, so the save gets under way and fails
        // only when it needs the missing file bytes.
        copy.a.buffer().truncate(copy.a.size() - 500); // the file bytes are gone
        QVERIFY(!MessageOf([&] { copy.package.SaveToFile(path); }).isEmpty());
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("the old package"));
        // A temporary file left beside the target would show up in this list.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { "game.sis" });
    }

    void storeDownloadFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray package = sisbuild::Package(sample());
        // 37 is not a multiple of 4, so the search for the package cannot rely on alignment.
        QTest::newRow("package after a prefix") << QByteArray(37, 'm') + package << QString();
        // A plain package is refused here: something must come before it for the file to count as
        // a store download.
        QTest::newRow("package at offset 0") << package << "Ovi Store file may be corrupted or not supported";
        QTest::newRow("no package") << QByteArray(500, 'm')
                                    << "Ovi Store file may be corrupted or not supported";
    }

    void storeDownloadFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QBuffer a, b;
        a.setData(bytes);
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        TSISFile package;
        QCOMPARE(MessageOf([&] { package.LoadOviStoreWorkingCopy(&a, &b); }), message);
        if (!message.isEmpty())
            return;
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package.SaveToStream(out);
        sisbuild::Options computed;
        computed.computedChecksums = true;
        // The prefix is not carried over; the result is an ordinary package with computed
        // checksums.
        QCOMPARE(out.data(), sisbuild::Package(sample(), computed));
    }

    void ngage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray meta = sisbuild::Package(sample("Game", 0xE0001000));
        // The two UIDs differ by one, so a mix-up of the two packages would show in the checks.
        const QByteArray game = sisbuild::Package(sample("Game", 0xE0001001));
        // The 5 bytes between the packages put the game at an offset that does not follow from the
        // end of the first package.
        QTest::newRow("meta-data and game")
            << QByteArray(20, 'n') + meta + QByteArray(5, 'n') + game << QString();
        QTest::newRow("no meta-data")
            << QByteArray(100, 'n') << "NGage file is corrupted or not supported (meta-data is missing)";
        QTest::newRow("meta-data at offset 0")
            << meta + game << "NGage file is corrupted or not supported (meta-data is missing)";
        QTest::newRow("no game") << QByteArray(20, 'n') + meta + QByteArray(30, 'n')
                                 << "NGage file is corrupted or not supported (game package is missing)";
    }

    void ngage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        TNGageFile file;
        QCOMPARE(MessageOf([&] { file.LoadNGage(stream); }), message);
        if (!message.isEmpty())
            return;
        QVERIFY(!file.IsStubPackage());
        // The object itself stands for the meta-data package and owns the view of the game package
        // through GamePackage().
        QCOMPARE(file.UID3(), 0xE0001000u);
        QCOMPARE(file.GamePackage()->UID3(), 0xE0001001u);
        // The game package's name is made unique against the meta-data package's.
        QCOMPARE(file.Contents().Controller().PackageName(), QStringLiteral("Game"));
        QCOMPARE(file.GamePackage()->Contents().Controller().PackageName(), QStringLiteral("Game(2)"));
    }

    // A new package saves and reopens with its own random UID in the header.
    void newPackage()
    {
        QBuffer a, b;
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        TSISFile package;
        package.NewPackage();
        const quint32 uid = package.Contents().Controller().Info.UID();
        QCOMPARE(package.UID3(), uid);
        QVERIFY(uid >= 0xE0000000u && uid < 0xF0000000u);
        QBuffer out;
        // The same buffer serves both saves. Bytes left by the first would stand in front of the
        // package and break the reopening at offset 0.
        out.open(QIODevice::ReadWrite);
        package.SaveToStream(out);
        QVERIFY(out.data().isEmpty()); // no streams yet: nothing is written
        package.AttachStreams(&a, &b);
        package.SaveToStream(out);
        TSISFile reopened;
        reopened.LoadFromStream(out, 0);
        QCOMPARE(reopened.UID3(), uid);
        // A new package already has one data unit, though no files; that unit is what keeps it
        // from counting as a stub.
        QCOMPARE(reopened.Contents().Data().UnitCount(), 1);
        QVERIFY(!reopened.IsStubPackage());
    }
};

// The tests need no window, so a QCoreApplication is enough and they run without a display.
QTEST_GUILESS_MAIN(TestContainer)
#include "tst_container.moc"
