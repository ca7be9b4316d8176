// Inputs that are not regular files (a FIFO, a link to /dev/zero) are refused at once by every
// command instead of blocking on the open or reading for ever.

#include "app/batch.h"
#include "app/buildcommand.h"
#include "app/inifile.h"
#include "app/options.h"
#include "app/packageopen.h"
#include "base/error.h"
#include "sis/sisfile.h"
#include "support/testbytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Result
{
    int status = -1;
    QString err;
};

Result batch(const QStringList &arguments, const QString &folder)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    CommandIo io { outStream, errStream };
    Result result;
    result.status = RunBatch(QStringList { "quillbox", "-x" } + arguments, folder, "%filename%", io);
    errStream.flush();
    result.err = err;
    return result;
}

Result build(const QString &script, const QString &output)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    CommandIo io { outStream, errStream };
    Result result;
    result.status = BuildCommand().execute({ script, "-o", output }, io);
    errStream.flush();
    result.err = err;
    return result;
}

} // namespace

class TestInputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A command that blocks fails the test through the alarm instead of hanging the suite.
    void init() { alarm(30); }
    void cleanup() { alarm(0); }

    // A settings file that is a link to /dev/zero or a FIFO reads as no settings, and is not
    // written over on exit.
    void settingsFileThatNeverEnds_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("link to /dev/zero") << false;
        QTest::newRow("FIFO") << true;
    }

    void settingsFileThatNeverEnds()
    {
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        const QString path = dir.filePath("vellum.ini");
        if (fifo)
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link("/dev/zero", path));
        TIniFile ini;
        QVERIFY(!ini.Load(path));
        LoadSettings(path);
        QCOMPARE(Options().ExtractionDirFormat, TOptions().ExtractionDirFormat);
        SaveSettings(path);
        QCOMPARE(QFileInfo(path).isSymLink(), !fifo);
    }

    // A package named directly, or found by a mask, that is a FIFO or a device.
    void packagesThatAreNotFiles()
    {
        QTemporaryDir dir;
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe.sis")).constData(), 0600), 0);
        QVERIFY(QFile::link("/dev/zero", dir.filePath("zero.sis")));
        const Result named = batch(
            { dir.filePath("pipe.sis"), dir.filePath("zero.sis"), "-d", dir.filePath("out") }, dir.path());
        QCOMPARE(named.status, 1);
        QVERIFY2(named.err.contains("pipe.sis: not a regular file"), qPrintable(named.err));
        QVERIFY2(named.err.contains("zero.sis: not a regular file"), qPrintable(named.err));
        const Result masked = batch({ dir.filePath("*.sis"), "-d", dir.filePath("out") }, dir.path());
        QCOMPARE(masked.status, 1);
        QVERIFY2(masked.err.contains("no package files found"), qPrintable(masked.err));
        // Opening checks the kind of file itself, whatever the caller looked at before.
        for (const QString name : { "pipe.sis", "zero.sis" }) {
            QFile file;
            try {
                OpenPackageReadOnly(dir.filePath(name), file);
                QFAIL("opened");
            } catch (const QuillboxError &error) {
                QCOMPARE(error.message(), QStringLiteral("Not a regular file"));
            }
        }
    }

    // A PKG script or a source it names that is a FIFO.
    void buildFromFifos_data()
    {
        QTest::addColumn<QString>("fifo");
        QTest::newRow("the script") << QStringLiteral("hello.pkg");
        QTest::newRow("a source") << QStringLiteral("hello.txt");
    }

    void buildFromFifos()
    {
        QFETCH(QString, fifo);
        QTemporaryDir dir;
        WriteBytes(dir.filePath("hello.pkg"),
            "&EN\n#{\"Hello\"},(0xE0001234),1,0,0\n%{\"V\"}\n:\"V\"\n\"hello.txt\"-\"!:\\data\\hello."
            "txt\"\n");
        WriteBytes(dir.filePath("hello.txt"), "hello");
        QFile::remove(dir.filePath(fifo));
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(fifo)).constData(), 0600), 0);
        const Result result = build(dir.filePath("hello.pkg"), dir.filePath("hello.sis"));
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("Not a regular file"), qPrintable(result.err));
        QVERIFY(!QFile::exists(dir.filePath("hello.sis")));
    }
};

QTEST_GUILESS_MAIN(TestInputs)
#include "tst_inputs.moc"
