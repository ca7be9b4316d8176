// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The three programs: quillbox runs the console verbs without loading Qt Gui, Qt Widgets or a
// display library (as the dynamic loader reports every library it maps, LD_DEBUG=files), the
// verbs that draw load Qt Gui but no Qt Widgets and no display platform, and quillbox hands the
// window's call and the drawing verbs, with their arguments, standard streams and exit status,
// to the program beside it.

#include "support/corpus.h"
#include "support/programrun.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kMif = QStringLiteral(
    "mif/SymbianSource__oss.FCL.sf.app.videoplayer/videofeeds__vccommon__icons__logo_yle_24.mif");

// The libraries no console verb may map: the widgets, the GUI library and what it draws with,
// and the display connections.
const QStringList kDisplayLibraries = { "libQt6Widgets", "libQt6Gui", "libQt6Svg", "libX11", "libxcb",
    "libwayland", "libEGL", "libGLX", "libOpenGL", "libxkbcommon", "libqxcb", "libqwayland" };

struct LoadedRun
{
    ProgramRun run;
    QSet<QString> libraries; // file names of every library mapped, by every program of the run
};

LoadedRun runLoading(const QString &program, QStringList arguments, const QString &folder)
{
    arguments.replaceInStrings("@HELLO", ExamplePackagePath());
    arguments.replaceInStrings("@SCRIPT", SourceDir() + "/examples/hello.pkg");
    arguments.replaceInStrings("@MIF", CorpusPath(kMif));
    arguments.replaceInStrings("@OUT", folder);
    // No display at all, so that a call which tried to open the window would say so and end.
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", folder);
    environment.insert("XDG_RUNTIME_DIR", folder);
    environment.insert("LD_DEBUG", "files");
    environment.insert("LD_DEBUG_OUTPUT", folder + "/loader"); // loader.PID, one per process
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.closeWriteChannel();
    LoadedRun loaded;
    if (!process.waitForFinished(120000))
        return loaded;
    loaded.run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    loaded.run.out = QString::fromUtf8(process.readAllStandardOutput());
    loaded.run.err = QString::fromUtf8(process.readAllStandardError());
    const QRegularExpression mapped(QStringLiteral("file=(\\S+) \\[0\\];  generating link map"));
    for (const QFileInfo &file : QDir(folder).entryInfoList({ "loader.*" }, QDir::Files)) {
        QFile log(file.filePath());
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (const QRegularExpressionMatch &match : mapped.globalMatch(QString::fromUtf8(log.readAll())))
            loaded.libraries << QFileInfo(match.captured(1)).fileName();
        log.remove();
    }
    return loaded;
}

QStringList displayLibraries(const QSet<QString> &libraries)
{
    QStringList found;
    for (const QString &library : libraries) {
        for (const QString &name : kDisplayLibraries) {
            if (library.startsWith(name + '.') || library.startsWith(name + '-'))
                found << library;
        }
    }
    found.sort();
    return found;
}

void writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class TestPrograms : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString programOf(const QString &name) const { return QFileInfo(BuiltProgram()).path() + '/' + name; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(ExamplePackagePath()));
        // Without the loader's report there is nothing to look at (a C library other than glibc).
        const LoadedRun probe = runLoading(BuiltProgram(), { "--version" }, m_dir.path());
        if (!probe.libraries.contains("libQt6Core.so.6"))
            QSKIP("the dynamic loader does not report what it maps (LD_DEBUG)");
    }

    void consoleVerbsLoadNoDisplayLibrary_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("--version") << QStringList { "--version" } << 0;
        QTest::newRow("--help") << QStringList { "--help" } << 0;
        QTest::newRow("a wrong call") << QStringList { "--zap" } << 2;
        QTest::newRow("the window without a display") << QStringList { "@HELLO" } << 1;
        QTest::newRow("--info") << QStringList { "--info", "@HELLO" } << 0;
        QTest::newRow("--info --json") << QStringList { "--info", "--json", "@HELLO" } << 0;
        QTest::newRow("--pkg") << QStringList { "--pkg", "@HELLO" } << 0;
        QTest::newRow("--structure") << QStringList { "--structure", "@HELLO" } << 0;
        QTest::newRow("--verify") << QStringList { "--verify", "@HELLO" } << 0;
        QTest::newRow("-x") << QStringList { "-x", "-q", "@HELLO", "-d", "@OUT/x" } << 0;
        QTest::newRow("--build") << QStringList { "--build", "@SCRIPT", "-o", "@OUT/built.sis" } << 0;
        QTest::newRow("--profiles") << QStringList { "--profiles" } << 0;
        QTest::newRow("the help of a drawing verb") << QStringList { "--thumbnail", "--help" } << 0;
    }
    void consoleVerbsLoadNoDisplayLibrary()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QTemporaryDir folder;
        // The help of a drawing verb is drawn by nothing, but is the drawing program's to give.
        const bool handedOver = arguments.first() == "--thumbnail";
        const LoadedRun loaded = runLoading(BuiltProgram(), arguments, folder.path());
        QVERIFY2(loaded.run.status == status, qPrintable(loaded.run.err));
        QVERIFY(loaded.libraries.contains("libQt6Core.so.6"));
        if (handedOver)
            QVERIFY(displayLibraries(loaded.libraries).contains("libQt6Gui.so.6"));
        else
            QCOMPARE(displayLibraries(loaded.libraries), QStringList());
        QVERIFY(!loaded.libraries.contains("libQt6Widgets.so.6"));
    }

    // They may draw with Qt Gui, which brings its X11 client library along, but load no widgets
    // and no platform that talks to a display.
    void drawingVerbsLoadNoWidgets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--thumbnail") << QStringList { "--thumbnail", "@HELLO", "@OUT/hello.png", "64" };
        QTest::newRow("--export-images") << QStringList { "--export-images", "@MIF", "@OUT/images" };
    }
    void drawingVerbsLoadNoWidgets()
    {
        QFETCH(QStringList, arguments);
        if (arguments.contains("@MIF"))
            REQUIRE_CORPUS();
        QTemporaryDir folder;
        const LoadedRun loaded = runLoading(BuiltProgram(), arguments, folder.path());
        QVERIFY2(loaded.run.status == 0, qPrintable(loaded.run.err));
        QVERIFY(loaded.libraries.contains("libQt6Gui.so.6"));
        for (const char *library : { "libQt6Widgets.so.6", "libqxcb.so", "libqwayland-generic.so" })
            QVERIFY2(!loaded.libraries.contains(QLatin1String(library)), library);
    }

    // What the test looks for is there to be found: the window's program maps Qt Widgets.
    void theWindowProgramLoadsWidgets()
    {
        QTemporaryDir folder;
        const LoadedRun loaded = runLoading(programOf("quillbox-gui"), { "--version" }, folder.path());
        QCOMPARE(loaded.run.status, 0);
        QVERIFY(loaded.libraries.contains("libQt6Widgets.so.6"));
    }

    // quillbox hands a call to the program beside it whole: that program (a script sees its own
    // path as its name), the same arguments, standard input and output, and its exit status.
    // Stand-ins for the two programs show what they were given.
    void handsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("program"); // empty: quillbox runs the call itself
        QTest::newRow("the window") << QStringList { "app.sis" } << "quillbox-gui";
        QTest::newRow("the window with no package") << QStringList {} << "quillbox-gui";
        QTest::newRow("the window with two packages")
            << QStringList { "one.sis", "two.sis" } << "quillbox-gui";
        QTest::newRow("--thumbnail") << QStringList { "--thumbnail", "a b.sis", "out.png", "48" }
                                     << "quillbox-draw";
        QTest::newRow("a wrong call of --export-images")
            << QStringList { "--export-images", "--nope" } << "quillbox-draw";
        QTest::newRow("--version") << QStringList { "--version" } << "";
        QTest::newRow("a wrong call") << QStringList { "one.sis", "--nope" } << "";
    }
    void handsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, program);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(BuiltProgram(), folder.filePath("quillbox")));
        for (const char *name : { "quillbox-gui", "quillbox-draw" })
            writeScript(folder.filePath(name), "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\"\ncat\nexit 7\n");
        QProcessEnvironment environment;
        environment.insert("QT_QPA_PLATFORM", "offscreen"); // a display for the window's call
        QProcess process;
        QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
        full.insert(environment);
        process.setProcessEnvironment(full);
        process.start(folder.filePath("quillbox"), arguments);
        process.write("from standard input\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        if (program.isEmpty()) {
            QVERIFY2(!out.contains("from standard input"), qPrintable(out));
            QVERIFY(process.exitCode() == 0 || process.exitCode() == 2);
            return;
        }
        QCOMPARE(process.exitCode(), 7);
        const QStringList expected
            = QStringList { folder.filePath(program) } + arguments + QStringList { "from standard input" };
        QCOMPARE(out.split('\n', Qt::SkipEmptyParts), expected);
    }

    void aMissingProgramIsNamed()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(BuiltProgram(), folder.filePath("quillbox")));
        QProcessEnvironment environment;
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const ProgramRun run = RunProgram(folder.filePath("quillbox"), { ExamplePackagePath() }, environment);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
            "quillbox: cannot start " + folder.filePath("quillbox-gui") + ": No such file or directory\n");
        QCOMPARE(RunProgram(folder.filePath("quillbox"), { "--version" }).status, 0);
    }
};

QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
