/*
 * Checks how a command line becomes a list of package files, a destination and a set of switches,
 * without extracting anything. A small tree of empty files is made once before the first test, and
 * the later tests only read it. The data rows give paths relative to that tree, and the test
 * bodies put its root in front before comparing. Parsing, the expansion of a single name and the
 * recursive search are each tested by direct calls.
 */
#include "app/batchargs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestBatchArgs : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Ends in a slash, so relative names are appended to it directly.
    QString m_root;

    // Creates the parent folders too and leaves the file empty, so whatever finds it later can
    // only go by its name. A failed check returns from this helper alone, not from the test that
    // called it.
    void touch(const QString &relative)
    {
        QDir().mkpath(QFileInfo(m_root + relative).path());
        QFile file(m_root + relative);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    // The tree holds what the searches must tell apart: extensions in either case, a file that is
    // no package, and a package one folder further down.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QLatin1Char('/');
        touch(QStringLiteral("pkgs/Game.sis"));
        touch(QStringLiteral("pkgs/other.SISX"));
        touch(QStringLiteral("pkgs/readme.txt"));
        touch(QStringLiteral("pkgs/deep/inner.n-gage"));
    }

    void batchMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("batch");
        QTest::newRow("lower") << QStringList { "quillbox", "-x", "a.sis" } << true;
        QTest::newRow("upper") << QStringList { "quillbox", "-X" } << true;
        QTest::newRow("window") << QStringList { "quillbox", "a.sis" } << false;
        QTest::newRow("no arguments") << QStringList { "quillbox" } << false;
    }

    void batchMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, batch);
        QCOMPARE(IsBatchMode(arguments), batch);
    }

    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("writePkg");
        QTest::addColumn<bool>("asPackages");
        QTest::addColumn<bool>("subfolders");
        QTest::addColumn<bool>("wrongCall");

        // Rows that expect a wrong call are checked for the error alone, so their remaining
        // columns have no effect.
        QTest::newRow("nothing to extract")
            << QStringList { "-d", "out" } << QStringList {} << "" << true << false << false << true;
        QTest::newRow("relative package, relative destination")
            << QStringList { "pkgs/Game.sis", "-d", "out" } << QStringList { "pkgs/Game.sis" } << "out/"
            << true << false << false << false;
        QTest::newRow("package alone extracts into the current folder")
            << QStringList { "pkgs/Game.sis" } << QStringList { "pkgs/Game.sis" } << "" << true << false
            << false << false;
        // The switch is accepted in upper and lower case, and the two embedded package options can
        // be given together. The folder name keeps its trailing slash.
        QTest::newRow("options before the first name")
            << QStringList { "-XCSIS", "-xcsd", "-nopkg", "pkgs/" } << QStringList { "pkgs/" } << "" << false
            << true << true << false;
        // Once a name has been seen, -nopkg no longer switches scripts off: writePkg stays true,
        // and only the mask ends up among the names. The -d option is still recognised there.
        QTest::newRow("an option after a name is a name")
            << QStringList { "pkgs/*.sis", "-nopkg", "-d", "/abs" } << QStringList { "pkgs/*.sis" } << "/abs/"
            << true << false << false << false;
        // The option takes one folder, and the package after it must not join the names although
        // that file exists.
        QTest::newRow("-d ends the arguments")
            << QStringList { "pkgs/Game.sis", "-d", "x", "pkgs/other.SISX" }
            << QStringList { "pkgs/Game.sis" } << "x/" << true << false << false << false;
        QTest::newRow("-d without a folder")
            << QStringList { "pkgs/Game.sis", "-d" } << QStringList { "pkgs/Game.sis" } << "" << true << false
            << false << true;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, names);
        QFETCH(QString, destination);
        QFETCH(bool, writePkg);
        QFETCH(bool, asPackages);
        QFETCH(bool, subfolders);
        QFETCH(bool, wrongCall);

        // The second argument stands in for the current folder, so the result does not depend on
        // where the test was started.
        const BatchArguments parsed
            = ParseBatchArguments(QStringList { "quillbox", "-x" } + arguments, m_dir.path());
        QCOMPARE(!parsed.error.isEmpty(), wrongCall);
        if (wrongCall)
            return;
        QStringList expected;
        for (const QString &name : names)
            expected.append(name.startsWith('/') ? name : m_root + name);
        QCOMPARE(parsed.names, expected);
        // Relative and absolute destinations share this check: out/ is expected below the root,
        // /abs/ stays as it is, and a package given alone goes to the root itself.
        QCOMPARE(parsed.destination, destination.startsWith('/') ? destination : m_root + destination);
        QCOMPARE(parsed.writePkg, writePkg);
        QCOMPARE(parsed.embeddedAsPackages, asPackages);
        QCOMPARE(parsed.subfolders, subfolders);
    }

    // A name that cannot be found lands in the problems and leaves the error empty, so the caller
    // can still extract the other packages.
    void missingNameIsReportedNotSkipped()
    {
        const BatchArguments parsed
            = ParseBatchArguments({ "quillbox", "-x", "nothere.sis", "pkgs/Game.sis" }, m_dir.path());
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(parsed.names, QStringList { m_root + "pkgs/Game.sis" });
        QCOMPARE(parsed.problems.size(), 1);
        QVERIFY(parsed.problems.first().startsWith("nothere.sis"));
    }

    void expandNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        // The text file and the package in the deeper folder must both be left out. Lists are
        // compared element by element, so the order counts as well.
        QTest::newRow("folder: every package, no recursion")
            << "pkgs/" << QStringList { "pkgs/Game.sis", "pkgs/other.SISX" };
        QTest::newRow("mask without regard to case") << "pkgs/*.sisx" << QStringList { "pkgs/other.SISX" };
        // A name that is no file as it stands is completed with a package extension, here to
        // pkgs/Game.sis.
        QTest::newRow("name without extension") << "pkgs/Game" << QStringList { "pkgs/Game.sis" };
        QTest::newRow("plain file") << "pkgs/Game.sis" << QStringList { "pkgs/Game.sis" };
        // The mask does match readme.txt, but a mask never widens the search beyond package files.
        QTest::newRow("mask matching no package") << "pkgs/*.txt" << QStringList {};
    }

    void expandNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, files);
        QStringList expected;
        for (const QString &file : files)
            expected.append(m_root + file);
        QCOMPARE(ExpandBatchName(m_root + name), expected);
    }

    void recursiveSearch()
    {
        // The last argument turns on the descent into subfolders, which adds the .n-gage file to
        // the two packages found at the top.
        const QStringList found = FindPackageFiles(m_root + "pkgs/", "*", true);
        QCOMPARE(found.size(), 3);
        QVERIFY(found.contains(m_root + "pkgs/deep/inner.n-gage"));
    }
};

QTEST_GUILESS_MAIN(TestBatchArgs)
#include "tst_batchargs.moc"
