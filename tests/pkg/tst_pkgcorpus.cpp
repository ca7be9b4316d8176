// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Real PKG scripts. Every script of the complete projects either parses, or is rejected with the
// message (and line) listed here; the files a parsed script refers to are the files the SDK
// compiler packed. The loose scripts (whose sources are mostly missing) must never crash or hang.

#include "base/error.h"
#include "pkg/parser.h"
#include "support/corpus.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

struct Rejection
{
    const char *script; // below pkg-projects/
    const char *message;
};

// Every one is wrong as written, so the SDK compiler refuses it too, except zerosnc.pkg, which the
// SDK compiler built from a zeros.pkg that the project no longer holds.
const Rejection kRejections[] = {
    // "<" and ">" in a target (a placeholder never filled in)
    { "SymbianRevive__symbian-build/sistools/makesis/test/symbian/testrun.pkg",
        "Invalid destination path \"!:\\private\\<process SID>\\tbit.gif\" at line 23" },
    // the source lies in the SDK's own tree, outside the project
    { "SymbianSource__oss.FCL.sf.mw.appinstall/installationservices/swi/test/trevocation/pkgInteg/armv5/"
      "ocsp_03.pkg",
        "File not found: \\epoc32\\release\\armv5\\udeb\\tswiusergrantable_all.exe" },
    // zeros.pkg is not in the project
    { "SymbianSource__oss.FCL.sf.mw.appinstall/installationservices/swi/test/tsisfile/data/zerosnc.pkg",
        "File not found: zeros.pkg" },
    // no localised vendor names (the second one is in the pre-9 syntax)
    { "SymbianSource__oss.FCL.sf.os.networkingsrv/networksecurity/ipsec/ipsec_itest/data/linux-trans.pkg",
        "Amount of localizable vendor names does not match the amount of supported languages" },
    { "mstorsjo__gnupoc-package/tools/makesis-2.0.0/test/test.pkg",
        "Amount of localizable vendor names does not match the amount of supported languages" },
    // the resource file was never added to the project
    { "nsbasic-archive__NS-Basic-for-Symbian-OS/NSBStub/NSBStub1.pkg",
        "File not found: resources\\NSBStub.rsc" },
};

QStringList scriptsBelow(const QString &folder)
{
    QStringList scripts;
    QDirIterator it(folder, { QStringLiteral("*.pkg"), QStringLiteral("*.PKG") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        scripts.append(it.next());
    scripts.sort();
    return scripts;
}

QString parseScript(const QString &path, TPkgScript &parser)
{
    try {
        parser = TPkgParser().ParseFile(path);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

void addHash(const QString &path, QSet<QByteArray> &hashes)
{
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() > 0)
        hashes.insert(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

void collectHashes(const TPkgInstBlock &block, QSet<QByteArray> &hashes)
{
    for (const TPkgInstFile &file : block.Files)
        if (file.Operation != FileOperation::Null)
            addHash(file.SourceName, hashes);
    for (const auto &ifBlock : block.IfBlocks) {
        collectHashes(ifBlock->Block, hashes);
        for (const auto &branch : ifBlock->ElseIfs)
            collectHashes(branch->Block, hashes);
    }
}

// The distinct file blobs the SDK compiler packed for each script it built.
QHash<QString, QSet<QByteArray>> expectedBlobs()
{
    QHash<QString, QSet<QByteArray>> blobs;
    QFile file(CorpusPath(QStringLiteral("pkg-projects/EXPECTED_BUILD_HASHES.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return blobs;
    file.readLine();
    while (!file.atEnd()) {
        const QList<QByteArray> columns = file.readLine().trimmed().split('\t');
        QSet<QByteArray> &set = blobs[CorpusPath(QString::fromUtf8(columns.at(0)))];
        if (columns.size() > 1)
            for (const QByteArray &hash : columns.at(1).split(','))
                if (!hash.isEmpty())
                    set.insert(hash);
    }
    return blobs;
}

QList<QStringList> readTable(const QString &relative)
{
    QList<QStringList> rows;
    QFile file(CorpusPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    file.readLine();
    while (!file.atEnd())
        rows.append(QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t')));
    return rows;
}

void countBlock(const TPkgInstBlock &block, int counts[3])
{
    counts[0] += int(block.Files.size());
    for (const auto &ifBlock : block.IfBlocks) {
        ++counts[1];
        countBlock(ifBlock->Block, counts);
        for (const auto &branch : ifBlock->ElseIfs) {
            ++counts[2];
            countBlock(branch->Block, counts);
        }
    }
}

} // namespace

class TestPkgCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void completeProjects()
    {
        REQUIRE_CORPUS();
        const QString root = CorpusPath(QStringLiteral("pkg-projects"));
        QMap<QString, QString> rejections;
        for (const Rejection &rejection : kRejections)
            rejections.insert(root + QLatin1Char('/') + QString::fromUtf8(rejection.script),
                QString::fromUtf8(rejection.message));
        const QHash<QString, QSet<QByteArray>> blobs = expectedBlobs();
        const QStringList scripts = scriptsBelow(root);
        QVERIFY(!scripts.isEmpty());
        int accepted = 0;
        int sameFiles = 0;
        for (const QString &script : scripts) {
            TPkgScript parser;
            const QString message = parseScript(script, parser);
            QCOMPARE(qMakePair(script, message), qMakePair(script, rejections.value(script)));
            if (!message.isEmpty())
                continue;
            ++accepted;
            // Preinstalled packages (PA, PP) carry no file data, so there is nothing to compare.
            if (!blobs.contains(script) || parser.InstallType == 3 || parser.InstallType == 4)
                continue;
            QSet<QByteArray> hashes;
            collectHashes(parser.MainBlock, hashes);
            if (parser.Logo)
                addHash(parser.Logo->SourceName, hashes);
            QCOMPARE(qMakePair(script, hashes), qMakePair(script, blobs.value(script)));
            ++sameFiles;
        }
        qInfo("%lld scripts: %d parsed (%d with the SDK compiler's files), %lld rejected as listed",
            qsizetype(scripts.size()), accepted, sameFiles, qsizetype(rejections.size()));
        QCOMPARE(accepted + rejections.size(), scripts.size());
        QVERIFY(sameFiles >= 350);
    }

    // Packages the SDK compiler built from scripts of the complete projects: the script's tree has
    // the package's number of files, IF blocks, ELSEIF branches and languages.
    void pairsHaveTheShapeOfTheirPackages()
    {
        REQUIRE_CORPUS();
        QHash<QString, QStringList> index;
        for (const QStringList &row : readTable(QStringLiteral("SIS_INDEX.tsv")))
            if (row.size() > 12)
                index.insert(row.at(0), row);
        int compared = 0;
        for (const QStringList &pair : readTable(QStringLiteral("PAIRS.tsv"))) {
            if (pair.size() < 7 || pair.at(6) != QLatin1String("yes") || !index.contains(pair.at(0)))
                continue;
            TPkgScript parser;
            QCOMPARE(parseScript(CorpusPath(pair.at(1)), parser), QString());
            int counts[3] = {};
            countBlock(parser.MainBlock, counts);
            const QStringList &sis = index.value(pair.at(0));
            const QString mine = QStringLiteral("%1 files, %2 if, %3 elseif, %4 languages")
                                     .arg(counts[0] + (parser.Logo ? 1 : 0))
                                     .arg(counts[1])
                                     .arg(counts[2])
                                     .arg(parser.LanguageCount());
            const QString theirs = QStringLiteral("%1 files, %2 if, %3 elseif, %4 languages")
                                       .arg(sis.at(9), sis.at(11), sis.at(12), sis.at(7));
            QCOMPARE(qMakePair(pair.at(1), mine), qMakePair(pair.at(1), theirs));
            ++compared;
        }
        QVERIFY(compared >= 60);
    }

    void looseScriptsNeverCrash()
    {
        REQUIRE_CORPUS();
        const QStringList scripts = scriptsBelow(CorpusPath(QStringLiteral("pkg")));
        QVERIFY(!scripts.isEmpty());
        QMap<QString, int> outcomes;
        QElapsedTimer slowest;
        qint64 longest = 0;
        for (const QString &script : scripts) {
            slowest.start();
            TPkgScript parser;
            QString message = parseScript(script, parser);
            longest = std::max(longest, slowest.elapsed());
            // Group the messages by their fixed text.
            message.replace(QRegularExpression(QStringLiteral("\"[^\"]*\"")), QStringLiteral("\"...\""));
            message.replace(
                QRegularExpression(QStringLiteral("^(File not found|Unknown installation type): .*")),
                QStringLiteral("\\1: ..."));
            message.replace(QRegularExpression(QStringLiteral("^Version number .* at line")),
                QStringLiteral("Version number ... at line"));
            message.replace(QRegularExpression(QStringLiteral("(integer value|PKG property:) \\S+")),
                QStringLiteral("\\1 ..."));
            message.replace(QRegularExpression(QStringLiteral("line \\d+")), QStringLiteral("line N"));
            ++outcomes[message.isEmpty() ? QStringLiteral("parsed") : message];
        }
        for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
            qInfo("%6d  %s", it.value(), qPrintable(it.key()));
        QVERIFY2(longest < 2000, "a script took more than two seconds");
        QVERIFY(outcomes.value(QStringLiteral("parsed")) > 400);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestPkgCorpus)
#include "tst_pkgcorpus.moc"
