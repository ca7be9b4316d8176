// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// A package rebuilt from a folder: targets read back from extracted paths, the files found in
// the folder, what adding them reports, the new package's identity, and the round trip of real
// packages extracted and rebuilt.

#include "app/cli/batch.h"
#include "app/document/packagedocument.h"
#include "app/document/packageopen.h"
#include "app/document/projectnotify.h"
#include "app/package/newfromfolder.h"
#include "app/settings/options.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/info.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/packagedescription.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns false instead of stopping the program, so callers wrap it in QVERIFY. The folders above
// the file are made first, because opening a file does not create them.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "target sha1" of every entry of the block and its conditional blocks, not of embedded packages.
void collectEntries(TSISPackageContents &contents, TSISInstallBlock &block, QStringList &out)
{
    for (int i = 0; i < block.Files.Count(); ++i) {
        TSISFileDescription &entry = block.Files.Item(i);
        if (entry.Operation == FileOperation::Null)
            continue;
        // The hash of the content keeps a failure message short while still telling different
        // bytes apart.
        out.append(QStringLiteral("%1 op=%2 %3")
                       .arg(entry.Target.Text)
                       .arg(entry.Operation)
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(EntryBytes(contents, entry), QCryptographicHash::Sha1)
                               .toHex())));
    }
    // Entries of IF and ELSEIF branches are listed like those of the top level, with no trace of
    // their condition. A package rebuilt from a folder, whose files go into the top block, can so
    // be equal to an original with conditions.
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        collectEntries(contents, branch.InstallBlock, out);
        for (int j = 0; j < branch.ElseIfs.Count(); ++j)
            collectEntries(contents, branch.ElseIfs.Item(j).InstallBlock, out);
    }
}

QStringList entriesOf(TSISFile &package)
{
    QStringList out;
    collectEntries(package.Contents(), package.Contents().Controller().InstallBlock, out);
    // Sorted because the rebuilt package takes its order from the folder scan, not from the
    // original.
    out.sort();
    return out;
}

} // namespace

// The tests follow the way a folder takes to become a package. ScanSourceFolder collects the
// paths, a TFileListStruct carries them with UID, name and install type, and NewFromFolder of the
// document adds them. TargetFromExtractedPath, OperationForTarget and ApplyFolderParameters, which
// settle target, operation and identity, are also tested alone. The documents share m_notify and
// the temp folder in m_dir, so a test that looks at the modified state has to reset it beforehand.
class TestNewFromFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The documents are given this object and are locals of the tests, so it outlives them.
    TProjectNotify m_notify;

    std::unique_ptr<TPackageDocument> document()
    {
        auto doc = std::make_unique<TPackageDocument>(m_notify);
        doc->SetTempFolder(m_dir.filePath(QStringLiteral("temp")) + u'/');
        return doc;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set on the shared options, so it stays in force for the tests that follow.
        Options().AllowDuplicateFiles = true;
    }

    void targetFromExtractedPath_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("target");
        // A letter and an underscore at the start name the drive: c_sys gives c: and the folder
        // sys.
        QTest::newRow("drive folder c_") << "c_sys/bin/app.exe"
                                         << "c:\\sys\\bin\\app.exe";
        QTest::newRow("no drive") << "sys/bin/other.exe"
                                  << "!:\\sys\\bin\\other.exe";
        // The path is taken from the private folder on, so mypkg in front of it is lost.
        QTest::newRow("package folder dropped") << "mypkg/private/app/data.dat"
                                                << "!:\\private\\app\\data.dat";
        QTest::newRow("drive letter alone") << "e/resource/apps/a.rsc"
                                            << "e:\\resource\\apps\\a.rsc";
        QTest::newRow("any-drive folder") << "!_resource/a.rsc"
                                          << "!:\\resource\\a.rsc";
        // The container folder is removed while foo below it stays part of the target.
        QTest::newRow("embedded components folder") << "Embedded components/foo/bar.txt"
                                                    << "!:\\foo\\bar.txt";
        QTest::newRow("root file") << "readme.txt"
                                   << "!:\\readme.txt";
        // Both names occur, and private wins: the target starts there although sys comes earlier
        // in the path.
        QTest::newRow("private before sys decides") << "xy/sys/private/1/a"
                                                    << "!:\\private\\1\\a";
        // The drive rule reads a short first name with "_" as a drive: the file cannot come back.
        QTest::newRow("a_b.txt taken for a drive") << "a_b.txt"
                                                   << "a:\\b.txt";
    }

    void targetFromExtractedPath()
    {
        QFETCH(QString, relative);
        QFETCH(QString, target);
        // The paths are handled as text: the test does not create this folder, and no file has to
        // exist for the result.
        const QString folder = QStringLiteral("/tmp/extracted/");
        QCOMPARE(TargetFromExtractedPath(folder + relative, folder), target);
        // The folder given without its closing slash names the same folder.
        QCOMPARE(TargetFromExtractedPath(folder + relative, QStringLiteral("/tmp/extracted")), target);
    }

    void targetOfPathOutsideTheFolder()
    {
        // The folder is no prefix of this path, so there is nothing to strip; sys is still
        // recognised, and the folder in front of it is dropped.
        QCOMPARE(
            TargetFromExtractedPath(QStringLiteral("/elsewhere/sys/bin/a.exe"), QStringLiteral("/tmp/x/")),
            QStringLiteral("!:\\sys\\bin\\a.exe"));
    }

    void operationForTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<quint32>("operation");
        // Text needs both: the file directly in the root of a drive, and the extension .txt in
        // lower case. Failing either, the file is installed.
        QTest::newRow("text in the root") << "!:\\readme.txt" << FileOperation::Text;
        QTest::newRow("text in a drive's root") << "c:\\readme.txt" << FileOperation::Text;
        QTest::newRow("upper-case extension") << "!:\\README.TXT" << FileOperation::Install;
        QTest::newRow("text in a folder") << "!:\\data\\readme.txt" << FileOperation::Install;
        QTest::newRow("other file in the root") << "!:\\readme.doc" << FileOperation::Install;
    }

    void operationForTarget()
    {
        QFETCH(QString, target);
        QFETCH(quint32, operation);
        QCOMPARE(OperationForTarget(target), operation);
    }

    void scanListsEveryFileButScripts()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        // b.pkg and B.PKG differ by case alone, which takes a file system that keeps them apart.
        // The scan leaves out the lower-case one and lists the other; hidden files and files in
        // subfolders are included.
        for (const char *name : { "b.pkg", "B.PKG", ".hidden", "sub/z.dat", "sub/deeper/y.dat", "a.txt" })
            QVERIFY(writeFile(root + QLatin1String(name), "x"));
        QStringList relative;
        // FileListItemText replaces the source folder with two dots, which makes the expected list
        // independent of the temporary folder's name.
        for (const QString &path : ScanSourceFolder(dir.path()))
            relative.append(FileListItemText(path, dir.path()));
        relative.sort();
        QCOMPARE(relative,
            QStringList({ "../.hidden", "../B.PKG", "../a.txt", "../sub/deeper/y.dat", "../sub/z.dat" }));
        QCOMPARE(FileListItemText(QStringLiteral("/other/a"), root), QStringLiteral("/other/a"));
    }

    void applyParameters_data()
    {
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<int>("index");
        QTest::addColumn<quint32>("expectedUid");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("romUpgrade");
        QTest::newRow("SA") << 0xE0000001u << 0 << 0xE0000001u << int(InstallType::SA) << false;
        QTest::newRow("SP") << 0xE0000002u << 1 << 0xE0000002u << int(InstallType::SP) << false;
        QTest::newRow("PU") << 0xE0000002u << 2 << 0xE0000002u << int(InstallType::PU) << false;
        // Index 3 gives the same type as index 0; what tells them apart is the bit of value 4 in
        // InstallFlags.
        QTest::newRow("SA, ROM upgrade") << 0xE0000003u << 3 << 0xE0000003u << int(InstallType::SA) << true;
        QTest::newRow("PA") << 0xE0000003u << 4 << 0xE0000003u << int(InstallType::PA) << false;
        QTest::newRow("PP, UID 0 becomes 1") << 0u << 5 << 1u << int(InstallType::PP) << false;
    }

    void applyParameters()
    {
        QFETCH(quint32, uid);
        QFETCH(int, index);
        QFETCH(quint32, expectedUid);
        QFETCH(int, type);
        QFETCH(bool, romUpgrade);
        TSISController controller;
        TFileListStruct list;
        list.UID = uid;
        list.PackageName = QStringLiteral("Rebuilt");
        list.InstallTypeIndex = quint8(index);
        ApplyFolderParameters(controller, list);
        QCOMPARE(controller.Info.UID(), expectedUid);
        QCOMPARE(controller.Info.Names.Strings(0), QStringLiteral("Rebuilt"));
        QCOMPARE(int(controller.Info.InstallType), type);
        QCOMPARE(bool(controller.Info.InstallFlags & 4), romUpgrade);
    }

    void proposedUidsLieInTheTestRange()
    {
        // Repeated because one value says little about a range. The upper bound is itself allowed,
        // while 0xEFFFFFFF is not.
        for (int i = 0; i < 200; ++i) {
            const quint32 uid = ProposedFolderUid();
            QVERIFY2(uid >= 0xE0000000u && uid <= 0xEFFFFFFEu, qPrintable(QString::number(uid, 16)));
        }
    }

    void newPackageFromFolder()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        QVERIFY(writeFile(root + QStringLiteral("c_sys/bin/app.exe"), "exe bytes"));
        QVERIFY(writeFile(root + QStringLiteral("readme.txt"), "read me"));
        QVERIFY(writeFile(root + QStringLiteral("README.TXT"), "READ ME"));
        TFileListStruct list;
        list.SourceFolder = root;
        list.UID = 0xE1234567;
        list.PackageName = QStringLiteral("From folder");
        list.InstallTypeIndex = 1;
        list.Files = ScanSourceFolder(root);
        list.Files.append(root + QStringLiteral("gone.dat")); // vanished after the scan
        // An earlier test may have left the shared m_notify modified; without the reset the check
        // after NewFromFolder would prove nothing.
        m_notify.SetModified(false);
        auto doc = document();
        // With -1 the space does not limit what is added, unlike the 4 in
        // tooLittleSpaceStopsAdding.
        const TAddFilesResult result = doc->NewFromFolder(list, -1);
        // Four paths are listed and one is gone: the missing file goes into unreadable and does
        // not stop the others.
        QCOMPARE(result.added, 3);
        QCOMPARE(result.unreadable, QStringList { root + QStringLiteral("gone.dat") });
        QVERIFY(result.Report().startsWith(QStringLiteral("The following files were not added.")));
        QVERIFY(result.Report().endsWith(QStringLiteral("gone.dat")));
        QVERIFY(m_notify.Modified());
        QVERIFY(m_notify.EditMode());
        TSISController &top = doc->Package()->Contents().Controller();
        QCOMPARE(top.Info.UID(), 0xE1234567u);
        QCOMPARE(int(top.Info.InstallType), int(InstallType::SP));
        QCOMPARE(top.Prerequisites.TargetDevices.Count(), 1);
        QCOMPARE(top.Prerequisites.TargetDevices.Item(0).UID, 0x101F7961u);
        QStringList entries;
        for (int i = 0; i < top.InstallBlock.Files.Count(); ++i) {
            TSISFileDescription &entry = top.InstallBlock.Files.Item(i);
            entries.append(QStringLiteral("%1 %2 %3")
                               .arg(entry.Target.Text)
                               .arg(entry.Operation)
                               .arg(QString::fromLatin1(EntryBytes(doc->Package()->Contents(), entry))));
        }
        entries.sort();
        // readme.txt lies in the root and becomes a text entry, operation 4, with an empty target,
        // so its line starts with a space and sorts first. README.TXT is installed, operation 1,
        // because its extension is in upper case.
        QCOMPARE(entries,
            QStringList({ " 4 read me", "!:\\README.TXT 1 READ ME", "c:\\sys\\bin\\app.exe 1 exe bytes" }));
    }

    void tooLittleSpaceStopsAdding()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        QVERIFY(writeFile(root + QStringLiteral("a/small.dat"), "12"));
        QVERIFY(writeFile(root + QStringLiteral("b/large.dat"), "1234"));
        QVERIFY(writeFile(root + QStringLiteral("c/small.dat"), "12"));
        TFileListStruct list;
        list.SourceFolder = root;
        list.Files = ScanSourceFolder(root);
        auto doc = document();
        // The sizes are 2, 4 and 2 bytes against a space of 4: after the first file the second no
        // longer fits, and adding ends there. The third is not added, although its 2 bytes would
        // bring the sum to just 4.
        const TAddFilesResult result = doc->NewFromFolder(list, 4);
        QVERIFY(result.outOfSpace);
        QCOMPARE(result.added, 1);
        QCOMPARE(doc->Package()->Contents().Controller().InstallBlock.Files.Count(), 1);
    }

    void noFilesGiveAnEmptyPackage()
    {
        TFileListStruct list;
        list.SourceFolder = m_dir.path() + u'/';
        auto doc = document();
        // An empty list is no error: the document opens with a package that has no entries.
        QCOMPARE(doc->NewFromFolder(list, -1).added, 0);
        QVERIFY(doc->IsOpen());
        QCOMPARE(doc->Package()->Contents().Controller().InstallBlock.Files.Count(), 0);
    }

    // Real packages extracted and rebuilt from their folder give back every target and its bytes.
    void roundTripOfRealPackages_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : { "sis/SymbianSource__oss.FCL.sf.app.organizer/"
                                  "clock2__clockui__alarmeditorapp__sis__alarmeditorapp.sis",
                 "sis/SymbianSource__oss.FCL.sf.app.photos/"
                 "photosgallery__photossuitelauncher__sis__photossuitelauncher.sisx",
                 "sis/SymbianSource__oss.FCL.sf.mw.appsupport/"
                 "coreapplicationuis__ATCmdPlugin__sis__atcmdplugin.sis" })
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void roundTripOfRealPackages()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        const QString file = CorpusPath(path);
        // Declared before the package and so destroyed after it, as the package's content is read
        // again in the last comparison.
        QFile source(file);
        std::unique_ptr<TSISFile> original = OpenPackageReadOnly(file, source);
        QTemporaryDir out;
        TSISDataExtractStruct settings;
        // The same text, with its closing slash, is later passed on as SourceFolder, so the folder
        // cut from the paths is the one extracted into.
        settings.path = out.path() + u'/';
        ExtractAll(*original, settings, false);

        TFileListStruct list;
        list.SourceFolder = settings.path;
        list.Files = ScanSourceFolder(settings.path);
        auto doc = document();
        const TAddFilesResult result = doc->NewFromFolder(list, -1);
        // Checked first because an unreadable file would otherwise show up in the comparison
        // merely as a missing line.
        QVERIFY(result.unreadable.isEmpty());
        // Target, operation and content hash have to agree; UID, names, conditions and the entries
        // inside embedded packages are not compared.
        QCOMPARE(entriesOf(*doc->Package()), entriesOf(*original));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestNewFromFolder)
#include "tst_newfromfolder.moc"
