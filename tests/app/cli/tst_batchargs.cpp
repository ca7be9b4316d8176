// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batchargs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks how the arguments after -x are read and how names, folders and masks turn into package
// files. initTestCase first makes a small tree of empty files, which the later tests only read.
// The tables hold paths relative to that tree, and the tests put m_root in front before comparing.
// Parsing and expanding are tested apart: ParseBatchArguments keeps a mask or folder as one name,
// and ExpandBatchName lists its files.
class TestBatchArgs : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_root;

    // Makes an empty file and the folders above it; the tests look at names only, never at
    // contents. A failed check leaves just this helper, but the failure is still recorded for the
    // running test.
    void touch(const QString &relative)
    {
        QDir().mkpath(QFileInfo(m_root + relative).path());
        QFile file(m_root + relative);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The slash at the end lets every relative path be appended directly.
        m_root = m_dir.path() + QLatin1Char('/');
        touch(QStringLiteral("pkgs/Game.sis"));
        // Upper-case extensions, here and in store.DM, show that the type of a file is recognised
        // without regard to case.
        touch(QStringLiteral("pkgs/other.SISX"));
        // Not a package: no search may return it.
        touch(QStringLiteral("pkgs/readme.txt"));
        // One level down, so only the recursive search may find it.
        touch(QStringLiteral("pkgs/deep/inner.n-gage"));
        touch(QStringLiteral("pkgs/store.DM"));
        // A file that looks like an option, for the row where -- ends the options.
        touch(QStringLiteral("-xcsis.sis"));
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
        // Rows with true here check only that an error is given; their other columns are not
        // compared.
        QTest::addColumn<bool>("wrongCall");

        QTest::newRow("nothing to extract")
            << QStringList { "-d", "out" } << QStringList {} << "" << true << false << false << true;
        QTest::newRow("relative package, relative destination")
            << QStringList { "pkgs/Game.sis", "-d", "out" } << QStringList { "pkgs/Game.sis" } << "out/"
            << true << false << false << false;
        QTest::newRow("package alone extracts into the current folder")
            << QStringList { "pkgs/Game.sis" } << QStringList { "pkgs/Game.sis" } << "" << true << false
            << false << false;
        // Options are read without regard to case, and both -xcsis and -xcsd may be given: each
        // sets its own flag.
        QTest::newRow("options before the first name")
            << QStringList { "-XCSIS", "-xcsd", "-nopkg", "pkgs/" } << QStringList { "pkgs/" } << "" << false
            << true << true << false;
        // The destination gets a closing slash if it lacks one, and an absolute one is not put
        // below the current folder.
        QTest::newRow("options after a name")
            << QStringList { "pkgs/*.sis", "-nopkg", "-d", "/abs" } << QStringList { "pkgs/*.sis" } << "/abs/"
            << false << false << false << false;
        QTest::newRow("names after -d")
            << QStringList { "pkgs/Game.sis", "-D", "x", "pkgs/other.SISX" }
            << QStringList { "pkgs/Game.sis", "pkgs/other.SISX" } << "x/" << true << false << false << false;
        QTest::newRow("-d joined to its folder, which keeps its case")
            << QStringList { "-dOut", "pkgs/Game.sis" } << QStringList { "pkgs/Game.sis" } << "Out/" << true
            << false << false << false;
        // After -- even a text with a leading dash is a name.
        QTest::newRow("-- ends the options")
            << QStringList { "-nopkg", "--", "-xcsis.sis" } << QStringList { "-xcsis.sis" } << "" << false
            << false << false << false;
        QTest::newRow("-d twice") << QStringList { "pkgs/Game.sis", "-d", "a", "-d", "b" } << QStringList {}
                                  << "" << true << false << false << true;
        QTest::newRow("an unknown option") << QStringList { "-q", "-z", "pkgs/Game.sis" } << QStringList {}
                                           << "" << true << false << false << true;
        // Each option has to stand by itself; letters cannot be joined behind one dash.
        QTest::newRow("-q and -v together") << QStringList { "-qv", "pkgs/Game.sis" } << QStringList {} << ""
                                            << true << false << false << true;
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

        // The temporary folder serves as the current folder, so the result does not depend on
        // where the test is started.
        const BatchArguments parsed
            = ParseBatchArguments(QStringList { "quillbox", "-x" } + arguments, m_dir.path());
        // The error text is the only sign of a wrong call, so it must be filled for wrong calls
        // and empty for all others.
        QCOMPARE(!parsed.error.isEmpty(), wrongCall);
        if (wrongCall)
            return;
        QStringList expected;
        // Relative names come back as full paths, so the expected ones are completed in the same
        // way.
        for (const QString &name : names)
            expected.append(name.startsWith('/') ? name : m_root + name);
        QCOMPARE(parsed.names, expected);
        // An empty destination in the table means the current folder itself, that is m_root.
        QCOMPARE(parsed.destination, destination.startsWith('/') ? destination : m_root + destination);
        QCOMPARE(parsed.writePkg, writePkg);
        QCOMPARE(parsed.embeddedAsPackages, asPackages);
        QCOMPARE(parsed.subfolders, subfolders);
    }

    // -j N or -jN before the first name: 0 is one thread per core; anything else is refused
    // with a message naming what was given.
    void threadCount_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // -1 means that no count was taken, either because -j is absent or because its value was
        // refused.
        QTest::addColumn<int>("threads");
        QTest::addColumn<QString>("error");
        QTest::newRow("not given") << QStringList { "pkgs/Game.sis" } << -1 << QString();
        QTest::newRow("separate") << QStringList { "-j", "4", "pkgs/Game.sis" } << 4 << QString();
        QTest::newRow("joined") << QStringList { "-j12", "pkgs/Game.sis" } << 12 << QString();
        QTest::newRow("zero: one per core") << QStringList { "-j", "0", "pkgs/Game.sis" } << 0 << QString();
        // 256 is the last accepted count; the row with 257 checks the other side of the limit.
        QTest::newRow("largest") << QStringList { "-j", "256", "pkgs/Game.sis" } << 256 << QString();
        const QString message = QStringLiteral("-j needs a thread count from 0 (one per core) to 256");
        QTest::newRow("not a number")
            << QStringList { "-j", "x", "pkgs/Game.sis" } << -1 << message + QStringLiteral(", not \"x\"");
        QTest::newRow("negative") << QStringList { "-j", "-2", "pkgs/Game.sis" } << -1
                                  << message + QStringLiteral(", not \"-2\"");
        QTest::newRow("too many") << QStringList { "-j", "257", "pkgs/Game.sis" } << -1
                                  << message + QStringLiteral(", not \"257\"");
        // The whole text must be a number: 4k is refused, not read as 4.
        QTest::newRow("trailing letters")
            << QStringList { "-j4k", "pkgs/Game.sis" } << -1 << message + QStringLiteral(", not \"4k\"");
        // With no value to quote, the message ends before the ", not" part.
        QTest::newRow("missing after a name") << QStringList { "pkgs/Game.sis", "-j" } << -1 << message;
        QTest::newRow("last") << QStringList { "-j" } << -1 << message;
    }
    void threadCount()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, threads);
        QFETCH(QString, error);
        const BatchArguments parsed
            = ParseBatchArguments(QStringList { "quillbox", "-x" } + arguments, m_dir.path());
        // Compared word for word, so a change to the message has to be made in the table too.
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.threads, threads);
    }

    void missingNameIsReportedNotSkipped()
    {
        const BatchArguments parsed
            = ParseBatchArguments({ "quillbox", "-x", "nothere.sis", "pkgs/Game.sis" }, m_dir.path());
        // A missing file is listed in problems and not in error, so the call stays valid and the
        // other packages can still be extracted.
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(parsed.names, QStringList { m_root + "pkgs/Game.sis" });
        QCOMPARE(parsed.problems.size(), 1);
        QVERIFY(parsed.problems.first().startsWith("nothere.sis"));
    }

    void expandNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("files");
        // The list is compared in order, so the files must come back sorted by name. readme.txt
        // and the package in deep are left out.
        QTest::newRow("folder: every package, no recursion")
            << "pkgs/" << QStringList { "pkgs/Game.sis", "pkgs/other.SISX", "pkgs/store.DM" };
        QTest::newRow("mask without regard to case") << "pkgs/*.sisx" << QStringList { "pkgs/other.SISX" };
        // A name that does not exist as written is completed with a package extension.
        QTest::newRow("name without extension") << "pkgs/Game" << QStringList { "pkgs/Game.sis" };
        QTest::newRow("plain file") << "pkgs/Game.sis" << QStringList { "pkgs/Game.sis" };
        // The mask does match readme.txt, but a mask picks only among package files.
        QTest::newRow("mask matching no package") << "pkgs/*.txt" << QStringList {};
        QTest::newRow("store download files by a mask") << "pkgs/s*" << QStringList { "pkgs/store.DM" };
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
        const QStringList found = FindPackageFiles(m_root + "pkgs/", "*", true);
        // The three packages directly in pkgs and the one in deep; -xcsis.sis lies above the
        // searched folder.
        QCOMPARE(found.size(), 4);
        QVERIFY(found.contains(m_root + "pkgs/deep/inner.n-gage"));
    }
};

QTEST_GUILESS_MAIN(TestBatchArgs)
#include "tst_batchargs.moc"
