// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --from-folder: a real package extracted with -x comes back from its folder with the
// targets the window's Create from Folder gives, byte for byte the package the window builds from
// the same folder with the same answers; a folder whose files cannot all be read writes nothing.

#include "app/cli/batch.h"
#include "app/cli/fromfoldercommand.h"
#include "app/cli/packagecommands.h"
#include "app/document/packagedocument.h"
#include "app/document/packageopen.h"
#include "app/package/identityedit.h"
#include "app/package/newfromfolder.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"
#include "support/capturedrun.h"
#include "support/corpus.h"
#include "support/testbytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Calls the verb's execute in process with captured streams and judges it by exit status, standard
// error and the package it leaves behind. The main test unpacks a package, rebuilds it through the
// verb and again through TPackageDocument, then compares the two files after giving both the same
// creation time. The tests share one temporary folder, so an output that must not appear has a
// name, never.sis, that no successful run uses.
const QString kIdeaList = QStringLiteral("sis/SymbiSoft__idealist/public__idealist.sis");

// A file that cannot be opened reads as empty, just as an empty file does.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes only what follows the verb on a command line: neither the program's name nor the verb
// belongs in the list.
TCapturedRun fromFolder(const QStringList &arguments)
{
    return CaptureRun([&](CommandIo &io) { return FromFolderCommand().execute(arguments, io); });
}

// Packages made now differ in their creation time only: both are given the same one.
QByteArray bytesCreatedAt2020(const QString &path, const QString &folder)
{
    // The package goes through a full open and save, so the new time lands in a completely written
    // file and not in patched bytes.
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(folder);
    document.Open(path);
    // A fixed moment in UTC keeps the result free of the clock and of the machine's time zone.
    document.Package()->Contents().Controller().Info.SetCreationTime(
        QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // Joined without a separator, so the folder has to end in a slash. Each call overwrites the
    // same file, which works because its bytes are read back before the next call starts.
    const QString out = folder + QStringLiteral("created.sis");
    document.Save(out);
    return readFile(out);
}

// Gives one line per controller entry, in the controller's order: the operation as a number, a
// space and the target. An entry with an empty target keeps the space, which is why the text file
// is expected as "4 ".
QStringList targets(const QString &path)
{
    // Declared before the package so that it is destroyed after it: the package was opened on this
    // file.
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
    QStringList list;
    for (TSISFileDescription *entry : tree::ControllerEntries(package->Contents().Controller()))
        list << QString::number(entry->Operation) + u' ' + entry->Target.Text;
    return list;
}

} // namespace

class TestFromFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void rebuildsAnExtractedPackage();
    void failures_data();
    void failures();
    void wrongCalls_data();
    void wrongCalls();
};

void TestFromFolder::rebuildsAnExtractedPackage()
{
    REQUIRE_CORPUS();
    const QString unpacked = path("unpacked");
    const TCapturedRun extraction = CaptureRun([&](CommandIo &io) {
        return RunBatch({ "quillbox", "-x", "-nopkg", "-q", CorpusPath(kIdeaList), "-d", unpacked },
            m_dir.path(), "%filename%", io);
    });
    QCOMPARE(extraction.status, 0);
    // Extraction names the folder after the package file without its ending: public__idealist.sis
    // gives public__idealist.
    const QString folder = unpacked + "/public__idealist";
    // Present before either build scans the folder. The seven expected targets have no line for
    // it, so a script taken in as a file fails the comparison.
    WriteBytes(folder + "/notes.pkg", "; left out\n");
    const QString out = path("rebuilt.sis");
    const TCapturedRun run = fromFolder({ folder, "-o", out, "--uid", "0xEC98EB1F", "--name", "IdeaList",
        "--vendor", "Me", "--package-version", "1.2.3", "--type", "SA,RU" });
    // Compared before the status so that a failing run shows its message and not just a number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);

    // The drive folders "C_" come back as drives, the text file at the root is shown as text.
    QCOMPARE(targets(out),
        QStringList({ "1 C:\\private\\10003a3f\\import\\apps\\IdeaList_0xec98eb1f_reg.rsc",
            "1 C:\\private\\ec98eb1f\\default.py", "1 C:\\resource\\apps\\IdeaList_0xec98eb1f.rsc",
            "1 C:\\resource\\apps\\IdeaList_0xec98eb1f_aif.mif",
            "1 C:\\resource\\apps\\IdeaList_0xec98eb1f_loc.r01", "1 C:\\sys\\bin\\IdeaList_0xec98eb1f.exe",
            "4 " }));
    // Reads the answers back as script text: 1.2.3 becomes "1, 2, 3" and SA,RU becomes "TYPE=SA,
    // RU".
    const QString script = CaptureRun([&](CommandIo &io) { return PkgCommand().execute({ out }, io); }).out;
    QVERIFY2(script.contains("#{\"IdeaList\"}, (0xEC98EB1F), 1, 2, 3, TYPE=SA, RU"), qPrintable(script));
    // The one --vendor value has to fill both the localized vendor name and the unique one.
    QVERIFY(script.contains("%{\"Me\"}\r\n:\"Me\""));
    // No option of the run names this dependency, so it has to come from the verb itself.
    QVERIFY(script.contains("[0x101F7961], 0, 0, 0, {\"S60 3rd Edition devices\"}"));
    // Every file's data is the file's.
    QFile file;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(out, file);
    QVERIFY(package->Contents().CheckAllData().isEmpty());

    // The window: the dialog's list with every file checked, then the vendor names dialog's unique
    // name and "Set for local. names", and the version dialog.
    TFileListStruct list;
    list.SourceFolder = folder + u'/';
    list.PackageName = "IdeaList";
    list.UID = 0xEC98EB1F;
    // Counted from zero in the order SA, SP, PU, SA,RU, PA, PP, so 3 is the SA,RU given to the
    // verb above.
    list.InstallTypeIndex = 3;
    // Scans the folder set above, so SourceFolder has to be filled in first.
    list.Files = ScanSourceFolder(list.SourceFolder);
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(m_dir.path() + u'/');
    QVERIFY(document.NewFromFolder(list, -1).unreadable.isEmpty());
    TSISController &controller = document.Package()->Contents().Controller();
    // Has to come before SetLocalVendorNames, which is handed no name and can only work from what
    // the controller holds.
    SetVendorUniqueName(controller, "Me");
    SetLocalVendorNames(controller);
    TakeVersion(controller.Info.Version, "1", "2", "3");
    const QString inWindow = path("window.sis");
    document.Save(inWindow);
    QVERIFY(
        bytesCreatedAt2020(inWindow, m_dir.path() + u'/') == bytesCreatedAt2020(out, m_dir.path() + u'/'));
}

void TestFromFolder::failures_data()
{
    // Each row's folder is relative to the temporary folder, and %1 in the message stands for that
    // folder's path until failures() fills it in.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    // The messages name the folder already.
    QTest::newRow("no such folder") << "absent"
                                    << "quillbox: %1/absent: no such folder\n";
    // The folder also holds a readable file, so the row shows that a single unreadable one is
    // enough to stop the whole package.
    QTest::newRow("a file that cannot be read")
        << "pipe"
        << "quillbox: The following files were not added. They are not accessible or do not exist:\n"
           "  \n  %1/pipe/data/fifo\n";
}

void TestFromFolder::failures()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    QDir(m_dir.path()).mkpath("pipe/data");
    WriteBytes(path("pipe/data/readable.txt"), "fine");
    const QString fifo = path("pipe/data/fifo");
    // The temporary folder outlives a row, and mkfifo fails on a name that exists, so the pipe is
    // made for the first row only. Mode 0600 lets its owner read it: it is refused for being a
    // pipe, not for its permissions.
    if (!QFile::exists(fifo))
        QCOMPARE(mkfifo(qPrintable(fifo), 0600), 0);
    const QString out = path("never.sis");
    const TCapturedRun run = fromFolder({ path(folder), "-o", out, "--uid", "0xE0000001", "--name", "N" });
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, message.arg(m_dir.path()));
    QVERIFY(!QFile::exists(out));
}

void TestFromFolder::wrongCalls_data()
{
    // Rows hold only the options after the folder and -o, which wrongCalls() puts in front, so the
    // fault in each row is the one it is named after.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no UID") << QStringList { "--name", "N" } << "missing option '--uid UID'";
    QTest::newRow("no name") << QStringList { "--uid", "1" } << "missing option '--name TEXT'";
    QTest::newRow("a UID that is none") << QStringList { "--uid", "0xZZ", "--name",
        "N" } << "--uid needs a UID (\"0x\" and hexadecimal digits, or decimal digits)";
    QTest::newRow("an unknown install type") << QStringList { "--uid", "1", "--name", "N", "--type", "XA" }
                                             << "--type needs an install type: SA, SP, PU, SA,RU, PA or PP";
    QTest::newRow("a version of two numbers") << QStringList { "--uid", "1", "--name", "N",
        "--package-version", "1.0" } << "--package-version needs MAJOR.MINOR.BUILD, three numbers";
}

void TestFromFolder::wrongCalls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const TCapturedRun run = fromFolder(QStringList { m_dir.path(), "-o", path("never.sis") } + arguments);
    // A wrong call ends with 2, where a correct call that fails, as in failures(), ends with 1.
    QCOMPARE(run.status, 2);
    // Only the first line is compared; whatever follows it on standard error is left open.
    QCOMPARE(run.err.section(u'\n', 0, 0), "quillbox: " + message);
    QVERIFY(!QFile::exists(path("never.sis")));
}

CORPUS_TEST_GUILESS_MAIN(TestFromFolder)
#include "tst_fromfolder.moc"
