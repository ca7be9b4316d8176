// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The command line as a user of unzip or bsdtar types it, through the real program with no
// display at all (no DISPLAY, WAYLAND_DISPLAY or Qt platform), so that a call which tried to open
// the window would abort: exit status, standard output and standard error of each call. Then what
// the calls that only read leave behind: nothing, neither in the home folder nor beside the
// program, but their own output.

#include "support/corpus.h"
#include "support/programrun.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A small multi-bitmap file of real origin.
const QString kMbm
    = QStringLiteral("mbm/cdaffara__symbiandump-ossapps/"
                     "sf__app__printing__ImagePrint__ImagePrintUI__imageprintapp__aif__aif.mbm");

// Every file and folder below the folder, relative to it.
QStringList entriesBelow(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

} // namespace

class TestCalls : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_program; // a copy of the program in a folder of its own, which it may write
    QString m_home;

    // Runs the copy with an empty home and no display, standard input given; names starting with
    // "@" are fixtures. bytes receives standard output as it came.
    QString expand(QString text) const
    {
        text.replace("@HELLO", ExamplePackagePath());
        text.replace("@SCRIPT", SourceDir() + "/examples/hello.pkg");
        text.replace("@MBM", CorpusPath(kMbm));
        text.replace("@OUT", m_dir.filePath("out"));
        return text;
    }

    ProgramRun quillbox(QStringList arguments, const QByteArray &input = {}, QByteArray *bytes = nullptr)
    {
        for (QString &argument : arguments)
            argument = expand(argument);
        QProcess process;
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", m_home);
        environment.insert("XDG_RUNTIME_DIR", m_home + "/run");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.path());
        process.start(m_program, arguments);
        process.write(input);
        process.closeWriteChannel();
        ProgramRun run;
        if (!process.waitForFinished(120000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        const QByteArray out = process.readAllStandardOutput();
        if (bytes)
            *bytes = out;
        run.out = QString::fromUtf8(out);
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Empties the home folder of what the verbs that may write left there (--build's cache folder).
    bool emptyHome() const { return QDir(m_home).removeRecursively() && QDir().mkpath(m_home); }

    // What the copy of the program's folder holds before any call: quillbox and the programs it
    // hands calls to.
    static QStringList programFiles() { return { "quillbox", "quillbox-draw", "quillbox-gui" }; }

    static QByteArray hello()
    {
        QFile file(ExamplePackagePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs a shell command line on a terminal of its own (script(1)): what it wrote there and its
    // status; empty when there is no script.
    static ProgramRun onTerminal(const QString &commandLine)
    {
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty())
            return {};
        ProgramRun run = RunProgram(script, { "-qec", commandLine, "/dev/null" });
        run.out.replace("\r\n", "\n");
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("program"));
        QVERIFY(QDir(m_dir.path()).mkpath("home"));
        m_program = m_dir.filePath("program/quillbox");
        m_home = m_dir.filePath("home");
        for (const QString &program : programFiles())
            QVERIFY(QFile::copy(
                QFileInfo(BuiltProgram()).path() + '/' + program, m_dir.filePath("program/" + program)));
        QVERIFY(QFileInfo::exists(ExamplePackagePath()));
    }

    void calls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // what standard output starts with
        QTest::addColumn<QString>("err"); // standard error whole, "*" for anything
        const QString usage
            = "quillbox: usage: quillbox [PACKAGE...]\nTry 'quillbox --help' for more information.\n";
        const QString infoUsage = "quillbox: usage: quillbox --info [--json] FILE...\n"
                                  "Try 'quillbox --info --help' for more information.\n";
        QTest::newRow("-h") << QStringList { "-h" } << 0 << "Usage: quillbox [PACKAGE...]\n"
                            << "";
        QTest::newRow("-?") << QStringList { "-?" } << 0 << "Usage: quillbox [PACKAGE...]\n"
                            << "";
        QTest::newRow("--help after a package")
            << QStringList { "@HELLO", "--help" } << 0 << "Usage: quillbox [PACKAGE...]\n"
            << "";
        QTest::newRow("-V") << QStringList { "-V" } << 0 << "Quillbox "
                            << "";
        QTest::newRow("--version after a verb and a file")
            << QStringList { "--info", "@HELLO", "--version" } << 0 << "Quillbox "
            << "";
        QTest::newRow("a verb's help")
            << QStringList { "--info", "-h" } << 0 << "Usage: quillbox --info [--json] FILE...\n"
            << "";
        QTest::newRow("the help of -x") << QStringList { "-x", "--help" } << 0 << "Usage: quillbox -x "
                                        << "";
        const QString noDisplay
            = "quillbox: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
              "quillbox --help lists what works without one\n";
        QTest::newRow("the window without a display") << QStringList { "@HELLO" } << 1 << "" << noDisplay;
        // The window opens the first package and names the others.
        QTest::newRow("two packages for the window without a display")
            << QStringList { "a.sis", "b.sis" } << 1 << "" << noDisplay;
        QTest::newRow("an unknown option never opens the window")
            << QStringList { "-q" } << 2 << ""
            << "quillbox: unknown option '-q'\n" + usage;
        QTest::newRow("an unknown option of a verb") << QStringList { "--info", "@HELLO", "-q" } << 2 << ""
                                                     << "quillbox: unknown option '-q'\n" + infoUsage;
        QTest::newRow("a missing argument") << QStringList { "--info" } << 2 << ""
                                            << "quillbox: missing argument FILE\n" + infoUsage;
        QTest::newRow("a missing value") << QStringList { "--build", "x.pkg", "-o" } << 2 << ""
                                         << "quillbox: option '-o' needs a value (OUT.sis)\n"
                                            "quillbox: usage: quillbox --build SCRIPT.pkg -o OUT.sis [-j N]\n"
                                            "Try 'quillbox --build --help' for more information.\n";
        QTest::newRow("options after the file") << QStringList { "--info", "@HELLO", "--json" } << 0 << "{\n"
                                                << "";
        QTest::newRow("-- before a file")
            << QStringList { "--info", "--", "@HELLO" } << 0 << "Component 0: Hello Quillbox\n"
            << "";
        QTest::newRow("--opt=value") << QStringList { "--pkg", "--component=0", "@HELLO" } << 0 << "; "
                                     << "";
        QTest::newRow("a flag given a value") << QStringList { "--info", "--json=yes", "@HELLO" } << 2 << ""
                                              << "quillbox: option '--json' takes no value\n" + infoUsage;
        QTest::newRow("-x quiet") << QStringList { "-x", "-q", "@HELLO", "-d", "@OUT/quiet" } << 0 << ""
                                  << "";
        QTest::newRow("-x verbose, -d joined to its folder")
            << QStringList { "-x", "@HELLO", "-v", "-d@OUT/verbose" } << 0 << ""
            << "*";
        QTest::newRow("-x in the old words' upper case")
            << QStringList { "-X", "-NOPKG", "-q", "@HELLO", "-D", "@OUT/old" } << 0 << ""
            << "";
        // Every other verb once through the real program, with no display.
        QTest::newRow("--structure") << QStringList { "--structure", "@HELLO" } << 0 << "Header\n"
                                     << "";
        QTest::newRow("--verify") << QStringList { "--verify", "@HELLO" } << 0
                                  << "Component 0: Hello Quillbox (0xE1234567)\n"
                                  << "";
        QTest::newRow("--build") << QStringList { "--build", "@SCRIPT", "-o", "@OUT/built.sis" } << 0 << ""
                                 << "";
        QTest::newRow("--build into a missing folder")
            << QStringList { "--build", "@SCRIPT", "-o", "@OUT/no/such/folder/built.sis" } << 1 << ""
            << "*";
        QTest::newRow("--export-images")
            << QStringList { "--export-images", "@MBM", "@OUT/images" } << 0 << "@OUT/images/Image01.bmp\n"
            << "";
        QTest::newRow("--export-images of a package")
            << QStringList { "--export-images", "@HELLO", "@OUT/images" } << 1 << ""
            << "quillbox: @HELLO is neither an MBM nor a MIF file\n";
        QTest::newRow("--thumbnail") << QStringList { "--thumbnail", "@HELLO", "@OUT/hello.png", "64" } << 0
                                     << ""
                                     << "";
        QTest::newRow("--thumbnail of size 0")
            << QStringList { "--thumbnail", "@HELLO", "@OUT/hello.png", "0" } << 2 << ""
            << "quillbox: --thumbnail needs a size of 1 to 2048 pixels\n"
               "quillbox: usage: quillbox --thumbnail IN OUT.png SIZE\n"
               "Try 'quillbox --thumbnail --help' for more information.\n";
        QTest::newRow("--sign without -o")
            << QStringList { "--sign", "@HELLO" } << 2 << ""
            << "quillbox: missing option '-o OUT.sis'\n"
               "quillbox: usage: quillbox --sign IN.sis -o OUT.sis [--profile NAME] [--all]\n"
               "Try 'quillbox --sign --help' for more information.\n";
        QTest::newRow("--profiles of no store") << QStringList { "--profiles" } << 0 << ""
                                                << "";
        QTest::newRow("--add-profile without a key")
            << QStringList { "--add-profile", "x", "--cert", "c.pem" } << 2 << ""
            << "quillbox: missing option '--key FILE'\n"
               "quillbox: usage: quillbox --add-profile NAME --cert FILE --key FILE [--passphrase-stdin]\n"
               "Try 'quillbox --add-profile --help' for more information.\n";
        QTest::newRow("--remove-profile of none") << QStringList { "--remove-profile", "nobody" } << 1 << ""
                                                  << "quillbox: No signing profile named \"nobody\"\n";
        QTest::newRow("--theme of a missing skin")
            << QStringList { "--theme", "@OUT/missing.skn", "-o", "@OUT/theme.sis" } << 1 << ""
            << "quillbox: @OUT/missing.skn: Skin file not found\n";
        QTest::newRow("-x of nothing")
            << QStringList { "-x", "-d", "@OUT/none" } << 2 << ""
            << "quillbox: no package, folder or mask given\n"
               "quillbox: usage: quillbox -x [-xcsis] [-xcsd] [-nopkg] [-q] [-v] [-k] "
               "[--include PATTERN]... [--json] [-j N] NAME... [-d DIR]\n"
               "Try 'quillbox -x --help' for more information.\n";
    }
    void calls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        if (arguments.contains("@MBM"))
            REQUIRE_CORPUS();
        const ProgramRun run = quillbox(arguments);
        QCOMPARE(run.status, status);
        out = expand(out);
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out.left(300)));
        if (err != "*")
            QCOMPARE(run.err, expand(err));
    }

    void verboseNamesEveryFileWritten()
    {
        const ProgramRun run = quillbox({ "-x", "-v", "@HELLO", "-d", "@OUT/v" });
        QCOMPARE(run.status, 0);
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith("Extracting "));
        QStringList written;
        for (const QString &line : lines.mid(1))
            written << QDir(m_dir.filePath("out/v/hello")).relativeFilePath(line.trimmed());
        written.sort();
        QCOMPARE(
            written, entriesBelow(m_dir.filePath("out/v/hello")).filter(QRegularExpression("\\.[a-z]+$")));
    }

    // "-" reads a package from standard input, whatever its container, as the file would be read.
    void standardInput_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected"); // a line of standard output
        QTest::newRow("--info") << "--info" << hello() << "Package UID: 0xE1234567\n";
        QTest::newRow("--verify") << "--verify" << hello() << "\nVerified\n";
        QTest::newRow("--pkg") << "--pkg" << hello() << "#{\"Hello Quillbox\"";
        QTest::newRow("--structure") << "--structure" << hello() << "UID Checksum";
        QTest::newRow("an N-Gage file")
            << "--info" << QByteArray(20, 'n') + hello() + QByteArray(5, 'n') + hello()
            << "\nPackage 2: game\n";
        QTest::newRow("a store download file")
            << "--info" << QByteArray(40, 'x') + hello() << "Hello Quillbox";
    }
    void standardInput()
    {
        QFETCH(QString, verb);
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QVERIFY(emptyHome());
        const ProgramRun run = quillbox({ verb, "-" }, input);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(expected), qPrintable(run.out.left(400)));
        QVERIFY(!quillbox({ verb, "@HELLO" }).out.isEmpty());
        QCOMPARE(entriesBelow(m_home), QStringList());
    }

    void standardInputThatIsNoPackage()
    {
        const ProgramRun run = quillbox({ "--info", "--json", "-" }, "not a package at all");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("quillbox: standard input: "), qPrintable(run.err));
        QCOMPARE(
            QJsonDocument::fromJson(run.out.toUtf8()).object().value("file").toString(), QStringLiteral("-"));
    }

    // --build -o - writes the package to standard output, the same bytes as into a file; a build
    // that fails writes nothing there.
    void buildToStandardOutput()
    {
        QByteArray piped;
        const ProgramRun run = quillbox({ "--build", "@SCRIPT", "-o", "-" }, {}, &piped);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(quillbox({ "--build", "@SCRIPT", "-o", m_dir.filePath("built.sis") }).status, 0);
        QFile built(m_dir.filePath("built.sis"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        // The same package but for its time of creation.
        QCOMPARE(piped.size(), built.size());
        QCOMPARE(
            quillbox({ "--pkg", "-" }, piped).out, quillbox({ "--pkg", m_dir.filePath("built.sis") }).out);
        const ProgramRun failed
            = quillbox({ "--build", m_dir.filePath("missing.pkg"), "-o", "-" }, {}, &piped);
        QCOMPARE(failed.status, 1);
        QCOMPARE(piped, QByteArray());
    }

    // On a terminal: a package is not written to it, and long work shows one updating line on
    // standard error, unless -q is given or standard error is no terminal.
    void onATerminal()
    {
        const ProgramRun build = onTerminal(
            QStringLiteral("'%1' --build '%2/examples/hello.pkg' -o -").arg(m_program, SourceDir()));
        if (build.status == -1)
            QSKIP("script(1) is not installed (Debian package bsdutils)");
        QCOMPARE(build.status, 2);
        QVERIFY2(
            build.out.startsWith("quillbox: will not write a package to a terminal"), qPrintable(build.out));

        const QString extract = QStringLiteral("'%1' -x '%2' -d '%3'").arg(m_program, ExamplePackagePath());
        const ProgramRun shown = onTerminal(extract.arg(m_dir.filePath("out/tty")));
        QCOMPARE(shown.status, 0);
        QVERIFY2(shown.out.contains(QRegularExpression("\r\x1b\\[KExtracting 0 of [1-9] files")),
            qPrintable(shown.out));
        QVERIFY(shown.out.endsWith("\r\x1b[K"));
        const ProgramRun quiet = onTerminal(extract.arg(m_dir.filePath("out/quiet")) + " -q");
        QCOMPARE(quiet.status, 0);
        QCOMPARE(quiet.out, QString());
        const ProgramRun logged = onTerminal(extract.arg(m_dir.filePath("out/log")) + " 2>&1 | cat");
        QCOMPARE(logged.status, 0);
        QVERIFY2(!logged.out.contains("\x1b"), qPrintable(logged.out));
    }

    // The verbs that only read, and -x, leave nothing behind but what they were asked to write:
    // no settings file, no key pair, no temporary folder, in the home folder or beside the program.
    void readingVerbsLeaveNothingBehind_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("written"); // below the output folder
        QTest::newRow("--version") << QStringList { "--version" } << 0 << QStringList {};
        QTest::newRow("--help") << QStringList { "--help" } << 0 << QStringList {};
        QTest::newRow("a wrong call") << QStringList { "--zap" } << 2 << QStringList {};
        QTest::newRow("--info") << QStringList { "--info", "--json", "@HELLO" } << 0 << QStringList {};
        QTest::newRow("--verify") << QStringList { "--verify", "@HELLO" } << 0 << QStringList {};
        QTest::newRow("--pkg") << QStringList { "--pkg", "@HELLO" } << 0 << QStringList {};
        QTest::newRow("--structure") << QStringList { "--structure", "@HELLO" } << 0 << QStringList {};
        QTest::newRow("--profiles") << QStringList { "--profiles" } << 0 << QStringList {};
        QTest::newRow("-x") << QStringList { "-x", "-nopkg", "--include", "*readme*", "@HELLO", "-d",
            "@OUT/x" } << 0
                            << QStringList { "x", "x/hello", "x/hello/data", "x/hello/data/hello",
                                   "x/hello/data/hello/readme.txt" };
        // The store and its key pair are made for a profile that goes in, not for a failed change.
        QTest::newRow("--remove-profile of none")
            << QStringList { "--remove-profile", "nobody" } << 1 << QStringList {};
        QTest::newRow("--add-profile of missing files")
            << QStringList { "--add-profile", "x", "--cert", "@OUT/none.cer", "--key", "@OUT/none.key" } << 1
            << QStringList {};
    }
    void readingVerbsLeaveNothingBehind()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, written);
        QDir(m_dir.filePath("out")).removeRecursively();
        QVERIFY(emptyHome());
        const ProgramRun run = quillbox(arguments);
        QVERIFY2(run.status == status, qPrintable(run.err));
        QCOMPARE(entriesBelow(m_home), QStringList());
        QCOMPARE(entriesBelow(QFileInfo(m_program).path()), programFiles());
        QCOMPARE(entriesBelow(m_dir.filePath("out")), written);
    }

    // The first signature makes the default key pair, beside the store it is written into.
    void theFirstSignatureMakesTheKeyPair()
    {
        const ProgramRun run = quillbox({ "--sign", "@HELLO", "-o", m_dir.filePath("signed.sis") });
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(entriesBelow(QFileInfo(m_program).path()),
            QStringList({ "Depot", "Depot/certstore.dat", "Depot/certstore.dat.lock", "Depot/quillbox.cer",
                "Depot/quillbox.key" })
                + programFiles());
        const ProgramRun profiles = quillbox({ "--profiles", "--json" });
        QCOMPARE(profiles.status, 0);
        QVERIFY(profiles.out.contains("\"Quillbox self-signed certificate\""));
        QDir(QFileInfo(m_program).path() + "/Depot").removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestCalls)
#include "tst_calls.moc"
