// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "e32/e32image.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/dataprogress.h"
#include "sis/sisfile.h"
#include "support/e32bytes.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace sisbuild;

namespace {

// Builds small SIS packages in memory from the sisbuild structures, opens them as working copies
// and checks what replacing file data, extracting, writing out an embedded package and making a
// stub do to them. A test describes a package with Controller, turns it into bytes with Package
// and hands those to WorkingCopy, whose set and extracted go through the contents object under
// test. Several tests then save the copy and load the result into a second WorkingCopy, so that
// the written file is checked as well as the tree in memory. The tests share no state and can run
// in any order.
File file(const QString &target, quint32 index, quint32 operation = 1)
{
    File f;
    f.target = target;
    f.fileIndex = index;
    f.operation = operation;
    return f;
}

// Two entries that point at data items 0 and 1 by position, so the order of the data list matters.
// The signed form carries one signature, which lets a test see whether an edit dropped it.
Controller twoFiles(bool signedChain = true)
{
    Controller c;
    c.signedChain = signedChain;
    c.data.push_back({ QByteArray("first file"), true });
    c.data.push_back({ QByteArray("second file"), true });
    c.block.files.push_back(file("!:\\data\\a.txt", 0));
    c.block.files.push_back(file("!:\\data\\b.txt", 1));
    return c;
}

struct WorkingCopy : TestWorkingCopy
{
    using TestWorkingCopy::TestWorkingCopy;
    // Returns what SetFileContents returns: true when the entry took new data, false when nothing
    // was changed. The stream lives only for this call.
    bool set(int i, const QByteArray &bytes)
    {
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        return contents().SetFileContents(entry(i), &stream);
    }
    // Goes through a real file in a folder that is removed on return, so the bytes compared are
    // those ExtractEntry wrote to disk.
    QByteArray extracted(int i)
    {
        QTemporaryDir folder;
        contents().ExtractEntry(entry(i), folder.filePath("x"));
        QFile f(folder.filePath("x"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Deflate is kept only when it saves enough.
    void storeOrDeflate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("algorithm");
        QTest::newRow("noise does not deflate") << Noise(1000, 7) << 0u;
        // The run of 300 equal bytes shrinks to almost nothing, which saves nearly 300 of 1000
        // bytes.
        QTest::newRow("30 percent text deflates") << Noise(700, 7) + QByteArray(300, 'a') << 1u;
        QTest::newRow("large text") << QByteArray(100000, 'z') << 1u;
        // At most the 200 equal bytes can be saved here, about 3 percent of 6200, so the data
        // stays stored although deflate would make it a little smaller.
        QTest::newRow("small saving under 256 bytes") << Noise(6000, 7) + QByteArray(200, 'a') << 0u;
        QTest::newRow("empty") << QByteArray() << 0u;
    }

    void storeOrDeflate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, algorithm);
        WorkingCopy copy(Package(twoFiles()));
        QVERIFY(copy.set(0, bytes));
        // Looked up after the change and through the entry's present FileIndex, because replacing
        // data may renumber it.
        const TSISFileData &data = copy.contents().Data().Unit(0).FileData(int(copy.entry(0).FileIndex));
        QCOMPARE(data.Algorithm(), algorithm);
        QCOMPARE(data.UncompressedSize(), quint64(bytes.size()));
        // Length counts the bytes as stored and UncompressedLength those of the original, so the
        // two differ widely for the 100000 equal bytes.
        QCOMPARE(copy.entry(0).Length, data.StoredLength());
        QCOMPARE(copy.entry(0).UncompressedLength, quint64(bytes.size()));
        // The digest is taken over the uncompressed bytes and does not depend on whether deflate
        // was kept.
        QCOMPARE(copy.entry(0).Digest, QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
        QCOMPARE(copy.extracted(0), bytes);
        // The neighbour was not touched, but its data moved along with the rebuild and must still
        // be found.
        QCOMPARE(copy.extracted(1), QByteArray("second file"));

        // The rebuilt data lives in the other work stream; the first one is emptied.
        QCOMPARE(copy.contents().SourceStream(), &copy.b);
        QCOMPARE(copy.a.size(), 0);

        WorkingCopy reopened(copy.saved());
        QCOMPARE(reopened.extracted(0), bytes);
        QCOMPARE(reopened.extracted(1), QByteArray("second file"));
    }

    void identicalContentsChangeNothing()
    {
        WorkingCopy copy(Package(twoFiles()));
        QCOMPARE(copy.top().Signatures.Count(), 1);
        // The same bytes again count as no change: the call returns false, the signature stays and
        // the source is still the first work stream.
        QVERIFY(!copy.set(1, QByteArray("second file")));
        QCOMPARE(copy.top().Signatures.Count(), 1);
        QCOMPARE(copy.contents().SourceStream(), &copy.a);
        // A real change makes the signatures invalid, so the count falls from 1 to 0.
        QVERIFY(copy.set(1, QByteArray("changed")));
        QCOMPARE(copy.top().Signatures.Count(), 0);
    }

    void capabilitiesFromImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("capabilities");
        // Only the low 20 bits survive: 0xFFFF000F & 0x000FFFFF gives 0x000F000F.
        QTest::newRow("image") << Symbian9Image(400, 0xFFFF000F) << 0x000F000Fu;
        QTest::newRow("image made before Symbian 9") << OlderImage(400, 0x000FF0F1) << 0u;
        QTest::newRow("header cut short") << Symbian9Image(400, 0x000FF0F1).first(156) << 0u;
        QTest::newRow("not an image") << QByteArray(400, 'x') << 0u;
    }

    void capabilitiesFromImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, capabilities);
        Controller c = twoFiles();
        // Starts from a value other than zero, so the rows that expect 0 prove that the old
        // capabilities were cleared and not merely left unset.
        c.block.files[0].capabilities = 0x30;
        WorkingCopy copy(Package(c));
        QCOMPARE(copy.entry(0).Capabilities, 0x30u);
        QVERIFY(copy.set(0, bytes));
        QCOMPARE(copy.entry(0).Capabilities, capabilities);
        WorkingCopy reopened(copy.saved());
        QCOMPARE(reopened.entry(0).Capabilities, capabilities);
    }

    // Identical files of one controller share their data unless duplicates are kept.
    void identicalFilesShareData_data()
    {
        QTest::addColumn<bool>("keepDuplicates");
        QTest::newRow("shared") << false;
        QTest::newRow("kept apart") << true;
    }

    void identicalFilesShareData()
    {
        QFETCH(bool, keepDuplicates);
        WorkingCopy copy(Package(twoFiles()));
        // Has to be set before the contents are replaced, as that is when the data is shared or
        // kept apart.
        copy.contents().KeepDuplicates = keepDuplicates;
        QVERIFY(copy.set(1, QByteArray("first file")));
        QCOMPARE(copy.entry(1).FileIndex == copy.entry(0).FileIndex, !keepDuplicates);
        // When shared, the old data of entry 1 has no user left and goes, which takes the unit
        // from 2 items to 1. When kept apart, it is replaced and the count stays 2.
        QCOMPARE(copy.contents().Data().Unit(0).Count(), keepDuplicates ? 2 : 1);
        QCOMPARE(copy.extracted(1), QByteArray("first file"));
        WorkingCopy reopened(copy.saved());
        QCOMPARE(reopened.extracted(0), QByteArray("first file"));
        QCOMPARE(reopened.extracted(1), QByteArray("first file"));
    }

    // An entry whose data another entry shares gets data of its own when it changes.
    void sharedEntryGetsItsOwnData()
    {
        Controller c = twoFiles();
        // Both entries now use item 0, and the second item is removed so that no unused data
        // remains. The new data must therefore become item 1, while entry 0 keeps item 0.
        c.block.files[1].fileIndex = 0;
        c.data.pop_back();
        WorkingCopy copy(Package(c));
        QVERIFY(copy.set(1, QByteArray("now different")));
        QCOMPARE(copy.entry(0).FileIndex, 0u);
        QCOMPARE(copy.entry(1).FileIndex, 1u);
        QCOMPARE(copy.extracted(0), QByteArray("first file"));
        QCOMPARE(copy.extracted(1), QByteArray("now different"));
    }

    void refusedWithoutStreamsOrData()
    {
        Controller c = twoFiles();
        // An entry with operation 8 has no data to replace, even though its index 0 names an
        // existing item. It is refused despite a good stream.
        c.block.files.push_back(file("!:\\null", 0, 8));
        WorkingCopy copy(Package(c));
        QBuffer stream;
        stream.setData("x");
        stream.open(QIODevice::ReadOnly);
        QVERIFY(!copy.contents().SetFileContents(copy.entry(2), &stream));
        QVERIFY(!copy.contents().SetFileContents(copy.entry(0), nullptr));
        QBuffer plain;
        plain.setData(Package(c));
        plain.open(QIODevice::ReadOnly);
        // Loaded straight from one buffer, without the work streams a WorkingCopy brings, so there
        // is nowhere to rebuild the data and the change is refused.
        TSISFile readOnly;
        readOnly.LoadFromStream(plain, 0);
        QVERIFY(!readOnly.Contents().SetFileContents(
            *tree::BlockEntries(readOnly.Contents().Controller().InstallBlock)[0], &stream));
    }

    // Writing an embedded package as a file of its own gives it DataIndex 0 and the data units
    // of its own subtree only; its signatures stay.
    void writeEmbeddedAsPackage()
    {
        Controller top = twoFiles(false);
        Controller first;
        first.names = { "First" };
        first.data.push_back({ QByteArray("first embedded"), true });
        first.block.files.push_back(file("!:\\first.txt", 0));
        Controller second;
        second.names = { "Second" };
        second.signedChain = true;
        second.data.push_back({ QByteArray("second embedded"), false });
        second.block.files.push_back(file("!:\\second.txt", 0));
        Controller nested;
        nested.names = { "Nested" };
        nested.data.push_back({ QByteArray("nested"), true });
        nested.block.files.push_back(file("!:\\nested.txt", 0));
        // The lists take copies, so the nested package must be added to second before second is
        // added to top.
        second.block.embedded.push_back(nested);
        top.block.embedded.push_back(first);
        top.block.embedded.push_back(second);

        WorkingCopy copy(Package(top));
        // Data units are numbered through the tree with parents first: top 0, First 1, Second 2,
        // Nested 3.
        TSISController *embedded = copy.top().FindByDataIndex(2);
        QVERIFY(embedded);
        QCOMPARE(embedded->PackageName(), QStringLiteral("Second"));
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        copy.contents().WriteAsPackage(*embedded, out);
        // Index 0 belongs to the written file only. The controller in the open package must come
        // back with its own index, or it would point at the data of top.
        QCOMPARE(embedded->DataIndex, 2u);
        QVERIFY(!embedded->WriteType());

        WorkingCopy written(out.data());
        QCOMPARE(written.top().DataIndex, 0u);
        QCOMPARE(written.top().Signatures.Count(), 1);
        // The units of Second and Nested, out of four in the whole package.
        QCOMPARE(written.contents().Data().UnitCount(), 2);
        QCOMPARE(written.extracted(0), QByteArray("second embedded"));
        QCOMPARE(written.package.UID3(), embedded->Info.UID());
    }

    // A stub keeps targets and options and loses every byte of data.
    void makeStub()
    {
        Controller c = twoFiles();
        c.block.files[0].target = "c:\\sys\\bin\\app.exe";
        c.block.files[0].capabilities = 0x3;
        c.block.files.push_back(file("", 1, 4));
        c.block.files.push_back(file("!:\\data\\x.log", 0, 8));
        If branch;
        branch.expression = LanguageIs(1);
        branch.block.files.push_back(file("!:\\data\\licence.txt", 1, 4));
        c.block.ifs.push_back(branch);
        Controller embedded;
        embedded.signedChain = true;
        embedded.installType = 1;
        embedded.data.push_back({ QByteArray("x"), true });
        embedded.block.files.push_back(file("!:\\x.txt", 0));
        c.block.embedded.push_back(embedded);

        WorkingCopy copy(Package(c));
        copy.package.MakeStub();
        QVERIFY(copy.package.IsStubPackage());
        QCOMPARE(copy.contents().Data().UnitCount(), 0);
        // Collected after MakeStub, since the list holds pointers into the tree and the stub drops
        // entries. The two with operations 4 and 8 are gone, as is the condition whose one file
        // had operation 4.
        const QList<TSISFileDescription *> entries = tree::BlockEntries(copy.top().InstallBlock);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(copy.top().InstallBlock.Ifs.Count(), 0);
        // The drive becomes z: whether the target named a fixed one, as c: here, or left it open
        // with !: as in the next entry.
        QCOMPARE(entries[0]->Target.Text, QStringLiteral("z:\\sys\\bin\\app.exe"));
        QCOMPARE(entries[1]->Target.Text, QStringLiteral("z:\\data\\b.txt"));
        for (TSISFileDescription *entry : entries) {
            QCOMPARE(entry->Capabilities, 0u);
            QVERIFY(!entry->HasDigest());
            QCOMPARE(entry->Length, 0u);
            QCOMPARE(entry->FileIndex, 0u);
        }
        // The embedded controller stays in the tree under its index although no data unit is left,
        // and it is reset like the top one: signature gone, install type 1 back to 0.
        TSISController &inner = *copy.top().FindByDataIndex(1);
        QCOMPARE(inner.Signatures.Count(), 0);
        QCOMPARE(inner.Info.InstallType, quint8(0));
        QCOMPARE(inner.Info.CreationDate.Year, quint16(2004));
        QCOMPARE(copy.top().Signatures.Count(), 0);

        const QByteArray saved = copy.saved();
        QCOMPARE(qFromLittleEndian<quint32>(saved.constData()), 13u);
        WorkingCopy reopened(saved);
        QVERIFY(reopened.package.IsStubPackage());
        QCOMPARE(tree::BlockEntries(reopened.top().InstallBlock).size(), 2);
    }

    void progressIsReported()
    {
        // Keeps the order of starts and ends, and of the progress values just the latest. Declared
        // before the copy, it outlives the contents that hold a pointer to it.
        struct Recorder : TDataProgress
        {
            QStringList steps;
            qint64 last = 0;
            void Started(const QString &task, qint64) override { steps << task; }
            void Progressed(qint64 done) override { last = done; }
            void Finished() override { steps << "done"; }
        } recorder;
        WorkingCopy copy(Package(twoFiles()));
        copy.contents().Progress = &recorder;
        QTemporaryDir folder;
        TSISDataExtractStruct settings;
        settings.path = folder.path();
        copy.contents().ExtractPackage(settings);
        // Called for the progress it reports; the returned bytes are not needed.
        copy.saved();
        QCOMPARE(recorder.steps, QStringList({ "Extracting", "done", "Writing data", "done" }));
        // Progress is a running total, not a step, so the last value of the save equals all stored
        // bytes.
        QCOMPARE(recorder.last, qint64(copy.contents().Data().StoredBytes()));
    }
};

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
