// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Every verb that writes a file, run as a script runs it on a full disk (the file size limit of
// the process stands in for one) and into a full device: it names the file that could not be
// written and the system's reason, never its input with a generic text, and leaves a file it
// would have replaced as it was.

#include "formats/mbm.h"
#include "sign/certstore.h"
#include "support/corpus.h"
#include "support/devicenode.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/programrun.h"
#include "support/signfiles.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const QString kSkin = QStringLiteral(
    "skn/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.skn");
const QString kOlder = QStringLiteral("an older file");

// Far below what each verb writes, far above what else a run writes (nothing but a lock file).
constexpr rlim_t kFileSizeLimit = 8000;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Run
{
    int status = -1;
    QString err;
};

// A script of many entries: its package, and the working files it is built in, are larger than
// the limit.
QByteArray manyEntriesScript()
{
    QByteArray script = "&EN\n#{\"Many\"},(0xE0001234),1,0,0\n%{\"V\"}\n:\"V\"\n";
    for (int i = 0; i < 600; ++i)
        script += "\"one.txt\"-\"!:\\private\\e0001234\\file" + QByteArray::number(i) + ".txt\"\n";
    return script;
}

} // namespace

class TestWriteFailures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program; // the copied executable and its key-pair store
    QTemporaryDir m_work;

    QString store() const { return m_program.filePath(QStringLiteral("Depot/certstore.dat")); }

    Run quillbox(const QStringList &arguments, bool limited)
    {
        QProcess process;
        process.setProgram(m_program.filePath(QStringLiteral("quillbox")));
        process.setArguments(arguments);
        process.setWorkingDirectory(m_work.path());
        process.setStandardInputFile(QProcess::nullDevice());
        if (limited) {
            process.setChildProcessModifier([] {
                // A write past the limit fails with EFBIG instead of ending the process.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = kFileSizeLimit;
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        process.start();
        Run run;
        if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
            run.status = process.exitCode();
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_program.isValid() && m_work.isValid());
        QVERIFY(CopyBuiltPrograms(m_program.path()));
        QVERIFY(QDir().mkpath(m_program.filePath(QStringLiteral("Depot"))));
        signfiles::KeyPairFiles plain;
        QVERIFY(
            signfiles::makeKeyPair(m_work.path(), "plain", signfiles::KeyKind::RsaPlain, QString(), plain));
        // Enough profiles that the store is larger than the limit before anything is added.
        TCertStore profiles;
        for (int i = 0; i < 80; ++i) {
            TKeyPair &profile = profiles.AddProfile();
            profile
                = { QStringLiteral("Profile %1").arg(i), plain.certificate, plain.key, MaskPassphrase({}) };
        }
        profiles.SaveStore(store());
        QVERIFY(QFileInfo(store()).size() > qint64(kFileSizeLimit));

        WriteBytes(m_work.filePath("one.txt"), "1");
        WriteBytes(m_work.filePath("many.pkg"), manyEntriesScript());
        if (CorpusPresent()) // the rows that build a theme start with REQUIRE_CORPUS
            QVERIFY(QFile::copy(CorpusPath(kSkin), m_work.filePath("theme.skn")));
        WriteBytes(m_work.filePath("theme.mif"), MakeMif(2, { { MifRecord("<svg/>") } }));
        WriteBytes(m_work.filePath("theme.mbm"), "bitmaps");
        // One bitmap of 100 x 100 pixels: its 24-bit BMP is larger than the limit.
        QBuffer mbm;
        mbm.setData(Words({ 0x10000037, 0x10000042, 0, 0x47396439, 20, 0 }));
        QVERIFY(mbm.open(QIODevice::ReadWrite));
        TMBMEntries bitmaps;
        bitmaps.LoadFromStream(&mbm);
        QBuffer bmp;
        bmp.setData(MakeBmp24(100, 100, QList<quint32>(100 * 100, 0x336699)));
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        bitmaps.AddFromBmp(bmp, 8); // 24 bits per pixel
        WriteBytes(m_work.filePath("images.mbm"), mbm.data());
    }

    void namesTheFileAndTheReason_data()
    {
        QTest::addColumn<QStringList>("arguments"); // OUT: the file the verb writes
        QTest::addColumn<QString>("out"); // where OUT lies: a file in the work folder, or "full"
        QTest::addColumn<QString>("written"); // the file named; OUT when empty, WORK: OUT or a working file
        QTest::addColumn<QString>("reason");
        const QString tooLarge = systemText(EFBIG), noSpace = systemText(ENOSPC);
        const QStringList build { "--build", "many.pkg", "-o", "OUT" };
        const QStringList sign { "--sign", "SIGNED", "-o", "OUT" };
        const QStringList theme { "--theme", "theme.skn", "--mif", "theme.mif", "--mbm", "theme.mbm", "-o",
            "OUT" };
        const QStringList add { "--add-profile", "Added", "--cert", "plain.cer", "--key", "plain.key" };
        // The package is built in working files first, which may fill the disk before the package.
        QTest::newRow("--build, full disk") << build << "out.sis"
                                            << "WORK" << tooLarge;
        QTest::newRow("--build, full device") << build << "full" << QString() << noSpace;
        QTest::newRow("--sign, full disk") << sign << "out.sis" << QString() << tooLarge;
        QTest::newRow("--sign, full device") << sign << "full" << QString() << noSpace;
        QTest::newRow("--theme, full disk") << theme << "out.sis"
                                            << "WORK" << tooLarge;
        QTest::newRow("--theme, full device") << theme << "full" << QString() << noSpace;
        QTest::newRow("--export-images, full disk")
            << QStringList { "--export-images", "images.mbm", "OUT" } << "images"
            << "OUT/Image01.bmp" << tooLarge;
        QTest::newRow("--export-images, full device")
            << QStringList { "--export-images", "images.mbm", "OUT" } << "full images"
            << "OUT/Image01.bmp" << noSpace;
        QTest::newRow("--add-profile, full disk") << add << "store"
                                                  << "STORE" << tooLarge;
    }

    void namesTheFileAndTheReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        // Signing reads a real package, a theme a real skin.
        if (arguments.contains("--sign") || arguments.contains("--theme"))
            REQUIRE_CORPUS();
        QTemporaryDir dir;
        QString output = dir.filePath(out);
        if (out == "full") {
            output = DeviceNode(dir, "full", 7);
        } else if (out == "full images") {
            output = dir.filePath("images");
            QVERIFY(QDir().mkpath(output));
            const QString node = DeviceNode(dir, "full", 7);
            if (node.isEmpty())
                QSKIP("no device node can be made here");
            QVERIFY(node.startsWith(dir.path()) ? QFile::rename(node, output + "/Image01.bmp")
                                                : QFile::link(node, output + "/Image01.bmp"));
        } else if (out == "images") {
            QVERIFY(QDir().mkpath(output));
            WriteBytes(output + "/Image01.bmp", kOlder.toUtf8());
        } else if (out != "store") {
            WriteBytes(output, kOlder.toUtf8());
        }
        if (output.isEmpty())
            QSKIP("no device node can be made here");
        const QString signedInput = dir.filePath("signed-input.sis");
        if (arguments.contains("--sign"))
            QVERIFY(
                QFile::copy(CorpusPath(QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                                      "installationservices__swi__test__tsishelper__data__"
                                                      "test1.sis")),
                    signedInput));
        for (QString &argument : arguments) {
            if (argument == "OUT")
                argument = output;
            else if (argument == "SIGNED")
                argument = signedInput;
            else if (argument.endsWith(".cer") || argument.endsWith(".key"))
                argument = m_work.filePath(argument);
        }
        const QByteArray storeBefore = fileBytes(store());
        written.replace("OUT", output).replace("STORE", store());
        const Run run = quillbox(arguments, out != "full" && out != "full images");
        QCOMPARE(run.status, 1);
        if (written == "WORK") {
            const QString tail = QStringLiteral(": %1\n").arg(reason);
            QVERIFY2(run.err.startsWith("quillbox: /") && run.err.endsWith(tail), qPrintable(run.err));
            const QString named = run.err.mid(10, run.err.size() - 10 - tail.size());
            QVERIFY2(named == output || named.endsWith(".vellum.tmp"), qPrintable(named));
        } else {
            QCOMPARE(run.err,
                QStringLiteral("quillbox: %1: %2\n").arg(written.isEmpty() ? output : written, reason));
        }
        if (out == "out.sis")
            QCOMPARE(fileBytes(output), kOlder.toUtf8());
        if (out == "images")
            QCOMPARE(fileBytes(output + "/Image01.bmp"), kOlder.toUtf8());
        QCOMPARE(fileBytes(store()), storeBefore);
        if (out == "full")
            QVERIFY(!QFileInfo(output).isFile()); // still the device, not a file put over it
    }
};

CORPUS_TEST_GUILESS_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
