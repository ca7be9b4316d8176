// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batch.h"
#include "base/error.h"
#include "base/workers.h"
#include "sis/sisfile.h"
#include "support/capturedrun.h"
#include "support/corpus.h"
#include "support/corpusdamaged.h"
#include "support/packagedescription.h"
#include "support/pkgbuild.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using RunResult = TCapturedRun;

// Runs batch extraction inside the test process and checks the exit status, the messages, the
// folder names and the files written. runBatch puts the program name and -x before the arguments
// and passes the folder against which relative names are resolved. Most checks compare two views
// of an output folder: the files found on disk and the sources quoted in its PKG scripts. The
// packages come from the corpus or are built in memory from clashingPackage, some with a digest
// spoiled on purpose.
RunResult runBatch(const QStringList &arguments, const QString &folder, const QString &format = "%filename%")
{
    return CaptureRun([&](CommandIo &io) {
        return RunBatch(QStringList { "quillbox", "-x" } + arguments, folder, format, io);
    });
}

// Every file below the folder except the scripts, as paths relative to it.
QSet<QString> filesBelow(const QString &folder)
{
    QSet<QString> files;
    // Hidden files count too, so a leftover with a hidden name also makes a comparison fail.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Scripts are left out because the result is compared with what the scripts name, and they
        // do not name themselves.
        if (!path.endsWith(".pkg"))
            files.insert(QDir(folder).relativeFilePath(path));
    }
    return files;
}

// The sources named by the file, logo and embedded package lines of the scripts in the folder.
QSet<QString> sourcesOfScripts(const QString &folder)
{
    // Takes the first quoted text of a line, after an optional = or @, only when -" or a comma
    // with a quote or bracket follows. A line "data/readme.txt"-"!:\data\readme.txt" gives
    // data/readme.txt, and @"Inner.sis", (0xE0000002) gives Inner.sis.
    static const QRegularExpression line(QStringLiteral("^\\s*[=@]?\"([^\"]*)\"(-\"|, \"|, \\()"));
    QSet<QString> sources;
    const QStringList scripts = QDir(folder).entryList({ "*.pkg" }, QDir::Files);
    for (const QString &script : scripts) {
        // The folder must end with a slash, since the script name is simply appended. Only scripts
        // directly in the folder are read, not those in its sub-folders.
        QFile file(folder + script);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The pattern is anchored to the start of the text, so each line has to be matched by
        // itself.
        for (const QString &text : QString::fromUtf8(file.readAll()).split("\r\n")) {
            const QRegularExpressionMatch match = line.match(text);
            // An empty source stands for no file on disk and would never match one.
            if (match.hasMatch() && !match.captured(1).isEmpty())
                sources.insert(match.captured(1));
        }
    }
    return sources;
}

sisbuild::File fileEntry(const QString &target, quint32 index)
{
    sisbuild::File f;
    f.target = target;
    // The index is the file's place in the data list of the same controller, so entries and data
    // have to be added in step.
    f.fileIndex = index;
    return f;
}

// A package whose two levels of embedded packages install files to the targets of the top
// package's files, the same ones again and again.
sisbuild::Controller clashingPackage()
{
    using namespace sisbuild;
    Controller top;
    // No uid is set here, so the top package keeps the builder's default; the folder tests expect
    // it as 0xE0000001.
    top.names = { QStringLiteral("Top") };
    top.data.push_back({ QByteArray("top readme"), true });
    top.data.push_back({ QByteArray("top program"), false });
    top.block.files.push_back(fileEntry("!:\\data\\readme.txt", 0));
    top.block.files.push_back(fileEntry("!:\\sys\\bin\\app.exe", 1));
    top.block.files.back().options = 0x8000; // the verify mark the SDK compiler gives system files
    Controller inner;
    inner.uid = 0xE0000002;
    inner.names = { QStringLiteral("Inner") };
    inner.data.push_back({ QByteArray("inner readme"), true });
    inner.block.files.push_back(fileEntry("!:\\data\\readme.txt", 0));
    Controller deepest;
    deepest.uid = 0xE0000003;
    deepest.names = { QStringLiteral("Deepest") };
    deepest.data.push_back({ QByteArray("deepest program"), true });
    // Differs from the target of the top program in letter case only, so the clash is found only
    // when names are compared without regard to case.
    deepest.block.files.push_back(fileEntry("!:\\SYS\\bin\\App.exe", 0));
    inner.block.embedded.push_back(deepest);
    top.block.embedded.push_back(inner);
    return top;
}

// Every file below the folder, scripts included, with a digest of its bytes.
QStringList treeBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // One line per file, with path and digest, so that a missing, extra, renamed or changed
        // file shows up as a different list.
        files << QDir(folder).relativeFilePath(path) + u' '
                + QString::fromLatin1(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    }
    // The order in which a folder is walked is not fixed; sorting makes two trees comparable.
    files.sort();
    return files;
}

QStringList corpusPackages()
{
    QStringList packages;
    QDirIterator it(CorpusPath("sis"), { "*.sis", "*.sisx", "*.SIS", "*.SISX" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        packages << it.next();
    // A fixed order lets the tests pick packages by index and get the same ones on every run.
    packages.sort();
    return packages;
}

} // namespace

// Each test but folderFormat extracts into a temporary folder of its own, removed when the test
// ends. A slot with a partner ending in _data runs once for each row of that partner.
class TestBatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wrongCallsAndFailures()
    {
        QTemporaryDir dir;
        // Options without a package are a wrong call, with a status of their own and the usage
        // text, unlike a package that fails.
        const RunResult none = runBatch({ "-d", "out" }, dir.path());
        QCOMPARE(none.status, int(ExitUsage));
        QVERIFY(
            none.err.contains("quillbox: no package, folder or mask given\nquillbox: usage: quillbox -x "));

        QFile junk(dir.path() + "/junk.sis");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a package at all");
        // Closed before the run, so that the buffered bytes are on disk when the package is read.
        junk.close();
        // Both names must be reported in one run: the first failure does not hide the second. The
        // junk file is given by a relative name and reported with its full path.
        const RunResult bad = runBatch({ "junk.sis", "missing.sis", "-d", "out" }, dir.path());
        QCOMPARE(bad.status, int(ExitFailed));
        QVERIFY2(bad.err.contains(dir.path() + "/junk.sis: "), qPrintable(bad.err));
        QVERIFY(bad.err.contains("missing.sis: no such file or folder"));

        // A mask that matches nothing is a failed run, not a wrong call.
        const RunResult empty = runBatch({ dir.path() + "/*.sisx" }, dir.path());
        QCOMPARE(empty.status, int(ExitFailed));
        QVERIFY(empty.err.contains("no package files found"));
    }

    void folderFormat()
    {
        REQUIRE_CORPUS();
        const QString path = CorpusPath("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                        "installationservices__swi__test__tsishelper__data__test1.sis");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(file, 0);
        // Held in a variable that can change, because the replace in the expected text below works
        // in place.
        QString name = package.Contents().Controller().PackageName();
        const TSISVersion &v = package.Contents().Controller().Info.Version;
        // Spaces in the package name become underscores, the backslash becomes a folder separator,
        // and the uid is written with eight upper-case hex digits.
        QCOMPARE(ExpandFolderFormat("%pkgname%\\%uid%", path, package),
            name.replace(' ', '_') + QString::asprintf("/0x%.8X", package.UID3()));
        // The question mark and the asterisk disappear. The minor number has at least two digits,
        // so 1, 2 and build 3 give x1.02(3).
        QCOMPARE(ExpandFolderFormat("x%pkgver%?*", path, package),
            QString::asprintf("x%d.%.2d(%d)", v.Major, v.Minor, v.Build));
        QCOMPARE(ExpandFolderFormat("%filename%", path, package),
            QStringLiteral("installationservices__swi__test__tsishelper__data__test1"));
    }

    void embeddedPackagesAsFilesOrFolders()
    {
        REQUIRE_CORPUS();
        const QString path = CorpusPath("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                        "installationservices__swi__test__tsishelper__data__test1.sis");
        QTemporaryDir dir;
        // With -xcsis the embedded packages stay whole as .sis files, so the folder has one
        // script, that of the package itself.
        const RunResult asFiles = runBatch({ "-xcsis", path, "-d", dir.path() + "/a" }, dir.path());
        QCOMPARE(asFiles.status, int(ExitOk));
        const QString folder = dir.path() + "/a/installationservices__swi__test__tsishelper__data__test1/";
        QCOMPARE(QDir(folder).entryList({ "*.pkg" }).size(), 1);
        QVERIFY(!QDir(folder).entryList({ "*.sis" }).isEmpty());

        const RunResult inFolders = runBatch({ "-xcsd", path, "-d", dir.path() + "/b" }, dir.path());
        QCOMPARE(inFolders.status, int(ExitOk));
        const QString folderB = dir.path() + "/b/installationservices__swi__test__tsishelper__data__test1/";
        // With -xcsd the embedded packages are unpacked as well, and their scripts lie beside the
        // main one. Only that top folder is searched, so a script put into a sub-folder would not
        // be counted.
        QVERIFY(QDir(folderB).entryList({ "*.pkg" }).size() >= 2);
        QCOMPARE(sourcesOfScripts(folderB), filesBelow(folderB));
    }

    // The folder and its scripts describe the package: every file written (extracted files and
    // embedded packages) is named by a script and every named source exists.
    void corpusExtractionMatchesScripts()
    {
        REQUIRE_CORPUS();
        const QStringList packages = corpusPackages();
        // Guards against passing on an empty or partly fetched corpus, where the loop would have
        // little to check.
        QVERIFY(packages.size() > 1000);
        QTemporaryDir dir;
        int extracted = 0;
        QStringList failures;
        for (int i = 0; i < packages.size(); ++i) {
            // Numbered by index, so corpus packages with equal file names do not meet in one
            // folder.
            const QString out = dir.path() + QStringLiteral("/%1").arg(i);
            const RunResult result = runBatch({ packages[i], "-d", out }, dir.path());
            if (result.status != ExitOk) {
                // A package may be refused, but never silently: the message has to begin with its
                // path.
                QVERIFY2(result.err.contains(packages[i] + ": "), qPrintable(result.err));
                failures << QFileInfo(packages[i]).fileName();
                continue;
            }
            // Only the last extension is removed, so a.b.sis goes into the folder a.b.
            const QString folder = out + "/" + QFileInfo(packages[i]).completeBaseName() + "/";
            const QSet<QString> named = sourcesOfScripts(folder);
            const QSet<QString> present = filesBelow(folder);
            // Printed before the comparison because a failed comparison does not say which package
            // it was.
            if (named != present)
                qWarning() << packages[i] << named << present;
            QCOMPARE(named, present);
            ++extracted;
            // Removed at once, so the disk holds the files of one extracted package at a time.
            QDir(out).removeRecursively();
        }
        qInfo("%d packages extracted with matching scripts; refused: %s", extracted,
            qPrintable(failures.join(", ")));
        // The refused packages must be exactly the known bad ones. A sound package that starts to
        // fail breaks this, and so does a damaged one that suddenly extracts.
        QCOMPARE(SortedFileNames(failures),
            SortedFileNames(
                kDamagedCorpusPackages + kWrongDigestCorpusPackages + kMissingDataCorpusPackages));
    }

    // The package folder always lies inside the destination: "." and ".." parts go, "/" is a
    // character a file name cannot hold (deleted), "\" names a sub-folder, and a format that
    // leaves nothing still gives a folder named after the package file.
    void folderFormatStaysInside_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("folder");
        // The slashes are deleted before the parts are looked at, so the dots run together into
        // one ordinary name, "....ESCAPED".
        QTest::newRow("parents, slashes") << QStringLiteral("../../ESCAPED") << QStringLiteral("....ESCAPED");
        // Here the text does split, into "..", ".." and "ESCAPED", and the first two parts are
        // dropped.
        QTest::newRow("parents, backslashes")
            << QStringLiteral("..\\..\\ESCAPED") << QStringLiteral("ESCAPED");
        QTest::newRow("parent only") << QStringLiteral("..") << QStringLiteral("game");
        QTest::newRow("slash deleted") << QStringLiteral("a/b") << QStringLiteral("ab");
        QTest::newRow("backslash names a sub-folder") << QStringLiteral("a\\b") << QStringLiteral("a/b");
        QTest::newRow("invalid characters only") << QStringLiteral("?*|") << QStringLiteral("game");
        // A ".." part is dropped, not resolved: if it took back the part before it, "game" would
        // be lost and only "x" left.
        QTest::newRow("parents around placeholders")
            << QStringLiteral("\\..\\%filename%\\.\\..\\x") << QStringLiteral("game/x");
        // Leading backslashes give empty parts, which vanish, so the result stays relative.
        QTest::newRow("rooted") << QStringLiteral("\\\\%pkgname%") << QStringLiteral("Top");
    }

    void folderFormatStaysInside()
    {
        QFETCH(QString, format);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath("game.sis");
        WriteBytes(path, sisbuild::Package(clashingPackage()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(file, 0);
        // The expansion is checked by itself first, then through a whole run with the same format.
        QCOMPARE(ExpandFolderFormat(format, path, package), folder);

        // Two levels deep, so a path climbing out by two levels would land in the temporary
        // folder, where the listings below would show it.
        QVERIFY(QDir().mkpath(dir.filePath("deep/dest")));
        QCOMPARE(runBatch({ path, "-d", "deep/dest" }, dir.path(), format).status, int(ExitOk));
        QVERIFY(QFile::exists(dir.filePath("deep/dest/") + folder + "/data/readme.txt"));
        // Nothing but the source package and the destination may exist, neither here nor, in the
        // next check, beside "dest".
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({ "deep", "game.sis" }));
        QCOMPARE(QDir(dir.filePath("deep")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList { "dest" });
    }

    // In every mode the folder holds each file once under a name of its own, the scripts name
    // exactly what was written, and building the package's script alone gives the package back,
    // embedded packages included.
    void extractedPackageRebuildsInEveryMode_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("files");
        // Files of all levels share one folder tree, so a clashing name gets a mark before its
        // extension: the readme of Inner becomes readme(1-0).txt. The program of Deepest becomes
        // App(2-0).exe although only the letter case of its path differs.
        QTest::newRow("plain") << QStringList()
                               << QStringList({ "Deepest.sis", "Inner.sis", "SYS/bin/App(2-0).exe",
                                      "data/readme(1-0).txt", "data/readme.txt", "sys/bin/app.exe" });
        // Each embedded package has a sub-folder inside that of its parent, so no name clashes and
        // none needs a mark. The .sis files are written here too.
        QTest::newRow("-xcsd") << QStringList { "-xcsd" }
                               << QStringList({ "Deepest.sis", "Inner.sis", "Inner/Deepest/SYS/bin/App.exe",
                                      "Inner/data/readme.txt", "data/readme.txt", "sys/bin/app.exe" });
        // Only Inner.sis is written; Deepest stays packed inside it.
        QTest::newRow("-xcsis") << QStringList { "-xcsis" }
                                << QStringList({ "Inner.sis", "data/readme.txt", "sys/bin/app.exe" });
    }

    void extractedPackageRebuildsInEveryMode()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString path = dir.filePath("clash.sis");
        WriteBytes(path, sisbuild::Package(clashingPackage()));
        const RunResult result
            = runBatch(options + QStringList { path, "-d", dir.filePath("out") }, dir.path());
        QVERIFY2(result.status == ExitOk, qPrintable(result.err));
        const QString folder = dir.filePath("out/clash/");
        QStringList written = filesBelow(folder).values();
        // A set has no order. The expected lists are written in the order this sort gives, with
        // upper case before lower case.
        written.sort();
        QCOMPARE(written, files);
        QCOMPARE(sourcesOfScripts(folder), filesBelow(folder));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TSISFile original;
        original.LoadFromStream(file, 0);
        BuiltPackage rebuilt;
        // The build returns its error text, so an empty string means it succeeded. Only the top
        // script is passed; whatever it needs must be reachable from it.
        QCOMPARE(rebuilt.build(folder + "Top.pkg"), QString());
        // Descriptions of the content are compared, not the bytes of the two packages.
        QCOMPARE(DescribePackage(*rebuilt.package, PackageDetail::Content),
            DescribePackage(original, PackageDetail::Content));
    }

    // Packages are extracted in parallel; what is written, printed and returned is the same.
    void sameOutcomeOnAnyThreadCount()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        const QString packages = dir.filePath("packages/");
        QDir().mkpath(packages);
        sisbuild::Controller broken = clashingPackage();
        broken.block.embedded.clear();
        sisbuild::Options stored;
        // The controller is stored uncompressed so that the digest of a file can be found as plain
        // bytes in the package.
        stored.compressController = false;
        QByteArray bytes = sisbuild::Package(broken, stored);
        const qsizetype at
            = bytes.indexOf(QCryptographicHash::hash(broken.data[0].bytes, QCryptographicHash::Sha1));
        // One flipped bit in the stored SHA-1 is enough: the file's data is untouched but no
        // longer matches its digest.
        bytes[at] = char(bytes[at] ^ 0x10);
        WriteBytes(packages + "b-broken.sis", bytes);
        WriteBytes(packages + "a-clashing.sis", sisbuild::Package(clashingPackage()));
        // The prefixes a to d put the broken and the junk package between good ones in name order,
        // so failures and successes alternate in the output.
        WriteBytes(packages + "c-junk.sis", "not a package at all");
        const QStringList corpus = corpusPackages();
        // 8 * 37 is 296, so the loop below really takes eight packages, at indexes 0, 37 and so on
        // up to 259.
        QVERIFY(corpus.size() > 8 * 37);
        for (int i = 0; i < 8 && i * 37 < corpus.size(); ++i)
            QVERIFY(QFile::copy(corpus.at(i * 37),
                packages + QStringLiteral("d%1-").arg(i) + QFileInfo(corpus.at(i * 37)).fileName()));
        const auto run = [&](const QString &threads) {
            // Each thread count writes to a folder of its own, so no run finds files of another.
            const QString out = "out" + threads;
            RunResult result = runBatch(
                { "--json", "-j", threads, packages, dir.filePath("none*.sis"), "-d", out }, dir.path());
            // The folder name contains the thread count and would make each output differ, so it
            // is replaced by a fixed mark.
            result.err.replace(dir.filePath(out), "<out>");
            result.out.replace(dir.filePath(out), "<out>");
            return std::make_pair(result, treeBelow(dir.filePath(out)));
        };
        // The run with one thread is the reference. It is checked to contain the expected
        // failures, so that the comparisons below do not match on empty output.
        const auto one = run("1");
        QCOMPARE(one.first.status, int(ExitFailed));
        QVERIFY2(one.first.err.contains("b-broken.sis: The data of !:\\data\\readme.txt is damaged"),
            qPrintable(one.first.err));
        QVERIFY(one.first.err.contains("none*.sis: no package files found"));
        for (const QString threads : { "2", "4" }) {
            const auto many = run(threads);
            QCOMPARE(many.first.status, one.first.status);
            QCOMPARE(many.first.err, one.first.err);
            QCOMPARE(many.first.out, one.first.out);
            QCOMPARE(many.second, one.second);
        }
        // Keeps the thread count of the last run from staying in force for the tests that follow.
        SetWorkerThreads(0);
    }

    // Distinct packages of one run that would share a folder get folders of their own, numbered
    // in the order of the arguments whatever the thread count; the same file named twice goes
    // into one folder, a package that cannot be opened takes none, and running again extracts
    // into the same folders.
    void sameNamedPackagesGetFoldersOfTheirOwn_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("folders"); // of a, junk, b, c, a again
        // The empty entry is the junk package, which uses up no number: the next one is (2), not
        // (3). GAME counts as the same name as game but keeps its own case.
        QTest::newRow("file names") << QStringLiteral("%filename%")
                                    << QStringList { "game", "", "game (2)", "GAME (3)", "game" };
        QTest::newRow("uids, sub-folders") << QStringLiteral("same\\%uid%")
                                           << QStringList { "same/0xE0000001", "", "same/0xE0000001 (2)",
                                                  "same/0xE0000001 (3)", "same/0xE0000001" };
    }

    void sameNamedPackagesGetFoldersOfTheirOwn()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, folders);
        QTemporaryDir dir;
        // Goes by index with the paths below; an empty name makes that file junk instead of a
        // package.
        const QStringList names { "Alpha", "", "Beta", "Gamma" };
        const QStringList paths { "a/game.sis", "d/game.sis", "b/game.sis", "c/GAME.sis" };
        for (int i = 0; i < paths.size(); ++i) {
            QDir().mkpath(dir.filePath(QFileInfo(paths[i]).path()));
            sisbuild::Controller top = clashingPackage();
            // Without embedded packages each folder gets a single script, which shows whose folder
            // it is.
            top.block.embedded.clear();
            top.names = { names[i] };
            WriteBytes(
                dir.filePath(paths[i]), names[i].isEmpty() ? QByteArray("junk") : sisbuild::Package(top));
        }
        const QStringList arguments { "--json", "a/game.sis", "d/game.sis", "b/game.sis", "c/GAME.sis",
            "a/game.sis" };
        QString firstJson;
        // All runs write to the same folder, so from the second on the folders already exist and
        // must still be given out in the same way. The last run repeats the first with one thread.
        for (const QString threads : { "1", "3", "8", "1" }) {
            const RunResult result = runBatch(
                QStringList { "-j", threads } + arguments + QStringList { "-d", "out" }, dir.path(), format);
            QCOMPARE(result.status, int(ExitFailed));
            // The first report is kept and every later one has to equal it to the letter.
            if (firstJson.isEmpty())
                firstJson = result.out;
            QCOMPARE(result.out, firstJson);
            const QJsonArray reports = QJsonDocument::fromJson(result.out.toUtf8()).array();
            // One report per argument, in argument order, including the junk package and the
            // repeated name.
            QCOMPARE(reports.size(), folders.size());
            for (int i = 0; i < folders.size(); ++i) {
                const QString folder = reports[i].toObject().value("folder").toString();
                // A package that could not be opened has no folder in its report, which reads as
                // an empty string.
                QCOMPARE(folder, folders[i].isEmpty() ? QString() : dir.filePath("out/" + folders[i]) + u'/');
                // There are five arguments but four names: index 4 wraps to 0, because the last
                // argument is the first package again.
                const QString name = names[i % names.size()];
                if (!name.isEmpty())
                    QVERIFY2(QFile::exists(folder + name + ".pkg"), qPrintable(folder));
            }
        }
        SetWorkerThreads(0);
        // Each folder holds one package: its own script and nothing of the others.
        for (int i : { 0, 2, 3 })
            QCOMPARE(QDir(dir.filePath("out/" + folders[i])).entryList({ "*.pkg" }),
                QStringList { names[i] + ".pkg" });
    }

    // Every file that fails is reported on a line of its own, the others are written, and the
    // run fails.
    void everyFailureIsReported()
    {
        sisbuild::Controller top = clashingPackage();
        top.block.embedded.clear();
        sisbuild::Options stored;
        stored.compressController = false;
        QByteArray bytes = sisbuild::Package(top, stored);
        // The digest of each file is spoiled, so the run must report two failures from a single
        // package.
        for (const sisbuild::FileData &data : top.data) {
            const qsizetype at
                = bytes.indexOf(QCryptographicHash::hash(data.bytes, QCryptographicHash::Sha1));
            // A digest that was not found would give -1, and the next line would then write
            // outside the array.
            QVERIFY(at > 0);
            bytes[at] = char(bytes[at] ^ 0x10);
        }
        QTemporaryDir dir;
        WriteBytes(dir.filePath("broken.sis"), bytes);
        // Named after the broken package, to show that extraction goes on after a failure.
        WriteBytes(dir.filePath("sound.sis"), sisbuild::Package(clashingPackage()));
        const RunResult result
            = runBatch({ dir.filePath("broken.sis"), dir.filePath("sound.sis"), "-d", "out" }, dir.path());
        QCOMPARE(result.status, int(ExitFailed));
        const QString prefix = "quillbox: " + dir.filePath("broken.sis") + ": ";
        QVERIFY2(result.err.contains(prefix + "The data of !:\\data\\readme.txt is damaged\n"),
            qPrintable(result.err));
        QVERIFY2(result.err.contains(prefix + "The data of !:\\sys\\bin\\app.exe is damaged\n"),
            qPrintable(result.err));
        // A file with the wrong digest must not be left on disk, not even in part.
        QCOMPARE(filesBelow(dir.filePath("out/broken/")), QSet<QString>());
        // No script names the files that are not there.
        QVERIFY(!QFile::exists(dir.filePath("out/broken/Top.pkg")));
        // The message names the script that is absent and the reason, as a line of its own after
        // the file failures.
        QVERIFY2(result.err.contains(prefix + "The PKG script \"" + dir.filePath("out/broken/Top.pkg")
                     + "\" was not written: not every file was extracted\n"),
            qPrintable(result.err));
        // The same six files as in the plain mode above: two of the top package, one from each
        // embedded package and the two .sis files.
        QCOMPARE(filesBelow(dir.filePath("out/sound/")).size(), 6);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
