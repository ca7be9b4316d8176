// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The open package without the window: opening the three kinds of package file, a failed open
// that keeps the open package, the working files, saving with the backup rule, a failed save that
// keeps the old file, the ROM stub, new packages (empty and from a script) and removing a
// component.

#include "app/document/packagedocument.h"
#include "app/settings/options.h"
#include "sis/controller.h"
#include "sis/sisfile.h"
#include "support/filesizelimit.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using sisbuild::Controller;

// The UID is also handed to Noise along with the size, so packages built with different UIDs get
// different arguments for their data. One file record and one data entry are enough for these
// tests; those that need more components push further controllers into block.embedded.
Controller game(const QString &name, quint32 uid, qsizetype dataSize = 3000)
{
    Controller c;
    c.uid = uid;
    c.names = { name };
    c.data.push_back({ Noise(dataSize, uid), true });
    sisbuild::File file;
    file.target = QStringLiteral("!:\\sys\\bin\\game.exe");
    c.block.files.push_back(file);
    return c;
}

QByteArray contentsOf(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file. The callers
    // compare the result with bytes they know, so a missing file shows up as a failed comparison.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncate lets a test reuse a name left by an earlier one without old bytes trailing behind
    // the new ones. The result is false when the open fails and also when fewer bytes are taken
    // than were given.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList componentNames(const TPackageDocument &document)
{
    // The names come out in the order of Components(), so comparing the list checks the order as
    // well as the names: the top-level component first, then the ones embedded in it.
    QStringList names;
    for (TSISController *c : document.Components())
        names << c->PackageName();
    return names;
}

} // namespace

// The folder and the notifier are shared by all tests of the class, while each test makes its own
// document and drops it at its end. State that must not leak from one test to the next is
// therefore reset in init(), or put back by the test that changed it.
class TestPackageDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_temp; // the working files' folder
    // Documents hold on to this one notifier, so the tests read edit mode, the modified mark and
    // the pending backup here. It outlives the documents, which are locals of the test functions.
    TProjectNotify m_notify;

    QString file(const QString &name) const { return m_dir.filePath(name); }
    // This looks at the disk instead of asking the document, so a copy the document has lost track
    // of is counted too. A folder that does not exist yet gives an empty list. Since the folder is
    // shared, a count is right only if earlier documents cleaned up after themselves.
    QStringList workingFiles() const { return QDir(m_temp).entryList(QDir::Files); }
    // A package file of its own in the test's folder, with the checksums a save writes.
    QString packageFile(const QString &name, const Controller &top = game(QStringLiteral("Game"), 0x2000AAAA))
    {
        // A name used before is overwritten. When the write fails the path returned is empty.
        const QString path = file(name);
        sisbuild::Options options;
        // savingElsewhereMakesNoBackupAndRenames compares a saved copy with this file byte for
        // byte, and so depends on this option.
        options.computedChecksums = true;
        return writeFile(path, sisbuild::Package(top, options)) ? path : QString();
    }
    void document(std::unique_ptr<TPackageDocument> &doc)
    {
        // The temporary folder is set before the caller can open anything, so that the working
        // files land where workingFiles() counts them.
        doc = std::make_unique<TPackageDocument>(m_notify);
        doc->SetTempFolder(m_temp);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // filePath() gives no slash at the end, so one is added to make it a folder path.
        m_temp = m_dir.filePath(QStringLiteral("temp")) + u'/';
        // These settings are shared by the whole program and init() does not touch them. A test
        // that changes one puts it back itself.
        Options().EditModeByDefault = false;
        Options().AllowDuplicateFiles = true;
    }

    // Qt Test calls this before each data row as well as before each plain test. The backup starts
    // as pending, so a later check that it is not shows that the document cleared it.
    void init()
    {
        m_notify.SetModified(false);
        m_notify.SetEditMode(false);
        m_notify.SetBackupPending(true);
    }

    void opensEveryKindOfPackageFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("editByDefault");
        const QByteArray meta = sisbuild::Package(game(QStringLiteral("Game"), 0xE0001000));
        const QByteArray play = sisbuild::Package(game(QStringLiteral("Game"), 0xE0001001));
        // The embedded controller becomes a component of its own, which is why this row expects
        // two names from one file.
        Controller outer = game(QStringLiteral("Outer"), 0xE0002000);
        outer.block.embedded.push_back(game(QStringLiteral("Inner"), 0xE0002001));
        QTest::newRow("package with an embedded one")
            << "outer.sis" << sisbuild::Package(outer) << QStringList { "Outer", "Inner" } << false << false;
        // The package starts 37 bytes into the file, so opening has to find it instead of reading
        // from the first byte. This is also the row that expects edit mode to come on by itself.
        QTest::newRow("store download, edit mode by default")
            << "download.dm" << QByteArray(37, 'm') + meta << QStringList { "Game" } << false << true;
        // Both packages are called Game, so the second is listed as Game(2). Edit mode by default
        // is on here too, to show that a read-only file overrides it: the expected mode is true &&
        // !true, which is false.
        QTest::newRow("N-Gage file: its game package follows")
            << "game.N-Gage" << QByteArray(20, 'n') + meta + QByteArray(5, 'n') + play
            << QStringList { "Game", "Game(2)" } << true << true;
    }

    void opensEveryKindOfPackageFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, components);
        QFETCH(bool, readOnly);
        QFETCH(bool, editByDefault);
        const QString path = file(name);
        QVERIFY(writeFile(path, bytes));
        Options().EditModeByDefault = editByDefault;
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->Open(path);
        // The setting goes back before the first check, because a failed check returns from the
        // function at once and would leave it on for the tests that follow.
        Options().EditModeByDefault = false;

        QVERIFY(doc->IsOpen());
        QCOMPARE(componentNames(*doc), components);
        QCOMPARE(doc->SelectedComponent(), doc->Components().first());
        QCOMPARE(doc->IsReadOnly(), readOnly);
        QVERIFY(doc->HasSourceFiles());
        QCOMPARE(doc->OpenedPath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(doc->DisplayPath(), doc->OpenedPath());
        QCOMPARE(doc->LastFolder(), QFileInfo(path).absolutePath());
        QCOMPARE(m_notify.EditMode(), editByDefault && !readOnly);
        // Opening leaves the backup pending, since the first save over this file still has to make
        // one.
        QVERIFY(m_notify.BackupPending());
        QVERIFY(!m_notify.Modified());
        // This follows AllowDuplicateFiles, which initTestCase() switched on.
        // platformPatchSharesIdenticalFiles covers the UID for which it does not.
        QVERIFY(doc->Package()->Contents().KeepDuplicates);
        // An N-Gage file is read where it is; the others are worked on in two copies.
        const QStringList working = doc->WorkingFilePaths();
        QCOMPARE(working.size(), readOnly ? 0 : 2);
        // The document's list and the folder must agree, or a working file was left out of the
        // list.
        QCOMPARE(workingFiles().size(), working.size());
        // The first working copy is the whole file, including the 37 bytes in front of the package
        // in the store download row.
        if (!readOnly)
            QCOMPARE(contentsOf(working.first()), bytes);

        // The spy is attached after the open, so it counts only what Close() sends.
        QSignalSpy released(doc.get(), &TPackageDocument::AboutToRelease);
        doc->Close();
        QCOMPARE(released.size(), 1);
        QVERIFY(!doc->IsOpen());
        QVERIFY(doc->Components().isEmpty());
        QVERIFY(!doc->SelectedComponent());
        QVERIFY(doc->DisplayPath().isEmpty());
        QVERIFY(workingFiles().isEmpty());
        QVERIFY(!m_notify.EditMode());
        doc->Close();
        QCOMPARE(released.size(), 1); // nothing open, nothing to let go of
    }

    void platformPatchSharesIdenticalFiles_data()
    {
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("keep");
        QTest::newRow("setting on") << 0x2000AAAAu << true << true;
        QTest::newRow("setting off") << 0x2000AAAAu << false << false;
        // With this UID identical files are shared although the setting allows duplicates, so the
        // UID wins over the setting.
        QTest::newRow("platform patch") << 0xA00000EBu << true << false;
    }

    void platformPatchSharesIdenticalFiles()
    {
        QFETCH(quint32, uid);
        QFETCH(bool, allow);
        QFETCH(bool, keep);
        Options().AllowDuplicateFiles = allow;
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->Open(packageFile(QStringLiteral("patch.sis"), game(QStringLiteral("Patch"), uid)));
        // Put back before the check for the same reason as in the test above: a failed comparison
        // would skip this line.
        Options().AllowDuplicateFiles = true;
        QCOMPARE(doc->Package()->Contents().KeepDuplicates, keep);
    }

    void failedOpenKeepsTheOpenPackage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a package") << "text.sis" << QByteArray("hello, this is text");
        // The first 200 bytes of a sound package, so the file begins as it should and then ends
        // too early.
        QTest::newRow("cut short") << "cut.sisx"
                                   << sisbuild::Package(game(QStringLiteral("Cut"), 0x2000BBBB)).left(200);
        QTest::newRow("empty N-Gage file") << "empty.n-gage" << QByteArray();
        // The dash is a mark for the test function, which then writes no file. An empty array
        // could not serve, as the row above uses it for a file that exists and is empty.
        QTest::newRow("missing file") << "missing.sis" << QByteArray("-");
    }

    void failedOpenKeepsTheOpenPackage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString broken = file(name);
        if (bytes != "-")
            QVERIFY(writeFile(broken, bytes));
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->Open(packageFile(QStringLiteral("good.sis")));
        // The mark is set so that the check after the failed open can tell whether the attempt
        // cleared it.
        m_notify.MarkModified();
        TSISFile *package = doc->Package();
        const QStringList working = doc->WorkingFilePaths();
        QSignalSpy released(doc.get(), &TPackageDocument::AboutToRelease);

        QVERIFY(!MessageOf([&] { doc->Open(broken); }).isEmpty());
        // The pointers are compared, not the contents: the very same package object must still be
        // there, not an equal one read again.
        QCOMPARE(doc->Package(), package);
        QCOMPARE(doc->WorkingFilePaths(), working);
        QCOMPARE(workingFiles().size(), 2); // none left behind by the attempt
        QVERIFY(doc->DisplayPath().endsWith(QStringLiteral("good.sis")));
        QVERIFY(m_notify.Modified());
        // No signal means the open package was not let go of, even for a moment, during the
        // attempt.
        QCOMPARE(released.size(), 0);
    }

    // The number goes before the extensions and counts from 0, and the first free name is taken:
    // with pkg.sis.bak and pkg(0).sis.bak there, the next is pkg(1).sis.bak.
    void savingOverTheOpenedFileKeepsOneBackup_data()
    {
        QTest::addColumn<QStringList>("taken"); // backups there before
        QTest::addColumn<QString>("backup");
        QTest::newRow("first backup") << QStringList() << "pkg.sis.bak";
        QTest::newRow("name taken") << QStringList { "pkg.sis.bak" } << "pkg(0).sis.bak";
        QTest::newRow("two names taken")
            << QStringList { "pkg.sis.bak", "pkg(0).sis.bak" } << "pkg(1).sis.bak";
    }

    void savingOverTheOpenedFileKeepsOneBackup()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, backup);
        // A folder for each row keeps the count of *.bak files exact, and keeps backups out of
        // m_dir, where another test expects to find none.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pkg.sis"));
        const QByteArray original = sisbuild::Package(game(QStringLiteral("Game"), 0x2000AAAA));
        QVERIFY(writeFile(path, original));
        for (const QString &name : taken)
            QVERIFY(writeFile(folder.filePath(name), "older backup"));
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->Open(path);
        m_notify.MarkModified();

        // The second save is the point of the loop. It must neither add another backup nor replace
        // the first one, which holds the bytes from before both saves.
        for (int save = 0; save < 2; ++save)
            doc->Save(path);
        QCOMPARE(contentsOf(folder.filePath(backup)), original);
        // One more than before, however many saves were made: with two older backups the folder
        // ends up with three.
        QCOMPARE(QDir(folder.path()).entryList({ QStringLiteral("*.bak") }).size(), taken.size() + 1);
        for (const QString &name : taken)
            QCOMPARE(contentsOf(folder.filePath(name)), QByteArray("older backup"));
        QVERIFY(!m_notify.Modified());
        QVERIFY(!m_notify.BackupPending());
        doc->Open(path);
        QCOMPARE(doc->Package()->UID3(), 0x2000AAAAu);
    }

    void savingElsewhereMakesNoBackupAndRenames()
    {
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        const QString path = packageFile(QStringLiteral("first.sis"));
        doc->Open(path);
        const QString copy = file(QStringLiteral("second.sisx"));
        doc->Save(copy);
        // Nothing was edited, so a save has to give back the same bytes.
        QCOMPARE(contentsOf(copy), contentsOf(path));
        // After saving elsewhere the shown path moves to the new file, while OpenedPath() stays
        // with the file that was read.
        QCOMPARE(doc->DisplayPath(), copy);
        QCOMPARE(doc->OpenedPath(), path);
        // The proposal is the shown path without its extension, so second.sisx becomes second.
        QCOMPARE(doc->ProposedSavePath(), file(QStringLiteral("second")));
        QVERIFY(QDir(m_dir.path()).entryList({ QStringLiteral("*.bak") }).isEmpty());
    }

    // A disk that fills up during the save leaves the file there as it was.
    void failedSaveKeepsTheOldFile()
    {
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        // The data alone is 200000 bytes, four times the limit set for the save below.
        doc->Open(packageFile(QStringLiteral("big.sis"), game(QStringLiteral("Big"), 0x2000CCCC, 200000)));
        m_notify.MarkModified();
        const QString target = file(QStringLiteral("old.sis"));
        QVERIFY(writeFile(target, "the old package"));
        QString message;
        {
            // The limit lives in a block of its own so that it is gone before the checks touch the
            // disk.
            FileSizeLimit limit(50000);
            message = MessageOf([&] { doc->Save(target); });
        }
        QVERIFY(!message.isEmpty());
        QCOMPARE(contentsOf(target), QByteArray("the old package"));
        // A save that failed must not count as one: the package still has unsaved changes and
        // still goes by the name it was opened under.
        QVERIFY(m_notify.Modified());
        QVERIFY(doc->DisplayPath().endsWith(QStringLiteral("big.sis")));
        // The pattern also catches a partly written file left next to the target under a name that
        // begins the same way.
        QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("old*") }), QStringList { "old.sis" });
    }

    void romStubNeedsALowUidAndKeepsNoFileData()
    {
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        // 0xE000DDDD lies above the bound of 0x80000000, so the stub is refused. The second
        // package, with 0x2000DDDD, lies below it and gets a warning only.
        doc->Open(packageFile(QStringLiteral("high.sis"), game(QStringLiteral("High"), 0xE000DDDD)));
        QCOMPARE(
            doc->CheckStub().refusal, QStringLiteral("A ROM stub must have a package UID below 0x80000000"));

        Controller outer = game(QStringLiteral("Low"), 0x2000DDDD);
        outer.block.embedded.push_back(game(QStringLiteral("Inner"), 0x2000DDDE));
        doc->Open(packageFile(QStringLiteral("low.sis"), outer));
        const TStubCheck check = doc->CheckStub();
        QVERIFY(check.refusal.isEmpty());
        QCOMPARE(check.warnings,
            QStringList { "The package contains embedded packages; a ROM stub keeps none of their files." });
        doc->MakeStub();
        QVERIFY(doc->IsStub());
        // The warning was about files a stub would lose. Once the package is a stub there is
        // nothing left to warn of.
        QVERIFY(doc->CheckStub().warnings.isEmpty());
        const QString stub = file(QStringLiteral("stub.sis"));
        doc->Save(stub);
        QVERIFY(QFileInfo(stub).size() < QFileInfo(file(QStringLiteral("low.sis"))).size());
        // Opening the saved file again shows that being a stub is read from the file and not just
        // remembered by the document.
        doc->Open(stub);
        QVERIFY(doc->IsStub());
        QCOMPARE(doc->Package()->UID3(), 0x2000DDDDu);
    }

    void newEmptyPackageIsEditedAndUntitled()
    {
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->NewEmpty();
        QCOMPARE(doc->DisplayPath(), QStringLiteral("untitled.sis"));
        QVERIFY(doc->OpenedPath().isEmpty());
        // A package without a file behind it still gets its two working files, named after its
        // title.
        QCOMPARE(doc->WorkingFilePaths().size(), 2);
        QVERIFY(doc->WorkingFilePaths().first().contains(QStringLiteral("/untitled(")));
        QVERIFY(m_notify.EditMode());
        // There is no earlier file to keep, so the mark that init() set has to be cleared.
        QVERIFY(!m_notify.BackupPending());
        const TSISController &top = doc->Package()->Contents().Controller();
        QCOMPARE(top.Info.Version.Major, 1);
        QCOMPARE(top.Prerequisites.TargetDevices.Count(), 1);
        QCOMPARE(top.Prerequisites.TargetDevices.Item(0).UID, 0x101F7961u);
        const QString saved = file(QStringLiteral("empty.sis"));
        doc->Save(saved);
        doc->Open(saved);
        QCOMPARE(doc->Package()->Contents().Controller().Prerequisites.TargetDevices.Count(), 1);
    }

    void newPackageFromScript()
    {
        const QString script = SourceDir() + QStringLiteral("/examples/hello.pkg");
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->NewFromScript(script);
        QCOMPARE(componentNames(*doc), QStringList { "Hello Quillbox" });
        // The shown path is the script's with .sis for an extension, although no such file has
        // been written. The test saves into its own folder and leaves the source tree alone.
        QCOMPARE(doc->DisplayPath(), SourceDir() + QStringLiteral("/examples/hello.sis"));
        QCOMPARE(doc->LastFolder(), SourceDir() + QStringLiteral("/examples"));
        QVERIFY(doc->OpenedPath().isEmpty());
        QVERIFY(m_notify.Modified()); // it exists nowhere else yet
        QVERIFY(m_notify.EditMode());
        QVERIFY(!m_notify.BackupPending());
        QCOMPARE(doc->ProposedSavePath(), SourceDir() + QStringLiteral("/examples/hello"));
        const QString built = file(QStringLiteral("hello.sis"));
        doc->Save(built);
        doc->Open(built);
        QCOMPARE(doc->Package()->UID3(), 0xE1234567u);

        // A script with a fault leaves the open package as it was.
        const QString broken = file(QStringLiteral("broken.pkg"));
        // The header is well formed, but the file line names missing.txt, which the test never
        // creates, so the build fails on its contents.
        QVERIFY(writeFile(broken, "#{\"Broken\"}, (0xE1234568), 1, 0, 0\n\"missing.txt\"-\"!:\\\\x.txt\"\n"));
        TSISFile *open = doc->Package();
        QVERIFY(!MessageOf([&] { doc->NewFromScript(broken); }).isEmpty());
        QCOMPARE(doc->Package(), open);
        // These two belong to the hello.sis opened above, so the failed build left none of its
        // own.
        QCOMPARE(workingFiles().size(), 2);
    }

    void removingAComponentSelectsTheOneBefore()
    {
        Controller top = game(QStringLiteral("Top"), 0xE0003000);
        top.block.embedded.push_back(game(QStringLiteral("First"), 0xE0003001));
        top.block.embedded.push_back(game(QStringLiteral("Second"), 0xE0003002));
        std::unique_ptr<TPackageDocument> doc;
        document(doc);
        doc->Open(packageFile(QStringLiteral("three.sis"), top));
        doc->SelectComponent(2);
        // Index 0 is ignored without an error and without marking the package as modified.
        doc->RemoveComponent(0); // the top-level one stays
        QCOMPARE(doc->Components().size(), 3);
        QVERIFY(!m_notify.Modified());
        doc->RemoveComponent(2);
        QCOMPARE(componentNames(*doc), QStringList({ "Top", "First" }));
        // The removed component was the selected one, so the selection moves from index 2 to index
        // 1, the last one left.
        QCOMPARE(doc->SelectedIndex(), 1);
        QVERIFY(m_notify.Modified());
        // The list has two entries by now. An index past its end clears the selection instead of
        // settling on the nearest one.
        doc->SelectComponent(5);
        QVERIFY(!doc->SelectedComponent());
    }
};

// This main makes an application object without a GUI, so the test runs where there is no display.
// The moc file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPackageDocument)
#include "tst_packagedocument.moc"
