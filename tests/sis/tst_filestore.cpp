// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Files taken into a package together: the same package whatever the thread count, long files
// deflated in chunks that form one valid zlib stream, files that do not compress kept stored,
// identical files shared, and files that cannot be read (or change while read, or whose adding is
// cancelled) leaving no entry behind.

#include "base/checksum.h"
#include "base/error.h"
#include "base/workers.h"
#include "legacy/legacydata.h"
#include "sis/compressed.h"
#include "sis/contents.h"
#include "sis/dataprogress.h"
#include "sis/filestore.h"
#include "sis/sisfile.h"
#include "sis/zlibchunks.h"
#include "support/corpus.h"
#include "support/e32bytes.h"
#include "support/legacycorpus.h"
#include "support/packagedescription.h"
#include "support/testbytes.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <zlib.h>

namespace {

// Text with repeats a long way back, so that chunks refer into the input before them.
QByteArray text(qint64 size, int seed)
{
    QByteArray bytes;
    QRandomGenerator random { quint32(seed) };
    while (bytes.size() < size)
        bytes += "line " + QByteArray::number(random.bounded(5000)) + " of the install notes\n";
    return bytes.left(size);
}

QByteArray noise(qint64 size, int seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random { quint32(seed) };
    for (char &c : bytes)
        c = char(random.generate());
    return bytes;
}

// An E32 executable header with the capability word, then filler. An image made before Symbian
// OS 9 has other fields where the word stands, and its CPU type where the CRC does.
QByteArray image(qint64 size, quint32 capabilities, bool symbian9 = true)
{
    QByteArray bytes = text(size, 9);
    bytes.replace(0, 156,
        symbian9 ? Symbian9Image(157, capabilities).first(156) : OlderImage(157, capabilities).first(156));
    return bytes;
}

// The application of the older corpus package, as it went to the phone.
QByteArray flashSmsApp()
{
    QFile file(CorpusPath(QStringLiteral("other/IlSocio__Symbian-FlashSms/sis__FlashSms.SIS")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto package = TLegacyPackage::Read(file);
    for (const TLegacyRecord &record : package->records)
        if (record.IsFile()
            && record.destination.endsWith(QStringLiteral("FlashSms.app"), Qt::CaseInsensitive)
            && !record.data.isEmpty())
            return LegacyDataBytes(*package, record.data.first(), record.destination);
    return {};
}

struct Fixture
{
    QString name;
    QByteArray bytes;
    bool stored; // kept uncompressed
};

// Small, empty, incompressible, long (chunked: a byte past one chunk, several chunks, noise) and
// executable files, and one copy.
QList<Fixture> fixtures()
{
    return {
        { "empty.bin", {}, true },
        { "notes.txt", text(10000, 1), false },
        { "noise.bin", noise(20000, 2), true },
        { "one-chunk.txt", text(kDeflateChunk, 3), false },
        { "past-one-chunk.txt", text(kDeflateChunk + 1, 4), false },
        { "long.txt", text(3 * kDeflateChunk + 12345, 5), false },
        { "long-noise.bin", noise(kDeflateChunk + 70000, 6), true },
        { "app.exe", image(2000, 0x000FF0F1), false },
        { "long-app.exe", image(kDeflateChunk + 5000, 0xFFF00010), false },
        { "copy-of-notes.txt", text(10000, 1), false },
        { "old.app", image(2000, 0x000FF0F1, false), false },
        { "long-old.app", image(kDeflateChunk + 5000, 0x000FF0F1, false), false },
    };
}

class SourceFolder
{
public:
    SourceFolder()
    {
        for (const Fixture &f : fixtures())
            write(f.name, f.bytes);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};

// A new package with working streams in memory.
struct NewPackage
{
    QBuffer a;
    QBuffer b;
    TSISFile package;
    NewPackage(bool keepDuplicates = false)
    {
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        package.AttachStreams(&a, &b);
        contents().KeepDuplicates = keepDuplicates;
        // What a new package draws anew each time.
        contents().Controller().Info.SetUID(0xE0001234);
        contents().Controller().Info.SetCreationTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    }
    TSISPackageContents &contents() { return package.Contents(); }
    TSISInstallBlock &block() { return contents().Controller().InstallBlock; }
    int fileData() { return contents().Data().Unit(0).Count(); }
    QByteArray saved()
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package.SaveToStream(out);
        return out.data();
    }
};

// Every fixture file added in order and stored on the given threads.
QByteArray build(const SourceFolder &folder, int threads)
{
    NewPackage p;
    TFileStoreBatch batch(p.contents());
    for (const Fixture &f : fixtures())
        batch.Add(p.block(), "!:\\data\\" + f.name, 1, folder.path(f.name));
    batch.Store(threads);
    p.contents().RebuildData();
    return p.saved();
}

class Progress : public TDataProgress
{
public:
    std::function<void(int)> onFile;
    void Started(const QString &, qint64) override { }
    void Progressed(qint64) override { }
    void Finished() override { }
    void FileAdded(qint64) override { onFile(m_files++); }

private:
    int m_files = 0;
};

} // namespace

class TestFileStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameBytesForAnyThreadCount_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("2") << 2;
        QTest::newRow("7") << 7;
        QTest::newRow("16") << 16;
    }
    void sameBytesForAnyThreadCount()
    {
        QFETCH(int, threads);
        SourceFolder folder;
        QCOMPARE(build(folder, threads), build(folder, 1));
    }

    // Saved and opened again, every entry gives its file's bytes, with the digest and capability
    // word of those bytes; what does not compress is stored as it is; the copy shares its data.
    void builtPackageReadsBack()
    {
        SourceFolder folder;
        TestWorkingCopy copy(build(folder, 3));
        const QList<Fixture> files = fixtures();
        const TSISDataUnit &unit = copy.contents().Data().Unit(0);
        QCOMPARE(unit.Count(), files.size() - 1);
        for (int i = 0; i < files.size(); ++i) {
            const Fixture &f = files.at(i);
            TSISFileDescription &entry = copy.entry(i);
            QCOMPARE(EntryBytes(copy.contents(), entry), f.bytes);
            QCOMPARE(entry.Digest, QCryptographicHash::hash(f.bytes, QCryptographicHash::Sha1));
            QCOMPARE(entry.UncompressedLength, quint64(f.bytes.size()));
            const TSISFileData &data = unit.FileData(int(entry.FileIndex));
            QCOMPARE(data.Algorithm(), f.stored ? kCompressionStored : kCompressionDeflate);
            if (f.stored)
                QCOMPARE(data.StoredLength(), quint64(f.bytes.size()));
        }
        QCOMPARE(copy.entry(7).Capabilities, 0x000FF0F1u);
        QCOMPARE(copy.entry(8).Capabilities, 0x00000010u);
        QCOMPARE(copy.entry(10).Capabilities, 0u);
        QCOMPARE(copy.entry(11).Capabilities, 0u);
        QCOMPARE(copy.entry(9).FileIndex, copy.entry(1).FileIndex);
    }

    // Only a Symbian OS 9 header holds capabilities: older images keep other fields at that offset.
    void capabilityWordOfImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("capabilities");
        QTest::newRow("Symbian 9 image") << Symbian9Image(400, 0xFFFF000F) << 0x000F000Fu;
        QTest::newRow("image made before Symbian 9") << OlderImage(400, 0x000FF0F1) << 0u;
        QByteArray damaged = Symbian9Image(400, 0x000FF0F1);
        damaged[60] = char(damaged[60] ^ 1);
        QTest::newRow("header CRC does not hold") << damaged << 0u;
        QTest::newRow("header cut short") << Symbian9Image(400, 0x000FF0F1).first(156) << 0u;
        QTest::newRow("not an image") << QByteArray(400, 'x') << 0u;
        if (CorpusPresent()) {
            const QByteArray app = flashSmsApp();
            QVERIFY(app.size() > 156);
            QTest::newRow("FlashSms.app of the older corpus package") << app << 0u;
        }
    }

    void capabilityWordOfImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, capabilities);
        QCOMPARE(CapabilityWordOf(bytes, bytes.size()), capabilities);
    }

    void chunksJoinIntoOneZlibStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two chunks, the second one byte") << text(kDeflateChunk + 1, 1);
        QTest::newRow("text in several chunks") << text(3 * kDeflateChunk + 999, 2);
        QTest::newRow("noise") << noise(2 * kDeflateChunk + 5, 3);
        QTest::newRow("one byte repeated") << QByteArray(4 * kDeflateChunk, 'x');
    }
    // Plain zlib inflates the joined chunks to the input, checking the Adler-32 at the end.
    void chunksJoinIntoOneZlibStream()
    {
        QFETCH(QByteArray, bytes);
        const QByteArrayView input(bytes);
        QByteArray stream = ZlibHeader();
        quint32 adler = 0;
        for (qint64 at = 0; at < input.size(); at += kDeflateChunk) {
            const QByteArrayView chunk = input.sliced(at, std::min(kDeflateChunk, input.size() - at));
            const qint64 window = std::min(at, kDeflateWindow);
            stream
                += DeflateChunk(input.sliced(at - window, window), chunk, at + chunk.size() >= input.size());
            adler = at == 0 ? Adler32Of(chunk) : Adler32Joined(adler, Adler32Of(chunk), chunk.size());
        }
        stream += ZlibTrailer(adler);
        QCOMPARE(adler,
            quint32(adler32(1, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))));
        QByteArray inflated(bytes.size(), '\0');
        uLongf size = uLongf(inflated.size());
        QCOMPARE(uncompress(reinterpret_cast<Bytef *>(inflated.data()), &size,
                     reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size())),
            Z_OK);
        QCOMPARE(qint64(size), qint64(bytes.size()));
        QVERIFY(inflated == bytes);
    }

    void failureRemovesTheRest_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("failure"); // missing, grows, shrinks, cancelled
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        const QString changed = QStringLiteral("Cannot read file \"%1\". It changed while it was read");
        QTest::newRow("missing file") << 1 << "missing"
                                      << "notes.txt"
                                      << "Cannot open file \"files\\notes.txt\". No such file or directory";
        QTest::newRow("missing file, 7 threads")
            << 7 << "missing"
            << "long.txt"
            << "Cannot open file \"files\\long.txt\". No such file or directory";
        QTest::newRow("small file grows") << 1 << "grows"
                                          << "notes.txt" << changed.arg("files\\notes.txt");
        QTest::newRow("small file shrinks") << 1 << "shrinks"
                                            << "notes.txt" << changed.arg("files\\notes.txt");
        QTest::newRow("long file grows") << 1 << "grows"
                                         << "long.txt" << changed.arg("files\\long.txt");
        QTest::newRow("long file shrinks") << 1 << "shrinks"
                                           << "long.txt" << changed.arg("files\\long.txt");
        QTest::newRow("cancelled") << 7 << "cancelled"
                                   << "notes.txt"
                                   << "cancelled";
    }
    // The file fails as the second of three (changes are made once the first is in): the first
    // keeps its data, the second and third leave nothing, and the package saves and reads back.
    void failureRemovesTheRest()
    {
        QFETCH(int, threads);
        QFETCH(QString, failure);
        QFETCH(QString, file);
        QFETCH(QString, message);
        SourceFolder folder;
        if (failure == "missing")
            QVERIFY(QFile::remove(folder.path(file)));
        NewPackage p;
        Progress progress;
        progress.onFile = [&](int index) {
            if (index != 0)
                return;
            const QByteArray bytes = fixtures().at(file == "long.txt" ? 5 : 1).bytes;
            if (failure == "grows")
                folder.write(file, bytes + "more");
            else if (failure == "shrinks")
                folder.write(file, bytes.left(bytes.size() / 2));
            else if (failure == "cancelled")
                throw TWorkCancelled();
        };
        p.contents().Progress = &progress;
        TFileStoreBatch batch(p.contents());
        batch.Add(p.block(), "!:\\data\\first", 1, folder.path("app.exe"));
        batch.Add(p.block(), "!:\\data\\second", 1, folder.path(file), "files\\" + file);
        batch.Add(p.block(), "!:\\data\\third", 1, folder.path("noise.bin"));
        try {
            batch.Store(threads);
            QFAIL("no error");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), message);
        } catch (const TWorkCancelled &) {
            QCOMPARE(failure, QStringLiteral("cancelled"));
        }
        p.contents().Progress = nullptr;
        QCOMPARE(p.block().Files.Count(), 1);
        QCOMPARE(p.fileData(), 1);
        p.contents().RebuildData();
        TestWorkingCopy copy(p.saved());
        QCOMPARE(copy.top().InstallBlock.Files.Count(), 1);
        QCOMPARE(EntryBytes(copy.contents(), copy.entry(0)), fixtures().at(7).bytes);
    }

    void replacingContents_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("algorithm");
        QTest::newRow("long text, in chunks") << text(2 * kDeflateChunk + 77, 8) << kCompressionDeflate;
        QTest::newRow("long noise, stored") << noise(kDeflateChunk + 999, 9) << kCompressionStored;
        QTest::newRow("short text") << text(3000, 10) << kCompressionDeflate;
    }
    // New bytes for an entry (the file contents window's replace) are deflated as a batch deflates
    // them: the package is the same on one thread or five, and reads back.
    void replacingContents()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, algorithm);
        QByteArray saved[2];
        const int threads[2] = { 1, 5 };
        for (int run = 0; run < 2; ++run) {
            NewPackage p;
            QBuffer first;
            first.setData("first");
            QVERIFY(first.open(QIODevice::ReadOnly));
            TFileStoreBatch batch(p.contents());
            TSISFileDescription &entry = batch.Add(p.block(), "!:\\data\\r", 1, first);
            batch.Store(1);
            p.contents().RebuildData();
            QBuffer stream;
            stream.setData(bytes);
            QVERIFY(stream.open(QIODevice::ReadOnly));
            SetWorkerThreads(threads[run]);
            const bool changed = p.contents().SetFileContents(entry, &stream);
            SetWorkerThreads(0);
            QVERIFY(changed);
            QCOMPARE(p.contents().Data().Unit(0).FileData(int(entry.FileIndex)).Algorithm(), algorithm);
            saved[run] = p.saved();
        }
        QCOMPARE(saved[1], saved[0]);
        TestWorkingCopy copy(saved[1]);
        QCOMPARE(EntryBytes(copy.contents(), copy.entry(0)), bytes);
    }

    // A stream source is read as a file is, chunks too, and may go once the batch has stored.
    void streamSource()
    {
        const QByteArray bytes = text(2 * kDeflateChunk + 100, 7);
        NewPackage p;
        {
            QBuffer stream;
            stream.setData(bytes);
            QVERIFY(stream.open(QIODevice::ReadOnly));
            TFileStoreBatch batch(p.contents());
            batch.Add(p.block(), "!:\\data\\s", 1, stream);
            batch.Store(4);
        }
        p.contents().RebuildData();
        TestWorkingCopy copy(p.saved());
        QCOMPARE(EntryBytes(copy.contents(), copy.entry(0)), bytes);
    }

    // Built in working files and saved to a file, the data goes by descriptor (large files copied
    // by the kernel) and its checksum is joined from those the store computed: the file holds the
    // bytes saving through memory gives, with the CRC-16 of its Data field, and reads back.
    void savedFileCarriesTheDataChecksum()
    {
        SourceFolder folder;
        QTemporaryDir work;
        QFile a(work.filePath(QStringLiteral("a"))), b(work.filePath(QStringLiteral("b")));
        QVERIFY(a.open(QIODevice::ReadWrite) && b.open(QIODevice::ReadWrite));
        TSISFile package;
        package.AttachStreams(&a, &b);
        package.Contents().Controller().Info.SetUID(0xE0001234);
        package.Contents().Controller().Info.SetCreationTime(
            QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        TFileStoreBatch batch(package.Contents());
        for (const Fixture &f : fixtures())
            batch.Add(
                package.Contents().Controller().InstallBlock, "!:\\data\\" + f.name, 1, folder.path(f.name));
        batch.Store(3);
        const QString path = work.filePath(QStringLiteral("saved.sis"));
        package.SaveToFile(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QCOMPARE(saved, build(folder, 3));
        // The Data field follows the Compressed field of the controller, at 48.
        const quint32 compressed = qFromLittleEndian<quint32>(saved.constData() + 52);
        const qsizetype data = 56 + qsizetype((compressed + 3) & ~3u);
        QCOMPARE(qFromLittleEndian<quint32>(saved.constData() + data), 30u);
        QCOMPARE(qFromLittleEndian<quint16>(saved.constData() + 44),
            Crc16(0, saved.constData() + data, saved.size() - data));
    }

    // A long source is hashed apart from its chunks: bytes that change in between, keeping their
    // size, are found out, on any thread count, and the entry goes.
    void longSourceChangedBetweenReads_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
    }
    void longSourceChangedBetweenReads()
    {
        QFETCH(int, threads);
        // The first read of one byte sees it as it was, every later read sees another value:
        // whichever piece reads it first, hash or chunk, the other sees the change, whatever the
        // order the threads take their turns in.
        class Changing : public QBuffer
        {
        public:
            qint64 changed = 0;
            bool seen = false;

        protected:
            qint64 readData(char *data, qint64 n) override
            {
                const qint64 at = pos();
                const qint64 got = QBuffer::readData(data, n);
                if (got > 0 && at <= changed && changed < at + got) {
                    if (seen)
                        data[changed - at] = 'X';
                    seen = true;
                }
                return got;
            }
        };
        const QByteArray bytes = text(2 * kDeflateChunk + 100, 7);
        Changing stream;
        stream.setData(bytes);
        stream.changed = kDeflateChunk + 10;
        QVERIFY(stream.open(QIODevice::ReadOnly));
        NewPackage p;
        TFileStoreBatch batch(p.contents());
        batch.Add(p.block(), "!:\\data\\s", 1, stream);
        QCOMPARE(MessageOf([&] { batch.Store(threads); }),
            QStringLiteral("Cannot read file \"\". It changed while it was read"));
        QCOMPARE(p.block().Files.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFileStore)
#include "tst_filestore.moc"
