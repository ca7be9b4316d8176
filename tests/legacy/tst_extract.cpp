// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Extraction of packages of the older format: the names files get (language files, text files,
// duplicates, targets that try to leave the folder), what each option writes, damaged data and
// links in the destination, stubs and progress.
#include "base/dataprogress.h"
#include "base/safefolder.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "support/legacybuilder.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Paths come back relative to root with forward slashes: mid() drops root and the one separator
// after it, so root must not end in a slash. Only files are listed, so an empty folder left behind
// does not show. Sorting is needed because the iterator promises no order; it goes by character
// code, which puts "Inner.sis" before "inner.txt" and "X(0-0).txt" before "x.txt" in the expected
// lists.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Hidden and System make dot files and dangling links show up too, so a leftover under such a
    // name breaks a comparison. Linked folders are not entered.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

// Holds what outlives the temporary folder of extract(): the result and the names that were in the
// folder before it was deleted.
struct TExtracted
{
    TLegacyExtractResult result;
    QStringList files;
};

// Reads, extracts and lists in one go. The three option flags are, in order, asPackages,
// subfolders and writePkg, as embedded() passes them. The bytes must be readable as a package,
// since ReadBytes throws otherwise. Tests that need the folder's path or must prepare the folder
// first do these steps themselves.
TExtracted extract(const QByteArray &bytes, const TLegacyExtractOptions &options = { false, false, false })
{
    const auto package = TLegacyPackage::ReadBytes(bytes);
    QTemporaryDir folder;
    TSafeFolder safe(folder.path());
    TExtracted extracted;
    extracted.result = ExtractLegacyPackage(*package, safe, options);
    // Must run before the return, because the folder and everything in it are removed when
    // QTemporaryDir goes out of scope.
    extracted.files = filesBelow(folder.path());
    return extracted;
}

class TRecordingProgress : public TDataProgress
{
public:
    void Started(const QString &, qint64 totalBytes) override { total = totalBytes; }
    void Progressed(qint64 doneBytes) override { done << doneBytes; }
    void Finished() override { finished = true; }
    // Starts at -1, so a Started() that never came differs from one that announced 0 bytes.
    qint64 total = -1;
    // Running totals in the order reported, not the size of each step.
    QList<qint64> done;
    bool finished = false;
};

} // namespace

class TestLegacyExtract : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<bool>("languageFile");
        QTest::addColumn<QStringList>("files");
        // The "!:" drive leaves no trace in the path, and the backslashes become folder levels
        // below the destination.
        QTest::newRow("user's drive")
            << "!:\\system\\apps\\x\\x.app" << 0 << false << QStringList { "system/apps/x/x.app" };
        // A fixed drive stays visible as the prefix "C_" on the first part, which keeps this file
        // apart from "!:\a\b.txt".
        QTest::newRow("drive letter") << "C:\\a\\b.txt" << 0 << false << QStringList { "C_a/b.txt" };
        // The ".." parts are dropped, not resolved, so the rest still lands below the destination
        // folder.
        QTest::newRow("climbing out")
            << "!:\\..\\..\\etc\\passwd" << 0 << false << QStringList { "etc/passwd" };
        QTest::newRow("absolute host path") << "/etc/passwd" << 0 << false << QStringList { "etc/passwd" };
        // Once the drive, the empty parts and ".." are gone nothing is left to name the file, so
        // the fixed name "file" stands in.
        QTest::newRow("only separators") << "!:\\\\..\\" << 0 << false << QStringList { "file" };
        // A text file (type 1) without a destination is named after its component and stored
        // index, here both 0, and not after its source.
        QTest::newRow("text without destination") << "" << 1 << false << QStringList { "Text(0-0).txt" };
        // Other files without a destination take the last part of the source path that names()
        // sets.
        QTest::newRow("file without destination") << "" << 0 << false << QStringList { "x.app" };
        // Type 4 writes nothing, even though names() gives this record the content "one".
        QTest::newRow("null file") << "!:\\x.ini" << 4 << false << QStringList {};
        // For a .rsc file the language number replaces the last two letters of the extension, so
        // languages 2 and 1 give .r02 and .r01. Other files get "_02" and "_01" before the
        // extension.
        QTest::newRow("resource per language")
            << "!:\\r\\game.rsc" << 0 << true << QStringList { "r/game.r01", "r/game.r02" };
        QTest::newRow("other file per language")
            << "!:\\d\\readme.txt" << 0 << true << QStringList { "d/readme_01.txt", "d/readme_02.txt" };
    }
    void names()
    {
        QFETCH(QString, destination);
        QFETCH(int, fileType);
        QFETCH(bool, languageFile);
        QFETCH(QStringList, files);
        TLegacyBuilder builder;
        // The order here is the slot order for the whole package: names and contents below list
        // language 2 first, then language 1.
        builder.languages = { 2, 1 };
        builder.names = { QStringLiteral("Nom"), QStringLiteral("Name") };
        TFixtureRecord record = TFixtureRecord::File(destination, QByteArray("one"), quint32(fileType));
        record.source = QStringLiteral("C:\\TEMP\\MKS0\\x.app");
        if (languageFile) {
            // Kind 1 is a record with one content per language, so contents needs as many entries
            // as languages.
            record.kind = 1;
            record.contents = { QByteArray("french"), QByteArray("english") };
        }
        builder.records = { record };
        const TExtracted extracted = extract(builder.Build());
        QVERIFY2(extracted.result.Succeeded(), qPrintable(extracted.result.failures.join(u'\n')));
        QCOMPARE(extracted.files, files);
    }

    // Two files with one name: the second in PKG order (the first stored) is tagged with its
    // component and stored index.
    void duplicates()
    {
        TLegacyBuilder builder;
        // PKG order is the reverse of stored order, so x.txt, stored second, comes first and keeps
        // its name. X.txt then collides, as names are compared without regard to case, and becomes
        // X(0-0).txt: component 0, stored index 0.
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\a\\X.txt"), "first stored"),
            TFixtureRecord::File(QStringLiteral("!:\\a\\x.txt"), "second stored") };
        const TExtracted extracted = extract(builder.Build());
        QCOMPARE(extracted.files, (QStringList { "a/X(0-0).txt", "a/x.txt" }));
    }

    // A damaged file is reported and not written; the others are, and nothing half-made stays.
    void damaged()
    {
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\good.txt"), "good"),
            TFixtureRecord::File(QStringLiteral("!:\\bad.txt"), QByteArray(70000, 'b')) };
        // The last four bytes of a zlib stream are its Adler-32 check. Without them all 70000
        // bytes still inflate and the damage shows only at the end, when content may already have
        // been written and has to be taken away again.
        builder.records[1].stored = Deflated(QByteArray(70000, 'b')).chopped(4);
        const TExtracted extracted = extract(builder.Build());
        // The message names the file by its stored destination, drive and backslashes included,
        // not by the path on disk.
        QCOMPARE(
            extracted.result.failures, QStringList { QStringLiteral("The data of !:\\bad.txt is damaged") });
        QCOMPARE(extracted.files, QStringList { "good.txt" });
    }

    // With scripts asked for, a damaged file keeps the script from being written: it would name a
    // file that is not there.
    void damagedFileKeepsTheScriptOut()
    {
        TLegacyBuilder builder;
        builder.names = { QStringLiteral("Pack") };
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\good.txt"), "good"),
            TFixtureRecord::File(QStringLiteral("!:\\bad.txt"), QByteArray(7000, 'b')) };
        builder.records[1].stored = Deflated(QByteArray(7000, 'b')).chopped(4);
        // extract() is not used here because the expected message contains the folder's path,
        // which has to be known afterwards.
        const auto package = TLegacyPackage::ReadBytes(builder.Build());
        QTemporaryDir folder;
        TSafeFolder safe(folder.path());
        const TLegacyExtractResult result = ExtractLegacyPackage(*package, safe, { false, false, true });
        // The order matters: the file's failure comes first, and the script's follows once the
        // files are done. The good file is still kept.
        QCOMPARE(result.failures,
            (QStringList { QStringLiteral("The data of !:\\bad.txt is damaged"),
                QStringLiteral("The PKG script \"%1/Pack.pkg\" was not written: not every file was extracted")
                    .arg(folder.path()) }));
        QCOMPARE(filesBelow(folder.path()), QStringList { "good.txt" });
    }

    // A link planted in the folder is not followed.
    void linkRefused()
    {
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\system\\x.txt"), "bytes") };
        const auto package = TLegacyPackage::ReadBytes(builder.Build());
        QTemporaryDir folder, elsewhere;
        // The link takes the place of the folder "system" in the destination path and must exist
        // before extraction starts; following it would put x.txt into elsewhere.
        QVERIFY(QFile::link(elsewhere.path(), folder.filePath("system")));
        TSafeFolder safe(folder.path());
        const TLegacyExtractResult result = ExtractLegacyPackage(*package, safe, { false, false, false });
        QCOMPARE(result.failures.size(), 1);
        QVERIFY2(
            result.failures[0].contains(QStringLiteral("symbolic link")), qPrintable(result.failures[0]));
        // Looks at the link's target itself, since a reported failure alone would not show that
        // nothing was written there.
        QVERIFY(filesBelow(elsewhere.path()).isEmpty());
    }

    // What each option writes for a package with one embedded package.
    void embedded_data()
    {
        QTest::addColumn<bool>("asPackages");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<bool>("writePkg");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("files only") << false << false << false << QStringList { "inner.txt", "outer.txt" };
        // Each opened package gets its own script. Inner.sis is written as well, because the outer
        // script refers to an embedded package as a .sis file.
        QTest::newRow("files and scripts")
            << false << false << true
            << QStringList { "Inner.pkg", "Inner.sis", "Outer.pkg", "inner.txt", "outer.txt" };
        // Only the embedded package gets a subfolder, named Inner; the outer package's files stay
        // at the top.
        QTest::newRow("subfolders") << false << true << false
                                    << QStringList { "Inner/inner.txt", "outer.txt" };
        // The embedded package is written whole and not opened, so inner.txt is missing here, and
        // with scripts on there is an Outer.pkg but no Inner.pkg.
        QTest::newRow("as packages") << true << false << false << QStringList { "Inner.sis", "outer.txt" };
        QTest::newRow("as packages with scripts")
            << true << false << true << QStringList { "Inner.sis", "Outer.pkg", "outer.txt" };
    }
    void embedded()
    {
        QFETCH(bool, asPackages);
        QFETCH(bool, subfolders);
        QFETCH(bool, writePkg);
        QFETCH(QStringList, files);
        TLegacyBuilder inner;
        inner.names = { QStringLiteral("Inner") };
        inner.records = { TFixtureRecord::File(QStringLiteral("!:\\inner.txt"), "inner") };
        TLegacyBuilder outer;
        outer.names = { QStringLiteral("Outer") };
        // Type 2 marks an embedded package, and the last argument is the UID its record names. It
        // has to equal the UID of the inner package, or reading adds a warning.
        outer.records = { TFixtureRecord::File(QString(), inner.Build(), 2, inner.uid1),
            TFixtureRecord::File(QStringLiteral("!:\\outer.txt"), "outer") };
        outer.records[0].source = QStringLiteral("C:\\TEMP\\MKS0\\Inner.sis");
        const TExtracted extracted = extract(outer.Build(), { asPackages, subfolders, writePkg });
        QVERIFY2(extracted.result.Succeeded(), qPrintable(extracted.result.failures.join(u'\n')));
        QCOMPARE(extracted.files, files);
    }

    // A package file named like an extracted file gets a name of its own.
    void namesUniqueOverEverything()
    {
        TLegacyBuilder builder;
        builder.names = { QStringLiteral("x") };
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\x.pkg"), "not a script") };
        const TExtracted extracted = extract(builder.Build(), { false, false, true });
        // The script's tag holds only the component number, "(0)", while a duplicate file is
        // tagged with its index too, as in "(0-0)".
        QCOMPARE(extracted.files, (QStringList { "x(0).pkg", "x.pkg" }));
    }

    // A stub's files are skipped, with a note, not a failure.
    void stub()
    {
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\x.app"), "bytes") };
        // Far beyond the end of so small a package, which makes the data absent instead of
        // damaged.
        builder.records[0].dataPointer = 0x7FFFFF00;
        const TExtracted extracted = extract(builder.Build());
        QVERIFY(extracted.result.Succeeded());
        // Absent data goes to skipped and not to failures, which is why Succeeded() above still
        // holds.
        QCOMPARE(extracted.result.skipped,
            QStringList { QStringLiteral("The data of !:\\x.app is not in the package") });
        QVERIFY(extracted.files.isEmpty());
    }

    void progress()
    {
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\a"), QByteArray(300, 'a')),
            TFixtureRecord::File(QStringLiteral("!:\\b"), QByteArray(700, 'b')) };
        const auto package = TLegacyPackage::ReadBytes(builder.Build());
        QTemporaryDir folder;
        TSafeFolder safe(folder.path());
        TRecordingProgress progress;
        QVERIFY(ExtractLegacyPackage(*package, safe, { false, false, false }, &progress).Succeeded());
        // Unpacked sizes are counted, 300 + 700, not the far smaller compressed lengths.
        QCOMPARE(progress.total, qint64(1000));
        // Files are extracted in PKG order, the reverse of storage: b gives 700, then a brings the
        // running total to 1000.
        QCOMPARE(progress.done, (QList<qint64> { 700, 1000 }));
        QVERIFY(progress.finished);
    }
};

QTEST_GUILESS_MAIN(TestLegacyExtract)
#include "tst_extract.moc"
