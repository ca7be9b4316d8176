// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Inputs that are not regular files (a FIFO, a link to /dev/zero) are refused at once by every
// command instead of blocking on the open or reading for ever.

#include "app/cli/batch.h"
#include "app/cli/buildcommand.h"
#include "app/contents/bitmapproperties.h"
#include "app/document/packagedocument.h"
#include "app/document/packageopen.h"
#include "app/package/embedcheck.h"
#include "app/package/fileentryedit.h"
#include "app/package/newfromfolder.h"
#include "app/settings/inifile.h"
#include "app/settings/languagefile.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "formats/aknskindesc.h"
#include "formats/imageexport.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "formats/skinitems.h"
#include "sign/certstore.h"
#include "sign/privatekey.h"
#include "sis/contents.h"
#include "sis/sisfile.h"
#include "support/testbytes.h"
#include "x509/x509file.h"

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

// Each kind of file input, read as the program reads it. A bound: the kind is read whole into
// memory and a larger file is refused. A fixed message: the kind's own (it does not name the
// file); quiet: the file is passed over with a default, as for a guess at a file's kind.
struct InputKind
{
    const char *name;
    const char *fileName;
    const TSizeBound *bound;
    QString message;
    bool quiet;
    std::function<void(const QString &path, const QString &folder)> read;
};

const QList<InputKind> &inputKinds()
{
    static const QList<InputKind> kinds {
        { "key-pair store", "certstore.dat", &kKeyPairStoreBound, {}, false,
            [](const QString &path, const QString &) { TCertStore().LoadStore(path); } },
        { "private key", "signing.key", &kPrivateKeyBound, {}, false,
            [](const QString &path, const QString &) {
                TPrivateKey key;
                ReadKeyFile(path, key);
            } },
        { "certificate", "signing.cer", &kCertificateBound, {}, false,
            [](const QString &path, const QString &) { LoadCertificateFile(path); } },
        { "skin", "theme.skn", &kSkinBound, {}, false,
            [](const QString &path, const QString &) { TAknSkinDesc().LoadFromFile(path); } },
        { "images to export", "images.mbm", &kImageFileBound, {}, false,
            [](const QString &path, const QString &folder) { ExportImages(path, folder + "/images"); } },
        { "image added to a multi-image file", "icon.svg", &kImageFileBound, {}, false,
            [](const QString &path, const QString &) { TMifEntries().AddImage(path); } },
        { "bitmap added to a multi-bitmap file", "picture.bmp", &kImageFileBound, {}, false,
            [](const QString &path, const QString &) { TMBMEntries().AddFromBmp(path, 8); } },
        { "skin items database", "skinitems.dat", &kSkinItemsBound, kSkinItemsDatabaseMessage, false,
            [](const QString &path, const QString &) { TSkinItemsDatabase().LoadFromFile(path); } },
        { "language file", "english.scul", &kLanguageFileBound, kLanguageFileDamaged, false,
            [](const QString &path, const QString &) {
                TUILanguage language;
                language.Path = path;
                LoadLanguage(language);
            } },
        { "package opened for editing", "app.sis", nullptr, {}, false,
            [](const QString &path, const QString &folder) {
                TProjectNotify notify;
                TPackageDocument document(notify);
                document.SetTempFolder(folder + "/work/");
                document.Open(path);
            } },
        { "N-Gage file", "game.n-gage", nullptr, {}, false,
            [](const QString &path, const QString &) {
                TProjectNotify notify;
                TPackageDocument document(notify);
                document.Open(path);
            } },
        { "package to embed", "inner.sis", nullptr, {}, true,
            [](const QString &path, const QString &) { QVERIFY(!CheckPackageFileHeader(path).Passes); } },
        { "file to add", "app.exe", nullptr, {}, true,
            [](const QString &path, const QString &) { QVERIFY(!SuggestTarget(path).isEmpty()); } },
        { "bitmap to import", "picture.bmp", nullptr, {}, true,
            [](const QString &path, const QString &) { QCOMPARE(BmpFileQuality(path), 8); } },
        { "file of a folder for a new package", "data.txt", nullptr, {}, true,
            [](const QString &path, const QString &folder) {
                TProjectNotify notify;
                TPackageDocument document(notify);
                document.SetTempFolder(folder + "/work/");
                TFileListStruct list;
                list.SourceFolder = folder + u'/';
                list.Files = { path };
                QCOMPARE(document.NewFromFolder(list, -1).unreadable, QStringList { path });
            } },
    };
    return kinds;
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

    // Every kind of file input that is a FIFO or a link to /dev/zero is refused at once, and one
    // read whole is refused when it is larger than its kind may be, before it is read.
    void everyKindOfInput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fault");
        for (int i = 0; i < inputKinds().size(); ++i) {
            const InputKind &kind = inputKinds().at(i);
            QTest::addRow("%s, FIFO", kind.name) << i << "FIFO";
            QTest::addRow("%s, link to /dev/zero", kind.name) << i << "link to /dev/zero";
            if (kind.bound)
                QTest::addRow("%s, too large", kind.name) << i << "too large";
        }
    }

    void everyKindOfInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, fault);
        const InputKind &input = inputKinds().at(kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(input.fileName));
        QString reason = QStringLiteral("Not a regular file");
        if (fault == "FIFO") {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (fault == "link to /dev/zero") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else {
            // Sparse: nothing of it is on the disk.
            WriteBytes(path, "x");
            QVERIFY(QFile::resize(path, input.bound->maxBytes + 1));
            reason = QStringLiteral("Too large for %1").arg(QString::fromLatin1(input.bound->kind));
        }
        const QString message = MessageOf([&] { input.read(path, dir.path()); });
        if (input.quiet)
            QCOMPARE(message, QString());
        else if (!input.message.isEmpty())
            QCOMPARE(message, input.message);
        else
            QVERIFY2(message.contains(QFileInfo(path).fileName()) && message.contains(reason),
                qPrintable(message));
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
