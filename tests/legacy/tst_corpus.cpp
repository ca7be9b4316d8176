// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The real packages of the older format in the shared corpus: every one opens, lists, writes its
// PKG text and extracts with every file passing its checks; files whose bytes are known from
// elsewhere (the script projects, the format's documentation) come out byte for byte, and the
// package lines come out in the order of the scripts that built them.
#include "base/error.h"
#include "base/safefolder.h"
#include "legacy/legacydata.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "legacy/legacypkg.h"
#include "legacy/legacystructure.h"
#include "legacy/legacysummary.h"
#include "support/corpus.h"
#include "support/legacycorpus.h"
#include "support/testpaths.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kOther = QStringLiteral("other");

QString corpusFile(const QString &name)
{
    QDirIterator it(CorpusPath(kOther), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(name))
            return path;
    }
    return {};
}

struct TOpened
{
    QFile file;
    std::unique_ptr<TLegacyPackage> package;
};

std::unique_ptr<TOpened> open(const QString &path)
{
    auto opened = std::make_unique<TOpened>();
    opened->file.setFileName(path);
    if (!opened->file.open(QIODevice::ReadOnly))
        return nullptr;
    opened->package = TLegacyPackage::Read(opened->file);
    return opened;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The destinations of a script's file lines, in order, leaving out the text files whose
// destination makesis clears.
QStringList scriptDestinations(const QString &path)
{
    QStringList destinations;
    static const QRegularExpression line(QStringLiteral("^\\s*\"[^\"]*\"\\s*-\\s*\"([^\"]*)\"(.*)$"));
    for (const QString &text : QString::fromLatin1(readFile(path)).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text.trimmed());
        if (match.hasMatch() && !match.captured(2).contains(QStringLiteral("FILETEXT")))
            destinations << match.captured(1);
    }
    return destinations;
}

} // namespace

class TestLegacyCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every package opens with valid checksums, lists, gives its PKG text, field tree and JSON,
    // and extracts every file it carries, each passing the data checks. The facts sheet's
    // independent extractor compared 198 files with data in these 32 packages; all 198 are
    // written here.
    void sweep()
    {
        REQUIRE_CORPUS();
        const QStringList files = LegacyCorpusFiles();
        QCOMPARE(files.size(), 32);
        int withData = 0;
        QStringList problems;
        for (const QString &path : files) {
            const QString name = QFileInfo(path).fileName();
            try {
                const auto opened = open(path);
                const TLegacyPackage &p = *opened->package;
                if (!p.checksumOk || !p.uidChecksumOk || !p.warnings.isEmpty())
                    problems << name + QStringLiteral(": ") + p.warnings.join(QStringLiteral("; "));
                for (const TLegacyRecord &record : p.records)
                    withData += record.IsFile() && record.fileType != LegacyFileType::Null ? 1 : 0;
                if (LegacyFileRows(p).isEmpty() || LegacyPkgText(p).isEmpty()
                    || LegacyInfoJson(p, path).isEmpty() || LegacyStructureText(LegacyStructure(p)).isEmpty())
                    problems << name + QStringLiteral(": nothing listed");
                QTemporaryDir folder;
                TSafeFolder safe(folder.path());
                const TLegacyExtractResult result = ExtractLegacyPackage(p, safe);
                if (!result.Succeeded() || !result.skipped.isEmpty())
                    problems << name + QStringLiteral(": ")
                            + (result.failures + result.skipped).join(QStringLiteral("; "));
                if (result.written.size() != PlanLegacyExtraction(p).outputs.size())
                    problems << name + QStringLiteral(": not everything planned was written");
            } catch (const QuillboxError &error) {
                problems << name + QStringLiteral(": ") + error.message();
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(withData, 198);
    }

    // Files whose bytes are known without this reader.
    void knownBytes_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("extracted");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("makesis test, file from its project")
            << "tools__makesis-2.0.0__test__test.sis"
            << "test.txt"
            << readFile(
                   CorpusPath("pkg-projects/mstorsjo__gnupoc-package/tools/makesis-2.0.0/test/test.txt"));
        QTest::newRow("worked example") << "tsisfile__data__files__legacy.sis"
                                        << "C_tSISInstallFile/Installed/file1.txt" << QByteArray("A file");
        QTest::newRow("empty file stored as a stream")
            << "sis__FlashSms.SIS"
            << "C_system/apps/FlashSms/FirstBoot.dat" << QByteArray();
    }
    void knownBytes()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(QString, extracted);
        QFETCH(QByteArray, expected);
        const auto opened = open(corpusFile(package));
        QTemporaryDir folder;
        TSafeFolder safe(folder.path());
        QVERIFY(ExtractLegacyPackage(*opened->package, safe).Succeeded());
        QFile file(folder.filePath(extracted));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(extracted));
        QCOMPARE(file.readAll(), expected);
    }

    // The text file of FlashSms was turned into UTF-16 by makesis, and is written as stored.
    void textFileAsStored()
    {
        REQUIRE_CORPUS();
        const auto opened = open(corpusFile("sis__FlashSms.SIS"));
        QTemporaryDir folder;
        TSafeFolder safe(folder.path());
        QVERIFY(ExtractLegacyPackage(*opened->package, safe).Succeeded());
        QVERIFY(readFile(folder.filePath("Text(0-24).txt")).startsWith(QByteArray("F\0l\0", 4)));
    }

    // The package lines come out in the order of the scripts that built the packages.
    void scriptOrder_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("script");
        QTest::newRow("FlashSms") << "sis__FlashSms.SIS"
                                  << "pkg/IlSocio__Symbian-FlashSms/sis__FlashSms.pkg";
        QTest::newRow("UnlockMe") << "sis__UnlockMe.SIS"
                                  << "pkg/IlSocio__Symbian-UnlockMe/sis__UnlockMe.pkg";
        QTest::newRow("FlashLite")
            << "sis__FlashLite21Launcher.sis"
            << "pkg/abdul__flashlite-launcher-symbian-s60/sis__FlashLite21Launcher.pkg";
    }
    void scriptOrder()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(QString, script);
        const auto opened = open(corpusFile(package));
        QStringList destinations;
        for (const TLegacyFileRow &row : LegacyFileRows(*opened->package))
            if (!row.record->destination.isEmpty())
                destinations << row.record->destination;
        QCOMPARE(destinations, scriptDestinations(CorpusPath(script)));
    }

    // The script of a package with options, conditions and two embedded packages, as its
    // author wrote it, and the embedded packages themselves.
    void addOns()
    {
        REQUIRE_CORPUS();
        const auto opened = open(corpusFile("Y_Browser_077_0_AddOns_2NdEd.SIS"));
        const TLegacyPackage &p = *opened->package;
        const QString expected
            = QStringLiteral("; Older SIS format, release 6 layout, installer version 200\r\n"
                             "&EN\r\n"
                             "#{\"Y-Browser: Add Ons\"},(0x2000713E),0,77,0\r\n"
                             "(0x101F7960),0,0,0,{\"Series60ProductID\"}\r\n"
                             "!({\"Text viewer\"},{\"PkZip\"})\r\n"
                             "IF option1\r\n"
                             "@\"YTools_TextViewer_2ndEd.sis\",(0x20007141)\r\n"
                             "ENDIF\r\n"
                             "IF option2\r\n"
                             "@\"YTools_PkZip_2ndEd.sis\",(0x20007142)\r\n"
                             "ENDIF\r\n");
        QCOMPARE(LegacyPkgText(p), expected);
        const QList<const TLegacyPackage *> components = LegacyComponents(p);
        QCOMPARE(components.size(), 3);
        QCOMPARE(components[1]->header.uid1, 0x20007142u);
        QCOMPARE(components[2]->header.uid1, 0x20007141u);
        for (const TLegacyPackage *component : components)
            QVERIFY(component->checksumOk && component->uidChecksumOk);
        QTemporaryDir folder;
        TSafeFolder safe(folder.path());
        QVERIFY(ExtractLegacyPackage(p, safe).Succeeded());
        QCOMPARE(readFile(folder.filePath("YTools_PkZip_2ndEd.sis")), *components[1]->ownedBytes);
        const QJsonObject json = LegacyInfoJson(p);
        QCOMPARE(json.value("lines").toArray().size(), 7);
        QCOMPARE(
            json.value("lines").toArray()[2].toObject().value("component").toObject().value("uid").toString(),
            QStringLiteral("0x20007141"));
    }

    // 26 languages: a language file gives one file per language, named as the device names them.
    void languageFile()
    {
        REQUIRE_CORPUS();
        const auto opened = open(corpusFile("screenshot_uiq_2-1.30.sis"));
        const TLegacyPackage &p = *opened->package;
        QCOMPARE(p.languages.size(), 26);
        QTemporaryDir folder;
        TSafeFolder safe(folder.path());
        const TLegacyExtractResult result = ExtractLegacyPackage(p, safe);
        QVERIFY(result.Succeeded());
        QVERIFY(result.written.contains(QStringLiteral("system/apps/Screenshot/Screenshot.r93")));
        QVERIFY(result.written.contains(QStringLiteral("system/apps/Screenshot/Screenshot.r01")));
        QVERIFY(!QFile::exists(folder.filePath("system/apps/Screenshot/Screenshot.ini")));
        QVERIFY(LegacyPkgText(p).startsWith(
            QStringLiteral("; Older SIS format, release 6 layout, installer version 200\r\n&EN,FR,GE,")));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestLegacyCorpus)
#include "tst_corpus.moc"
