// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// A run of the program killed with SIGKILL cannot clean up after itself: the next start does. The
// window killed with a package open and --build killed while it packs leave their working copies
// in their folder of the cache; an extraction killed while it replaced files leaves hidden files
// beside them. None of it outlives the next run.

#include "base/processmark.h"
#include "support/corpus.h"
#include "support/programrun.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kHelloSis
    = QStringLiteral("sis/huellif__symbian-example/Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0.sisx");

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestCrashLeftovers : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString cacheRoot() const { return m_dir.filePath("cache/quillbox/"); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment;
        environment.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        return environment;
    }
    void start(QProcess &process, const QStringList &arguments) const
    {
        QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
        full.remove("DISPLAY");
        full.insert("QT_QPA_PLATFORM", "offscreen");
        full.insert(environment());
        process.setProcessEnvironment(full);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(BuiltProgram(), arguments);
    }
    int workingCopies() const
    {
        return int(filesBelow(cacheRoot()).filter(QStringLiteral(".vellum.tmp")).size());
    }

private Q_SLOTS:
    void killedRunsLeaveNothingPastTheNextStart_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QStringList>("arguments");
        // A source of a terabyte (sparse): the build is still packing it when it is killed.
        const QString script = m_dir.filePath("huge/huge.pkg");
        QDir().mkpath(m_dir.filePath("huge"));
        WriteBytes(script,
            "&EN\n#{\"Huge\"},(0xE1234567),1,0,0\n%{\"Me\"}\n:\"Me\"\n\"huge.bin\"-\"!:\\data\\huge.bin\"\n");
        QFile huge(m_dir.filePath("huge/huge.bin"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        if (!huge.resize(qint64(1) << 40))
            QSKIP("no sparse file of a terabyte here");
        QTest::newRow("window with a package open")
            << QStringList { QDir(SourceDir()).absoluteFilePath(CorpusPath(kHelloSis)) };
        QTest::newRow("--build") << QStringList { "--build", script, "-o", m_dir.filePath("huge.sis"), "-j",
            "1" };
    }

    void killedRunsLeaveNothingPastTheNextStart()
    {
        REQUIRE_CORPUS();
        QFETCH(QStringList, arguments);
        QProcess run;
        start(run, arguments);
        QVERIFY(run.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(workingCopies() == 2 || run.state() != QProcess::Running, 120000);
        QCOMPARE(run.state(), QProcess::Running);
        run.kill();
        QVERIFY(run.waitForFinished());
        QCOMPARE(workingCopies(), 2);

        const ProgramRun next = RunProgram(BuiltProgram(), { "--version" }, environment());
        QCOMPARE(next.status, 0);
        QCOMPARE(filesBelow(cacheRoot()), QStringList());
        QCOMPARE(QDir(cacheRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("huge.sis")));
    }

    // The hidden file a killed extraction leaves carries its process's mark: the next extraction
    // into that folder removes it, and the hidden files of running writers stay.
    void hiddenFilesOfAKilledExtractionGo()
    {
        REQUIRE_CORPUS();
        QProcess killed;
        start(killed, { QDir(SourceDir()).absoluteFilePath(CorpusPath(kHelloSis)) });
        QVERIFY(killed.waitForStarted());
        const QString mark = ProcessMarkOf(killed.processId());
        QVERIFY(IsProcessMark(mark));
        killed.kill();
        QVERIFY(killed.waitForFinished());

        const QString folder = m_dir.filePath("out/") + QFileInfo(kHelloSis).completeBaseName() + u'/';
        const ProgramRun first = RunProgram(
            BuiltProgram(), { "-x", CorpusPath(kHelloSis), "-d", m_dir.filePath("out") }, environment());
        QCOMPARE(first.status, 0);
        const QString extracted = QFileInfo(filesBelow(folder).filter(".exe").value(0)).path() + u'/';
        QVERIFY(extracted.size() > folder.size());
        const QString left = extracted + ".quillbox-" + mark + "-1f2e.part";
        const QString running = extracted + ".quillbox-" + ProcessMark() + "-3d4c.part";
        WriteBytes(left, "half a file");
        WriteBytes(running, "a file being written");

        const ProgramRun again = RunProgram(
            BuiltProgram(), { "-x", CorpusPath(kHelloSis), "-d", m_dir.filePath("out") }, environment());
        QCOMPARE(again.status, 0);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(running));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestCrashLeftovers)
#include "tst_crashleftovers.moc"
