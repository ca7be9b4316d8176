// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/extract.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/corpusdamaged.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Maps a package path such as "sis/a/b.sis" to its sorted list of hashes. A file that cannot be
// opened gives an empty map, which sweep() rejects before it starts.
QMap<QString, QStringList> expectedHashes()
{
    QMap<QString, QStringList> hashes;
    QFile file(CorpusPath("EXPECTED_DATA_HASHES.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return hashes;
    // The first line holds no package and is dropped.
    file.readLine();
    while (!file.atEnd()) {
        const QStringList columns = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
        // trimmed() also removes a trailing tab, so a row with no hashes splits into one column.
        // value(1) then gives an empty string where [1] would be out of range, and the list ends
        // up empty.
        QStringList blobs = columns.value(1).split(u',', Qt::SkipEmptyParts);
        // extractedHashes() sorts too; the two lists are compared element by element, so both need
        // the same order.
        blobs.sort();
        hashes.insert(columns[0], blobs);
    }
    return hashes;
}

QByteArray controllerBytes(TSISFile &package)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    package.Contents().Controller().WriteTo(buffer);
    return buffer.data();
}

// SHA-1 of every FileData's stored bytes, in unit order.
QList<QByteArray> storedDigests(TSISFile &package, QIODevice &stream)
{
    // The stream must be the one the package was loaded from, because DataPosition() is an offset
    // into it. Algorithm and uncompressed size are appended to each digest, so a change in either
    // shows even when the stored bytes are the same.
    QList<QByteArray> digests;
    const TSISData &data = package.Contents().Data();
    for (int u = 0; u < data.UnitCount(); ++u) {
        for (int f = 0; f < data.Unit(u).Count(); ++f) {
            const TSISFileData &file = data.Unit(u).FileData(f);
            stream.seek(file.DataPosition());
            digests << QCryptographicHash::hash(
                           stream.read(qint64(file.StoredLength())), QCryptographicHash::Sha1)
                    + QByteArray::number(file.Algorithm()) + QByteArray::number(file.UncompressedSize());
        }
    }
    return digests;
}

QStringList extractedHashes(const QString &folder)
{
    // A set, so files with equal content count once, and the reference must list each hash once as
    // well. Hidden files are included in the walk, otherwise leftovers whose names start with a
    // dot would go unseen.
    QSet<QString> hashes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // The inserted text can never equal a hash, so a leftover makes the comparison with a
        // reference list fail.
        if (file.fileName().contains(QLatin1String("/.quillbox-")))
            hashes.insert(QStringLiteral("temporary file left: ") + file.fileName());
        // Empty files are left out of the result. A file that cannot be opened is skipped too and
        // shows only as a missing hash.
        if (file.size() == 0 || !file.open(QIODevice::ReadOnly))
            continue;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        hashes.insert(QString::fromLatin1(hash.result().toHex()));
    }
    QStringList sorted(hashes.begin(), hashes.end());
    sorted.sort();
    return sorted;
}

// Opens, lists, extracts, saves and reopens one package; returns what went wrong, or nothing.
QString checkPackage(const QString &path, const QStringList *expected)
{
    // Stays open to the end: the stored data and the header are read from it again after saving.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read");
    TSISFile package;
    package.LoadFromStream(file, 0);
    TSISController &top = package.Contents().Controller();
    int entries = 0;
    // The names are thrown away; the calls are made so that a controller that cannot be listed
    // raises its error here.
    for (TSISController *controller : tree::SubtreeControllers(top)) {
        controller->PackageName();
        entries += tree::ControllerEntries(*controller).size();
    }
    Q_UNUSED(entries);

    QTemporaryDir folder;
    TSISDataExtractStruct settings;
    settings.path = folder.path();
    settings.Subfolders = true;
    bool damaged = false;
    try {
        package.Contents().ExtractPackage(settings);
    } catch (const TExtractionFailed &failure) {
        // Extraction may fail only for packages known to hold damaged file data, and then each
        // failure must be the "is damaged" message. Another kind of failure is returned as the
        // problem.
        if (!HasDamagedFileData(path))
            return failure.message();
        for (const QString &message : failure.Failures())
            if (!message.startsWith(QLatin1String("The data of "))
                || !message.endsWith(QLatin1String(" is damaged")))
                return message;
        damaged = true;
    }
    if (HasDamagedFileData(path) && !damaged)
        return QStringLiteral("a file whose data is damaged or missing was extracted");
    // Undamaged packages must match the reference exactly, damaged ones must give a smaller
    // subset. With reference a, b, c, extracting a, b passes; a, b, c fails on size and a, x fails
    // on containment. A null reference skips both checks.
    const QStringList extracted = extractedHashes(folder.path());
    if (expected && !damaged && extracted != *expected)
        return QStringLiteral("extracted data differs from the reference");
    // The damaged file is not written at all; everything else is.
    if (expected && damaged
        && ((extracted.size() >= expected->size() && !expected->isEmpty())
            || !QSet<QString>(expected->begin(), expected->end())
                    .contains(QSet<QString>(extracted.begin(), extracted.end()))))
        return QStringLiteral("a damaged file was written");

    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    package.SaveToStream(saved);
    TSISFile reopened;
    reopened.LoadFromStream(saved, 0);
    if (controllerBytes(reopened) != controllerBytes(package))
        return QStringLiteral("controller changed on saving");
    if (reopened.IsStubPackage() != package.IsStubPackage())
        return QStringLiteral("stub flag changed on saving");
    // Each package is paired with its own stream, since the same data may sit at different offsets
    // in the two.
    if (storedDigests(reopened, saved) != storedDigests(package, file))
        return QStringLiteral("file data changed on saving");
    if (!package.IsStubPackage()) {
        // Earlier reads moved the position, so rewind before taking the first 12 bytes.
        file.seek(0);
        const QByteArray header = file.read(12);
        if (saved.data().left(12) != header)
            return QStringLiteral("header changed on saving");
    } else {
        // A package with no data units is saved as a stub; a stub read as such saves as it was.
        file.seek(0);
        const QByteArray original = file.readAll();
        // The explicit length 4 keeps the zero bytes in the prefix; without it the literal would
        // end after its first byte. Files that start differently are not compared byte for byte.
        if (original.startsWith(QByteArray("\x0d\0\0\0", 4)) && saved.data() != original)
            return QStringLiteral("stub bytes changed on saving");
    }
    return {};
}

} // namespace

// Runs the package code over a folder of real packages. sweep() and interestingPackages() both
// rely on checkPackage(), which returns an empty string on success and lets load errors through as
// exceptions; sweep() catches these and decides whether the package was meant to be refused. The
// last test covers packages that must all fail to load.
class TestCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every real package opens, lists its controllers and files, extracts exactly the file data
    // other tools found in it, and survives a save and a reopen with its structure and bytes.
    // Packages damaged on purpose are refused with a message.
    void sweep()
    {
        REQUIRE_CORPUS();
        const QMap<QString, QStringList> hashes = expectedHashes();
        QVERIFY(!hashes.isEmpty());
        const QString root = CorpusPath("sis");
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        int opened = 0, compared = 0;
        QStringList failures;
        QStringList refused;
        while (it.hasNext()) {
            const QString path = it.next();
            // Rebuilds the key used in the hash table: with root ".../sis", size() + 1 also skips
            // the slash, so ".../sis/a/b.sis" becomes "sis/a/b.sis".
            const QString relative = QStringLiteral("sis/") + path.mid(root.size() + 1);
            const auto expected = hashes.find(relative);
            QString problem;
            try {
                // Packages without a row in the table pass null and are checked without a hash
                // comparison. The pointer stays valid because the map is not changed during the
                // loop.
                problem = checkPackage(path, expected != hashes.end() ? &*expected : nullptr);
                if (problem.isEmpty() && IsDamagedCorpusPackage(path))
                    problem = QStringLiteral("a damaged package was accepted");
            } catch (const QuillboxError &error) {
                // An error is right only for a package on the damaged list, and it must carry a
                // message. Problems are collected instead of asserted, so one run reports every
                // bad package.
                if (!IsDamagedCorpusPackage(path))
                    problem = error.message();
                else if (error.message().isEmpty())
                    problem = QStringLiteral("refused without a message");
                else
                    refused << path;
            }
            if (!problem.isEmpty())
                failures << relative + QStringLiteral(": ") + problem;
            else if (!IsDamagedCorpusPackage(path))
                ++opened;
            compared += expected != hashes.end() ? 1 : 0;
        }
        for (const QString &failure : failures)
            qWarning("%s", qPrintable(failure));
        QVERIFY2(failures.isEmpty(), qPrintable(QString::number(failures.size()) + " packages failed"));
        // Lower bounds here and below keep the test from passing on an empty or partial corpus.
        QVERIFY(opened > 1000);
        // Both sides are sorted because the directory walk has no fixed order. Equality also
        // proves that each listed package was found and refused.
        QCOMPARE(SortedFileNames(refused), SortedFileNames(kDamagedCorpusPackages));
        QVERIFY(compared > 600);
    }

    void interestingPackages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names"); // every controller, in data index order
        // Total over the whole controller tree, not just the top one: the row with five embedded
        // packages has six names and 58 entries together.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("stub");
        // The rows must stream an unsigned literal such as 1u, as Qt Test checks the value's type
        // against the column at run time.
        QTest::addColumn<quint32>("controllerAlgorithm");
        const QString appinstall = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/");
        QTest::newRow("ifs, else-ifs, embedded, unusual operations")
            << appinstall + "installationservices__swi__test__tsishelper__data__test1.sis"
            << QStringList { QString::fromUtf8("Testall©-EN"), "Sub-EN" } << 18 << false << 1u;
        QTest::newRow("five embedded packages")
            << "sis/DrJukka__Symbian_Codes/YBrowser_____Install__old__Y_Browser_3rdEd_Full.SIS"
            << QStringList { "Y-Browser", "YTools: Pk-Zip", "YTools: Text viewer", "YTools: BT Obex",
                   "YTools: Mail folders", "Extra Icons" }
            << 58 << false << 1u;
        QTest::newRow("stub with 2000 entries")
            << appinstall + "secureswitools__swisistools__test__tinterpretsis__pkg__2000stub.sis"
            << QStringList { "2000 files!" } << 2000 << true << 1u;
        QTest::newRow("stored controller and data")
            << appinstall + "secureswitools__swisistools__test__tsignsis__data__eshell_hybrid.sis"
            << QStringList { "eshell" } << 1 << false << 0u;
        QTest::newRow("chinese name")
            << appinstall + "secureswitools__swisistools__test__tinterpretsisinteg__data__test_stub.sis"
            << QStringList { QString::fromUtf8("普通话(汉语)") } << 9 << true << 1u;
        QTest::newRow("midp stub with properties")
            << appinstall + "secureswitools__swisistools__test__tsignsis__data__nonsisfile.sis"
            << QStringList { "MIDP" } << 0 << true << 1u;
    }

    void interestingPackages()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        QFETCH(int, entries);
        QFETCH(bool, stub);
        QFETCH(quint32, controllerAlgorithm);
        QFile file(CorpusPath(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(file, 0);
        QStringList found;
        int count = 0;
        for (TSISController *controller : tree::SubtreeControllers(package.Contents().Controller())) {
            found << controller->PackageName();
            count += tree::ControllerEntries(*controller).size();
        }
        QCOMPARE(found, names);
        QCOMPARE(count, entries);
        QCOMPARE(package.IsStubPackage(), stub);
        QCOMPARE(package.Contents().ControllerCompression.algorithm, controllerAlgorithm);
        // No reference list is passed, so this covers extraction and saving but not the extracted
        // hashes.
        QCOMPARE(checkPackage(CorpusPath(path), nullptr), QString());

        // Saved unchanged, the package keeps its controller's compression.
        QBuffer saved;
        saved.open(QIODevice::ReadWrite);
        package.SaveToStream(saved);
        TSISFile reopened;
        reopened.LoadFromStream(saved, 0);
        // checkPackage() does not compare this value, so it is checked separately here.
        QCOMPARE(reopened.Contents().ControllerCompression.algorithm, controllerAlgorithm);
    }

    // Packages from before Symbian 9 are recognised and refused with a message.
    void legacyPackagesRefused()
    {
        REQUIRE_CORPUS();
        QDirIterator it(
            CorpusPath("other"), { "*.sis", "*.SIS", "*.sisx" }, QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            TSISFile package;
            try {
                package.LoadFromStream(file, 0);
                // Reached only when loading did not throw; QFAIL records the failure and leaves
                // the test.
                QFAIL(qPrintable("opened: " + file.fileName()));
            } catch (const QuillboxError &error) {
                QCOMPARE(error.message(), QStringLiteral("SIS package is not supported"));
            }
            ++count;
        }
        // Without a minimum, a missing folder would skip the loop and pass.
        QVERIFY(count >= 30);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
