// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// What batch extraction writes and says when told to: only the files --include patterns take
// (the scripts still describing the whole package), files already there left alone with -k,
// nothing but errors with -q and every file written with -v; and folders and masks finding store
// download files (.dm) as they find the other containers.

#include "app/cli/batch.h"
#include "support/capturedrun.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the -x verb inside the test process on a small package and checks exit status, the files on
// disk and the captured error text. initTestCase writes that package once as top.sis, and the
// tests that use it extract it into temporary folders of their own, so none depends on what
// another wrote. Extraction goes into a folder named after the package file, so expected paths
// start at top/ or store/. The rows of the _data functions carry the expected results, and the
// test bodies turn them into calls and comparisons.
TCapturedRun runBatch(const QStringList &arguments, const QString &folder)
{
    // The list starts with program name and verb, as a real command line does. Relative names are
    // looked up from folder, which the store download test relies on with "pkgs/".
    return CaptureRun([&](CommandIo &io) {
        return RunBatch(QStringList { "quillbox", "-x" } + arguments, folder, "%filename%", io);
    });
}

// index is the position in the data list of the controller the entry belongs to, so 0 means
// readme.txt in the outer package and inner.txt in the embedded one.
sisbuild::File fileEntry(const QString &target, quint32 index)
{
    sisbuild::File f;
    f.target = target;
    f.fileIndex = index;
    return f;
}

// Files in three folders and an embedded package with a file of its own.
QByteArray fixturePackage()
{
    sisbuild::Controller top;
    top.names = { QStringLiteral("Top") };
    top.data = { { QByteArray("readme"), true }, { QByteArray("program"), true },
        { QByteArray("resource"), true } };
    top.block.files = { fileEntry("!:\\data\\readme.txt", 0), fileEntry("!:\\sys\\bin\\app.exe", 1),
        fileEntry("!:\\resource\\apps\\App.RSC", 2) };
    sisbuild::Controller inner;
    inner.uid = 0xE0000002;
    inner.names = { QStringLiteral("Inner") };
    inner.data = { { QByteArray("inner"), true } };
    inner.block.files = { fileEntry("!:\\data\\inner.txt", 0) };
    top.block.embedded.push_back(inner);
    return sisbuild::Package(top);
}

// A missing file and an empty one both give an empty string, so comparing with text that is not
// empty also proves that the file is there.
QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// folder must end in "/", as the name is appended to it directly. QDir lists by name, so two
// folders with the same scripts give equal lists, and a missing or renamed script makes them
// differ.
QStringList scriptsAndTheirText(const QString &folder)
{
    QStringList result;
    for (const QString &name : QDir(folder).entryList({ "*.pkg" }, QDir::Files))
        result << name + "\n" + contents(folder + name);
    return result;
}

} // namespace

class TestBatchSelect : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_package;

private Q_SLOTS:
    void initTestCase()
    {
        m_package = m_dir.filePath("top.sis");
        WriteBytes(m_package, fixturePackage());
    }

    // Patterns match a file's target (as the device names it) or the path it is extracted to,
    // whole, without regard to case, "\" and "/" alike, "*" crossing folders.
    void include_data()
    {
        // files lists what must be written below top/, scripts left out, sorted by path and not in
        // package order: app.exe precedes App.RSC in the package and follows it here.
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("every executable") << QStringList { "*.exe" } << QStringList { "sys/bin/app.exe" };
        QTest::newRow("in any case") << QStringList { "*.EXE" } << QStringList { "sys/bin/app.exe" };
        QTest::newRow("a target as the device names it")
            << QStringList { "!:\\sys\\bin\\*" } << QStringList { "sys/bin/app.exe" };
        QTest::newRow("the path extracted to")
            << QStringList { "sys/bin/*" } << QStringList { "sys/bin/app.exe" };
        QTest::newRow("a folder is no match for a part of a path")
            << QStringList { "bin/*" } << QStringList {};
        QTest::newRow("files of the embedded package too")
            << QStringList { "*.txt" } << QStringList { "data/inner.txt", "data/readme.txt" };
        QTest::newRow("two patterns") << QStringList { "*.exe", "*/apps/*" }
                                      << QStringList { "resource/apps/App.RSC", "sys/bin/app.exe" };
        // "?" stands for the "!" of the target !:\data\readme.txt, and [ir] for the first letter
        // of inner or readme.
        QTest::newRow("one character and a class")
            << QStringList { "?:/data/[ir]*.txt" } << QStringList { "data/inner.txt", "data/readme.txt" };
        QTest::newRow("a class of none of")
            << QStringList { "data/[!r]*" } << QStringList { "data/inner.txt" };
        // Inner.sis is selected like any other file: "*.txt" above takes inner.txt out of the
        // embedded package without writing Inner.sis.
        QTest::newRow("the embedded package's package file")
            << QStringList { "*.sis" } << QStringList { "Inner.sis" };
        // Patterns that match nothing are no error: the run still ends with 0 and writes the
        // scripts.
        QTest::newRow("nothing") << QStringList { "*.mbm" } << QStringList {};
    }
    void include()
    {
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, files);
        QTemporaryDir out;
        // The whole extraction is the measure for the filtered one, both for its scripts and for
        // the number of files.
        const TCapturedRun whole = runBatch({ m_package, "-d", out.filePath("whole") }, m_dir.path());
        QCOMPARE(whole.status, 0);
        QStringList arguments { m_package, "-d", out.filePath("some") };
        for (const QString &pattern : patterns)
            arguments << "--include" << pattern;
        const TCapturedRun some = runBatch(arguments, m_dir.path());
        QVERIFY2(some.status == 0, qPrintable(some.err));
        QStringList written = FilesBelow(out.filePath("some/top"));
        // Scripts are written whatever the patterns say, so they are taken out here and compared
        // on their own below.
        written.removeIf([](const QString &name) { return name.endsWith(".pkg"); });
        QCOMPARE(written, files);
        // The whole extraction holds seven files (four from the packages, Inner.sis and two
        // scripts) against two at most in a row, so this fails if the first run was itself
        // incomplete or filtered.
        QVERIFY(FilesBelow(out.filePath("whole/top")).size() > written.size());
        // The scripts say what the whole extraction's say.
        QCOMPARE(
            scriptsAndTheirText(out.filePath("some/top/")), scriptsAndTheirText(out.filePath("whole/top/")));
    }

    // -k leaves what is there as it is, a link among them, and counts it; what is missing is
    // written. Without it, files are replaced.
    void keepExisting()
    {
        QTemporaryDir out;
        const QString folder = out.filePath("top/");
        QCOMPARE(runBatch({ m_package, "-d", out.path() }, m_dir.path()).status, 0);
        // Counted before anything is changed; the expected number of kept files is derived from
        // it.
        const int all = int(FilesBelow(folder).size());
        WriteBytes(folder + "data/readme.txt", "mine");
        QVERIFY(QFile::remove(folder + "sys/bin/app.exe"));
        QVERIFY(QFile::remove(folder + "data/inner.txt"));
        // The link points at nothing, so a check that follows links would take the file for
        // missing. -k has to see the link itself.
        QVERIFY(QFile::link(out.filePath("elsewhere"), folder + "data/inner.txt"));

        const TCapturedRun kept = runBatch({ "-k", "--json", m_package, "-d", out.path() }, m_dir.path());
        QVERIFY2(kept.status == 0, qPrintable(kept.err));
        QCOMPARE(contents(folder + "data/readme.txt"), QStringLiteral("mine"));
        QCOMPARE(contents(folder + "sys/bin/app.exe"), QStringLiteral("program"));
        QVERIFY(QFileInfo(folder + "data/inner.txt").isSymLink());
        // Writing through the link would have created this file outside the output folder.
        QVERIFY(!QFile::exists(out.filePath("elsewhere")));
        // Only app.exe was missing, so of seven files six are kept, the changed readme.txt and the
        // link among them.
        QVERIFY2(kept.err.contains(QStringLiteral("Kept %1 existing files in %2\n").arg(all - 1).arg(folder)),
            qPrintable(kept.err));
        QCOMPARE(QJsonDocument::fromJson(kept.out.toUtf8()).object().value("kept").toInt(), all - 1);

        QCOMPARE(runBatch({ m_package, "-d", out.path() }, m_dir.path()).status, 1); // the link is refused
        // With the link gone the same call succeeds, which shows that the link alone made the run
        // before it fail.
        QVERIFY(QFile::remove(folder + "data/inner.txt"));
        const TCapturedRun replaced = runBatch({ m_package, "-d", out.path() }, m_dir.path());
        QCOMPARE(replaced.status, 0);
        QVERIFY(!replaced.err.contains("Kept"));
        QCOMPARE(contents(folder + "data/readme.txt"), QStringLiteral("readme"));
    }

    // The rows are made before the test has its output folder, so paths stand as @PACKAGE, @OUT
    // and @DIR and are filled in by verbosity().
    void verbosity_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("normal") << QStringList {} << QStringList { "Extracting @PACKAGE into @OUT/top/" };
        QTest::newRow("quiet") << QStringList { "-q" } << QStringList {};
        // The missing package comes before the good one in the call. Its error is printed in spite
        // of --quiet and makes the status 1.
        QTest::newRow("quiet, an error") << QStringList { "--quiet", "@DIR/gone.sis" }
                                         << QStringList { "quillbox: @DIR/gone.sis: no such file or folder" };
        // The outer package's files come first, in package order, then the embedded package's
        // file, its package file, and the scripts with the outer one first.
        QTest::newRow("verbose: every file, package file and script, in order")
            << QStringList { "-v" }
            << QStringList { "Extracting @PACKAGE into @OUT/top/", "  @OUT/top/data/readme.txt",
                   "  @OUT/top/sys/bin/app.exe", "  @OUT/top/resource/apps/App.RSC",
                   "  @OUT/top/data/inner.txt", "  @OUT/top/Inner.sis", "  @OUT/top/Top.pkg",
                   "  @OUT/top/Inner.pkg" };
    }
    void verbosity()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QTemporaryDir out;
        options.replaceInStrings("@DIR", m_dir.path());
        const TCapturedRun run
            = runBatch(options + QStringList { m_package, "-d", out.path() }, m_dir.path());
        // The status follows from the first expected line: 1 if it is an error of the program,
        // else 0. The empty list is tested first because first() must not be called on it.
        QCOMPARE(run.status, lines.isEmpty() || !lines.first().startsWith("quillbox:") ? 0 : 1);
        QString expected;
        // line is a copy because replace() changes the string in place.
        for (QString line : lines)
            expected += line.replace("@PACKAGE", m_package)
                            .replace("@OUT", out.path())
                            .replace("@DIR", m_dir.path())
                + "\n";
        QCOMPARE(run.err, expected);
    }

    void storeDownloadFilesInFoldersAndMasks()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("pkgs"));
        // The package starts 40 bytes into the file, so it is found only by looking past the
        // start.
        WriteBytes(dir.filePath("pkgs/store.dm"), QByteArray(40, 'x') + fixturePackage());
        WriteBytes(dir.filePath("pkgs/notes.txt"), "not a package");
        // "*.DM" against store.dm shows that masks disregard case.
        for (const QString &name :
            { QStringLiteral("pkgs/"), QStringLiteral("pkgs/*"), QStringLiteral("pkgs/*.DM") }) {
            // A new output folder for each name, so app.exe cannot be left over from the turn
            // before.
            QTemporaryDir out;
            const TCapturedRun run = runBatch({ "-q", name, "-d", out.path() }, dir.path());
            QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(name + ": " + run.err));
            QCOMPARE(contents(out.filePath("store/sys/bin/app.exe")), QStringLiteral("program"));
        }
    }
};

QTEST_GUILESS_MAIN(TestBatchSelect)
#include "tst_batchselect.moc"
