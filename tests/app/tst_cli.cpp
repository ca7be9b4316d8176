// Drives the real executable as a script or a build pipeline would: exit statuses, standard
// output and standard error of the console verbs and of batch extraction.

#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Relative to the corpus folder. The package carries an embedded component, which the rows with
// --component depend on.
const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");

// The status stays -1 when the program did not start, crashed or ran out of time, so no expected
// exit status can match by accident.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The environment variable QUILLBOX_PROGRAM_DIR must name the folder of the built executable. If
// it is unset the path becomes /quillbox, and the run normally ends with status -1.
Run quillbox(const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess process;
    process.setProgram(QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR")) + QStringLiteral("/quillbox"));
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display and with the offscreen platform the program runs the same on a build
    // machine as on a desktop.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start();
    Run run;
    // This is also false when the process never started. A process still running after a minute is
    // killed when the QProcess object goes out of scope.
    if (!process.waitForFinished(60000))
        return run;
    // An exit code means something only after a normal exit, so a crash is mapped to -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersion()
    {
        const Run help = quillbox({ "--help" });
        QCOMPARE(help.status, 0);
        for (const char *verb :
            { "-x", "--info", "--pkg", "--structure", "--build", "--sign", "--export-images", "--version" })
            QVERIFY2(help.out.contains(QLatin1String(verb)), verb);
        const Run version = quillbox({ "--version" });
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith("Quillbox "));
    }

    void inspectVerbs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        const QString test1 = CorpusPath(kTest1);
        QTest::newRow("info") << QStringList { "--info", test1 } << 0 << "Package UID: 0x10000004";
        // The line break at the end of the expected text pins the end of the entry: nothing may
        // follow the sizes.
        QTest::newRow("info, one line per file entry") << QStringList { "--info",
            test1 } << 0 << "  !:\\Documents\\InstTest\\file1.txt\tOperation: Install\tSize: 6/6\n";
        // Status 1 stands for work that failed and status 2, in the next row, for a call that was
        // wrong to begin with.
        QTest::newRow("info of a missing file") << QStringList { "--info", "/no/such.sis" } << 1 << "";
        QTest::newRow("info without a file") << QStringList { "--info" } << 2 << "";
        QTest::newRow("pkg header") << QStringList { "--pkg", test1 } << 0
                                    << "(0x10000004), 1, 2, 3, TYPE=SA";
        QTest::newRow("pkg of the embedded component")
            << QStringList { "--pkg", test1, "--component", "1" } << 0 << "(0x10000002)";
        // A component number the package does not have is a failure of the work, not of the call,
        // because it shows only once the file has been read.
        QTest::newRow("pkg component out of range")
            << QStringList { "--pkg", test1, "--component", "99" } << 1 << "";
        // Needs the example package to have been built into the source tree before the test runs.
        QTest::newRow("the example package the build makes") << QStringList { "--info",
            SourceDir() + "/examples/hello.sis" } << 0 << "Package name: Hello Quillbox";
        QTest::newRow("structure") << QStringList { "--structure", test1 } << 0
                                   << "UID Checksum - 0x8AED07EE";
    }

    void inspectVerbs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const Run run = quillbox(arguments);
        QCOMPARE(run.status, status);
        // Only a part of the output is compared, and a failure prints its first 500 characters to
        // keep the log readable.
        QVERIFY2(run.out.contains(expected), qPrintable(run.out.left(500)));
        if (status != 0)
            QVERIFY2(run.err.startsWith("quillbox: "), qPrintable(run.err));
    }

    void batchExtraction()
    {
        QTemporaryDir dir;
        // The short name decides the output folder: game.sis extracts into game. A file meant for
        // !:\Documents\InstTest\file1.txt is then found at game/Documents/InstTest/file1.txt,
        // without the drive part.
        QVERIFY(QFile::copy(CorpusPath(kTest1), dir.path() + "/game.sis"));

        // A package and nothing else extracts into the current folder.
        const Run alone = quillbox({ "-x", "game.sis" }, dir.path());
        QCOMPARE(alone.status, 0);
        QVERIFY(QFile::exists(dir.path() + "/game/Documents/InstTest/file1.txt"));
        QVERIFY(!QDir(dir.path() + "/game").entryList({ "*.pkg" }).isEmpty());

        // One missing package turns the status into 1, yet the good one must still be extracted in
        // full.
        const Run some = quillbox({ "-x", "game.sis", "gone.sis", "-d", "out" }, dir.path());
        QCOMPARE(some.status, 1);
        QVERIFY(some.err.contains("gone.sis"));
        QVERIFY(QFile::exists(dir.path() + "/out/game/Documents/InstTest/file1.txt"));

        // A destination without any package is a wrong call, hence status 2 and the usage text
        // instead of status 1.
        const Run nothing = quillbox({ "-x", "-d", "out" }, dir.path());
        QCOMPARE(nothing.status, 2);
        QVERIFY(nothing.err.contains("Usage:"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
