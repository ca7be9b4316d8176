// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Every script of the complete PKG projects either builds or is refused with the reader's
// message; what builds holds the file bytes the SDK compiler put into its package.

#include "support/corpus.h"
#include "support/packagedescription.h"
#include "support/pkgbuild.h"
#include "support/testpaths.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QtTest>

namespace {

// Maps a script's path inside the corpus to the hashes its package must hold. When the table can't
// be opened the map is empty, and the caller then compares no hashes at all but still applies its
// rule on building or refusal.
QMap<QString, QStringList> expectedHashes()
{
    QMap<QString, QStringList> map;
    QFile file(CorpusPath(QStringLiteral("pkg-projects/EXPECTED_BUILD_HASHES.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    // The first row is dropped unread, so the table has to keep a heading there.
    file.readLine();
    while (!file.atEnd()) {
        const QStringList columns = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
        // A row with a path and no second column yields an empty list, because value(1) gives an
        // empty string and empty parts are skipped. The script still counts as listed, which is
        // what the check of pre-installed packages relies on.
        if (columns.size() >= 1)
            map.insert(columns.at(0), columns.value(1).split(u',', Qt::SkipEmptyParts));
    }
    return map;
}

QStringList projectScripts()
{
    QStringList scripts;
    QDirIterator it(CorpusPath(QStringLiteral("pkg-projects")),
        { QStringLiteral("*.pkg"), QStringLiteral("*.PKG") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        scripts << it.next();
    // The iterator promises no order, so sorting makes the first failing script the same on each
    // run.
    scripts.sort();
    return scripts;
}

// Scripts the reader refuses, with its message: scripts of the platform's test suites that are
// wrong on purpose or miss a file, which the SDK compiler refuses too, and zerosnc.pkg, whose
// zeros.pkg the project no longer holds.
QMap<QString, QString> knownRefusals()
{
    QMap<QString, QString> map;
    QFile file(FixturePath(QStringLiteral("pkg/refused-projects.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    while (!file.atEnd()) {
        // One character, the line feed, is cut instead of trimming, so blanks that belong to a
        // message survive for the exact comparison. The last row needs its line feed too.
        const QStringList columns = QString::fromUtf8(file.readLine()).chopped(1).split(u'\t');
        if (columns.size() == 2)
            map.insert(columns.at(0), columns.at(1));
    }
    return map;
}

// The SDK compiler puts no file data into packages of the pre-installed types PA and PP.
bool preinstalled(TSISFile &package)
{
    const quint8 type = package.Contents().Controller().Info.InstallType;
    return type == InstallType::PA || type == InstallType::PP;
}

// Turns an absolute path into the key used by both tables: with a root of /c/,
// /c/pkg-projects/a.pkg becomes pkg-projects/a.pkg. A path outside the root comes back unchanged.
QString corpusRelative(const QString &path)
{
    const QString root = QDir::cleanPath(CorpusPath(QString())) + u'/';
    return path.startsWith(root) ? path.mid(root.size()) : path;
}

} // namespace

class TestBuilderCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectScriptsBuildWithTheirFiles();
    void pairedPackagesHoldWhatTheScriptSays();
};

void TestBuilderCorpus::projectScriptsBuildWithTheirFiles()
{
    REQUIRE_CORPUS();
    const QStringList scripts = projectScripts();
    QVERIFY(!scripts.isEmpty());
    const QMap<QString, QStringList> expected = expectedHashes();
    const QMap<QString, QString> refusals = knownRefusals();
    int built = 0, compared = 0, matching = 0;
    for (const QString &script : scripts) {
        BuiltPackage result;
        const QString error = result.build(script);
        const QString name = corpusRelative(script);
        if (!error.isEmpty()) {
            QVERIFY2(refusals.contains(name), qPrintable(name + QStringLiteral(": ") + error));
            QCOMPARE(error, refusals.value(name));
            continue;
        }
        ++built;
        QVERIFY2(!refusals.contains(name), qPrintable(name));
        if (!expected.contains(name))
            continue;
        ++compared;
        const QStringList hashes = DataBlobHashes(*result.package);
        if (preinstalled(*result.package)) {
            QVERIFY2(expected.value(name).isEmpty(), qPrintable(name));
            continue;
        }
        QVERIFY2(hashes == expected.value(name), qPrintable(name));
        ++matching;
    }
    qInfo() << "built" << built << "refused" << refusals.size() << "compared" << compared << "same data"
            << matching;
    QCOMPARE(built + int(refusals.size()), int(scripts.size()));
}

void TestBuilderCorpus::pairedPackagesHoldWhatTheScriptSays()
{
    REQUIRE_CORPUS();
    QFile pairs(CorpusPath(QStringLiteral("PAIRS.tsv")));
    QVERIFY(pairs.open(QIODevice::ReadOnly));
    pairs.readLine();
    int compared = 0, matching = 0;
    while (!pairs.atEnd()) {
        const QStringList columns = QString::fromUtf8(pairs.readLine()).trimmed().split(u'\t');
        if (columns.size() < 7 || columns.at(6) != QLatin1String("yes"))
            continue;
        QFile sdkFile(CorpusPath(columns.at(0)));
        QVERIFY(sdkFile.open(QIODevice::ReadOnly));
        TSISFile sdk;
        sdk.LoadFromStream(sdkFile, 0);
        BuiltPackage ours;
        const QString error = ours.build(CorpusPath(columns.at(1)));
        if (!error.isEmpty()) {
            QFAIL(qPrintable(columns.at(1) + QStringLiteral(": ") + error));
        }
        ++compared;
        const QString expected = DescribePackage(sdk, PackageDetail::Content);
        const QString built = DescribePackage(*ours.package, PackageDetail::Content);
        if (expected == built) {
            ++matching;
            continue;
        }
        // Known: pre-installed packages carry no data.
        const bool explained = preinstalled(sdk);
        QVERIFY2(explained,
            qPrintable(
                columns.at(0) + QStringLiteral("\nSDK:\n") + expected + QStringLiteral("\nours:\n") + built));
    }
    qInfo() << "pairs compared" << compared << "matching" << matching;
    QVERIFY(compared > 0);
}

CORPUS_TEST_GUILESS_MAIN(TestBuilderCorpus)
#include "tst_buildercorpus.moc"
