// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --build as a build pipeline uses it: the package is written only when the whole build
// succeeded, failures name the script with the reader's message and line, and a wrong call is
// told apart from a failed build.

#include "app/cli/buildcommand.h"
#include "base/workers.h"
#include "support/packagedescription.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs BuildCommand inside the test process on scripts and sources written to temporary folders,
// and checks the exit status, the error text and the package on disk. Each test prepares its
// files, calls run(), which captures both output streams, and compares the Result. Status 0 stands
// for a package built, 1 for a build that failed and 2 for a wrong call. The worker thread count
// outlives a call, so threadCount() sets it before its run and resets it afterwards.
struct Result
{
    int status = -1;
    QString out;
    QString err;
};

Result run(const QStringList &args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    CommandIo io { outStream, errStream };
    BuildCommand command;
    Result result;
    result.status = command.execute(args, io);
    // Both streams are flushed before the strings are copied, so no text still held by a stream is
    // missing from the result.
    outStream.flush();
    errStream.flush();
    result.out = out;
    result.err = err;
    return result;
}

// The folder must exist already, as opening creates only the file. A failed QVERIFY marks the test
// as failed but returns from this helper alone, so the calling test goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives empty bytes for a file that cannot be opened, so a comparison with other content also
// proves that the file exists.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The last line names the source, then the target. The source is written with "\" and in lower
// case, and is relative to the script's folder.
const QByteArray kScript = "&EN\n#{\"Hello\"},(0xE0001234),1,0,0\n%{\"V\"}\n:\"V\"\n"
                           "\"files\\hello.txt\"-\"!:\\data\\hello.txt\"\n";

} // namespace

class TestBuildCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsThePackage();
    void failures_data();
    void failures();
    void wrongCalls_data();
    void wrongCalls();
    void threadCount_data();
    void threadCount();
};

void TestBuildCommand::buildsThePackage()
{
    QTemporaryDir dir;
    // Files/Hello.TXT differs in case from the script's files\hello.txt, so where file names are
    // case-sensitive the build succeeds only if the lookup disregards case.
    QDir().mkpath(dir.filePath("Files"));
    write(dir.filePath("Files/Hello.TXT"), "hello world");
    write(dir.filePath("hello.pkg"), kScript);
    const Result result = run({ dir.filePath("hello.pkg"), "-o", dir.filePath("hello.sis") });
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);

    QFile file(dir.filePath("hello.sis"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TSISFile package;
    package.LoadFromStream(file, 0);
    // The package is read back from disk, so UID, target and content are checked as a reader of
    // the file gets them.
    QCOMPARE(package.UID3(), 0xE0001234u);
    TSISFileDescription &entry = package.Contents().Controller().InstallBlock.Files.Item(0);
    QCOMPARE(entry.Target.Text, QStringLiteral("!:\\data\\hello.txt"));
    QCOMPARE(EntryBytes(package.Contents(), entry), QByteArray("hello world"));
}

void TestBuildCommand::failures_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message");
    // The faulty entry is the script's fifth line. failures() creates x.txt, so the unknown option
    // is the only thing wrong with it.
    QTest::newRow("reader error with its line")
        << QByteArray("&EN\n#{\"Hello\"},(0xE0001234),1,0,0\n%{\"V\"}\n:\"V\"\n\"x.txt\"-\"!:\\a\",ZZ\n")
        << "hello.pkg: Unknown install option \"ZZ\" at line 5";
    // Only the source path contains files\hello, so the target stays as it was. The message quotes
    // the path as the script spells it.
    QTest::newRow("missing source") << QByteArray(kScript).replace("files\\hello", "files\\gone")
                                    << "hello.pkg: File not found: files\\gone.txt";
}

// A failed build leaves an existing package untouched.
void TestBuildCommand::failures()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QTemporaryDir dir;
    write(dir.filePath("x.txt"), "x");
    write(dir.filePath("hello.pkg"), script);
    write(dir.filePath("hello.sis"), "previous package");
    const Result result = run({ dir.filePath("hello.pkg"), "-o", dir.filePath("hello.sis") });
    QCOMPARE(result.status, 1);
    // Only the start and the end are compared, as the path of the temporary folder may stand
    // between them.
    QVERIFY2(result.err.startsWith("quillbox: ") && result.err.trimmed().endsWith(message),
        qPrintable(result.err));
    QCOMPARE(read(dir.filePath("hello.sis")), QByteArray("previous package"));
    // The three are x.txt, hello.pkg and hello.sis; a fourth would be something the failed build
    // left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

// None of these files is created. Status 2 therefore shows a call refused for its form, since a
// build that fails on its input ends with 1.
void TestBuildCommand::wrongCalls_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("no output") << QStringList({ "a.pkg" });
    QTest::newRow("no script") << QStringList({ "-o", "a.sis" });
    QTest::newRow("-o without a file") << QStringList({ "a.pkg", "-o" });
    QTest::newRow("unknown option") << QStringList({ "a.pkg", "-o", "a.sis", "--fast" });
    QTest::newRow("two scripts") << QStringList({ "a.pkg", "b.pkg", "-o", "a.sis" });
    QTest::newRow("-j without a count") << QStringList({ "a.pkg", "-o", "a.sis", "-j" });
    // The separate form "-j 2" and the joined "-j3" count as the same option.
    QTest::newRow("-j twice") << QStringList({ "a.pkg", "-j", "2", "-o", "a.sis", "-j3" });
}

void TestBuildCommand::wrongCalls()
{
    QFETCH(QStringList, args);
    const Result result = run(args);
    QCOMPARE(result.status, 2);
    QVERIFY(result.err.contains("usage: quillbox --build SCRIPT.pkg -o OUT.sis"));
}

void TestBuildCommand::threadCount_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("threads"); // WorkerThreads() afterwards; 0 for the core count
    QTest::newRow("-j 3") << QStringList({ "-j", "3" }) << 0 << 3;
    QTest::newRow("-j1") << QStringList({ "-j1" }) << 0 << 1;
    QTest::newRow("-j 0 is one per core") << QStringList({ "-j", "0" }) << 0 << 0;
    // 5 is the count set before the run: a refused call must leave it as it was.
    QTest::newRow("-j x refused") << QStringList({ "-j", "x" }) << 2 << 5;
    // One above the highest count allowed, 256.
    QTest::newRow("-j 257 refused") << QStringList({ "-j257" }) << 2 << 5;
}

// The thread count chosen for a build applies to it; a count that is none is a wrong call and
// builds nothing.
void TestBuildCommand::threadCount()
{
    QFETCH(QStringList, option);
    QFETCH(int, status);
    QFETCH(int, threads);
    // No accepted row asks for 5, so a count that is still 5 afterwards is told apart from a
    // chosen 3 or 1.
    SetWorkerThreads(5);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Files"));
    write(dir.filePath("Files/hello.txt"), "hello world");
    write(dir.filePath("hello.pkg"), kScript);
    const Result result
        = run(QStringList({ dir.filePath("hello.pkg"), "-o", dir.filePath("hello.sis") }) + option);
    // Read and reset before the first comparison, because a failing QCOMPARE leaves the function
    // at once and the count would carry over into the next row.
    const int chosen = WorkerThreads();
    SetWorkerThreads(0);
    QCOMPARE(result.status, status);
    QCOMPARE(QFile::exists(dir.filePath("hello.sis")), status == 0);
    if (status != 0)
        QVERIFY2(result.err.contains("-j needs a thread count from 0 (one per core) to 256, not"),
            qPrintable(result.err));
    // A 0 in the threads column becomes the core count here, as it differs from machine to
    // machine.
    QCOMPARE(chosen, threads ? threads : std::max(1, QThread::idealThreadCount()));
}

QTEST_GUILESS_MAIN(TestBuildCommand)
#include "tst_buildcommand.moc"
