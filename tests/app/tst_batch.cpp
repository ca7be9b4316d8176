/*
 * Runs batch extraction inside the test process and holds what it reports against what it leaves
 * on disk. Every run goes through runBatch, which captures the exit status and both output
 * streams. The corpus test then compares two sets of relative paths, the names quoted in the
 * written scripts and the files really present, so a stray file fails it just as a missing one
 * does. Each test that extracts makes its own temporary folder, so the tests share no state and
 * can run in any order.
 */
#include "app/batch.h"
#include "base/error.h"
#include "sis/sisfile.h"
#include "support/testpaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct RunResult
{
    int status = 0;
    QString out;
    QString err;
};

// The arguments are those that follow "quillbox -x" on a command line, and the folder plays the
// part of the current folder. The default format names each output folder after its package file,
// which the tests below rely on when they build paths.
RunResult runBatch(const QStringList &arguments, const QString &folder, const QString &format = "%filename%")
{
    RunResult result;
    // The streams write straight into the strings of the result, so the result is declared before
    // them and outlives them.
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CommandIo io { out, err };
    result.status = RunBatch(QStringList { "quillbox", "-x" } + arguments, folder, format, io);
    out.flush();
    err.flush();
    return result;
}

// Every file below the folder except the scripts, as paths relative to it.
QSet<QString> filesBelow(const QString &folder)
{
    QSet<QString> files;
    // Hidden files are asked for as well, since an extracted file whose name starts with a dot
    // would otherwise drop out of the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // No script names itself, so counting the scripts would make the two sets differ for every
        // package.
        if (!path.endsWith(".pkg"))
            files.insert(QDir(folder).relativeFilePath(path));
    }
    return files;
}

// The sources named by the file, logo and embedded package lines of the scripts in the folder.
QSet<QString> sourcesOfScripts(const QString &folder)
{
    // The line "hello.txt"-"!:\data\hello.txt" yields hello.txt. What follows the closing quote
    // decides: a dash and a quote, a comma and a quote, or a comma and a bracket. Lines such as
    // %{"V"} or :"V" fail at their first character.
    static const QRegularExpression line(QStringLiteral("^\\s*[=@]?\"([^\"]*)\"(-\"|, \"|, \\()"));
    QSet<QString> sources;
    const QStringList scripts = QDir(folder).entryList({ "*.pkg" }, QDir::Files);
    for (const QString &script : scripts) {
        // The two parts are joined without a separator, so callers must pass a folder that ends in
        // a slash.
        QFile file(folder + script);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The pattern is anchored to the start of its subject and has no multiline option, so each
        // line is matched by itself.
        for (const QString &text : QString::fromUtf8(file.readAll()).split("\r\n")) {
            const QRegularExpressionMatch match = line.match(text);
            if (match.hasMatch() && !match.captured(1).isEmpty())
                sources.insert(match.captured(1));
        }
    }
    return sources;
}

QStringList corpusPackages()
{
    QStringList packages;
    QDirIterator it(CorpusPath("sis"), { "*.sis", "*.sisx", "*.SIS", "*.SISX" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        packages << it.next();
    // The directory iterator promises no order. Sorting keeps the numbered output folders and the
    // list of refused packages the same from run to run.
    packages.sort();
    return packages;
}

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wrongCallsAndFailures()
    {
        QTemporaryDir dir;
        const RunResult none = runBatch({ "-d", "out" }, dir.path());
        QCOMPARE(none.status, int(ExitUsage));
        QVERIFY(none.err.contains("Usage:"));

        QFile junk(dir.path() + "/junk.sis");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a package at all");
        junk.close();
        // Both complaints must come out of one run, so a bad input may not hide the next one.
        const RunResult bad = runBatch({ "junk.sis", "missing.sis", "-d", "out" }, dir.path());
        QCOMPARE(bad.status, int(ExitFailed));
        QVERIFY2(bad.err.contains(dir.path() + "/junk.sis: "), qPrintable(bad.err));
        QVERIFY(bad.err.contains("missing.sis: no such file or folder"));

        // A mask that finds nothing counts as failed work, not as a wrong call.
        const RunResult empty = runBatch({ dir.path() + "/*.sisx" }, dir.path());
        QCOMPARE(empty.status, int(ExitFailed));
        QVERIFY(empty.err.contains("no package files found"));
    }

    void folderFormat()
    {
        const QString path = CorpusPath("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                        "installationservices__swi__test__tsishelper__data__test1.sis");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(file, 0);
        QString name = package.Contents().Controller().PackageName();
        const TSISVersion &v = package.Contents().Controller().Info.Version;
        // The backslash in the format becomes a folder separator, spaces in the name become
        // underscores, and the UID is padded to eight digits: 0x1234 would read 0x00001234.
        QCOMPARE(ExpandFolderFormat("%pkgname%\\%uid%", path, package),
            name.replace(' ', '_') + QString::asprintf("/0x%.8X", package.UID3()));
        // Version 1, 2, 3 gives x1.02(3). The ? and * at the end of the format must vanish from
        // the result.
        QCOMPARE(ExpandFolderFormat("x%pkgver%?*", path, package),
            QString::asprintf("x%d.%.2d(%d)", v.Major, v.Minor, v.Build));
        QCOMPARE(ExpandFolderFormat("%filename%", path, package),
            QStringLiteral("installationservices__swi__test__tsishelper__data__test1"));
    }

    void embeddedPackagesAsFilesOrFolders()
    {
        const QString path = CorpusPath("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                        "installationservices__swi__test__tsishelper__data__test1.sis");
        QTemporaryDir dir;
        const RunResult asFiles = runBatch({ "-xcsis", path, "-d", dir.path() + "/a" }, dir.path());
        QCOMPARE(asFiles.status, int(ExitOk));
        const QString folder = dir.path() + "/a/installationservices__swi__test__tsishelper__data__test1/";
        // One script is enough here because the embedded package stays a .sis file; unpacking it,
        // as the second half does, adds a script of its own.
        QCOMPARE(QDir(folder).entryList({ "*.pkg" }).size(), 1);
        QVERIFY(!QDir(folder).entryList({ "*.sis" }).isEmpty());

        const RunResult inFolders = runBatch({ "-xcsd", path, "-d", dir.path() + "/b" }, dir.path());
        QCOMPARE(inFolders.status, int(ExitOk));
        const QString folderB = dir.path() + "/b/installationservices__swi__test__tsishelper__data__test1/";
        QVERIFY(QDir(folderB).entryList({ "*.pkg" }).size() >= 2);
        QCOMPARE(sourcesOfScripts(folderB), filesBelow(folderB));
    }

    // The folder and its scripts describe the package: every file written (extracted files and
    // embedded packages) is named by a script and every named source exists.
    void corpusExtractionMatchesScripts()
    {
        const QStringList packages = corpusPackages();
        // With an empty or partial corpus the loop would compare little or nothing and still pass.
        QVERIFY(packages.size() > 1000);
        QTemporaryDir dir;
        int extracted = 0;
        QStringList failures;
        for (int i = 0; i < packages.size(); ++i) {
            const QString out = dir.path() + QStringLiteral("/%1").arg(i);
            const RunResult result = runBatch({ packages[i], "-d", out }, dir.path());
            if (result.status != ExitOk) {
                QVERIFY2(result.err.contains(packages[i] + ": "), qPrintable(result.err));
                failures << QFileInfo(packages[i]).fileName();
                continue;
            }
            // Only the last suffix is dropped, so a.b.sis extracts into a.b.
            const QString folder = out + "/" + QFileInfo(packages[i]).completeBaseName() + "/";
            const QSet<QString> named = sourcesOfScripts(folder);
            const QSet<QString> present = filesBelow(folder);
            if (named != present)
                qWarning() << packages[i] << named << present;
            QCOMPARE(named, present);
            ++extracted;
            // Removing each result keeps the disk use down to about one package at a time.
            QDir(out).removeRecursively();
        }
        qInfo("%d packages extracted with matching scripts; refused: %s", extracted,
            qPrintable(failures.join(", ")));
        // Up to ten refusals are tolerated. Their names are printed just before, so they are in
        // the log when this check fails.
        QVERIFY(failures.size() <= 10);
    }
};

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
