// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Host paths of PKG sources (separators, the script's folder, lookup without regard to case) and
// the characters a device target may hold.

#include "pkg/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Builds a small folder tree once, then checks ResolveSourcePath and SourceFileExists against it.
// The target checks work on strings alone and do not touch the disk.
class TestPkgPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this once before the other slots. The names mix upper and lower case on purpose,
    // so a lookup has something to correct; the files stay empty because only their existence
    // matters.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir root(m_dir.path());
        QVERIFY(root.mkpath(QStringLiteral("Data/Images")));
        QVERIFY(root.mkpath(QStringLiteral("data2")));
        for (const char *name : { "Data/Images/Logo.GIF", "Data/readme.txt", "data2/x.bin", "Top.txt" }) {
            QFile file(root.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("resolved"); // relative to the folder; "=" prefix: an absolute path
        QTest::addColumn<bool>("exists");
        QTest::newRow("exact") << QStringLiteral("Top.txt") << QStringLiteral("Top.txt") << true;
        QTest::newRow("backslashes") << QStringLiteral("Data\\readme.txt")
                                     << QStringLiteral("Data/readme.txt") << true;
        QTest::newRow("every component ignoring case")
            << QStringLiteral("DATA\\images\\logo.gif") << QStringLiteral("Data/Images/Logo.GIF") << true;
        // Doubled separators collapse into one, but the leading ./ is kept in the result.
        QTest::newRow("dot and doubled separators")
            << QStringLiteral(".\\data\\\\README.TXT") << QStringLiteral("./Data/readme.txt") << true;
        // The ".." stays in the path instead of being folded away; the name after it is still
        // matched without regard to case.
        QTest::newRow("parent folder")
            << QStringLiteral("data2\\..\\top.TXT") << QStringLiteral("data2/../Top.txt") << true;
        // Once a component is not found, the rest keeps the script's spelling, with only the
        // separators converted.
        QTest::newRow("missing keeps the converted path")
            << QStringLiteral("Data\\none\\Logo.gif") << QStringLiteral("Data/none/Logo.gif") << false;
        // The folder's spelling is corrected to Data, yet SourceFileExists refuses it because it
        // is not a file.
        QTest::newRow("folder is not a file") << QStringLiteral("DATA") << QStringLiteral("Data") << false;
        // A path with a drive counts as absolute, so the script's folder is not put in front of
        // it.
        QTest::newRow("drive has no meaning here")
            << QStringLiteral("c:\\Data\\readme.txt") << QStringLiteral("=c:/Data/readme.txt") << false;
        QTest::newRow("absolute host path") << QStringLiteral("\\nonexistent-root\\x.txt")
                                            << QStringLiteral("=/nonexistent-root/x.txt") << false;
        // An empty source stays empty; it must not turn into the folder itself.
        QTest::newRow("empty") << QString() << QStringLiteral("=") << false;
    }

    void resolve()
    {
        QFETCH(QString, source);
        QFETCH(QString, resolved);
        QFETCH(bool, exists);
        const QString folder = m_dir.path() + QLatin1Char('/');
        // "=" marks a result that is compared as it stands; other results get the test folder in
        // front.
        const QString expected = resolved.startsWith(QLatin1Char('=')) ? resolved.mid(1) : folder + resolved;
        const QString got = ResolveSourcePath(folder, source);
        QCOMPARE(got, expected);
        QCOMPARE(SourceFileExists(got), exists);
    }

    // The position counts from 1, and 0 means that no character is refused. In c:\a/b the slash is
    // the fifth character, so 5 is expected.
    void targetCharacters_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("position");
        QTest::newRow("plain") << QStringLiteral("!:\\sys\\bin\\a.exe") << 1 << 0;
        QTest::newRow("empty") << QString() << 1 << 0;
        QTest::newRow("slash") << QStringLiteral("c:\\a/b") << 1 << 5;
        QTest::newRow("second colon") << QStringLiteral("c:\\a:b") << 1 << 5;
        // A colon is accepted only as the second character, after the drive.
        QTest::newRow("colon first") << QStringLiteral(":c\\a") << 1 << 1;
        QTest::newRow("asterisk") << QStringLiteral("c:\\*.tmp") << 1 << 4;
        // Operation 8 removes files, so it allows an asterisk, but a question mark is still
        // refused, as the next row shows.
        QTest::newRow("asterisk for removal") << QStringLiteral("c:\\*.tmp") << 8 << 0;
        QTest::newRow("question mark for removal") << QStringLiteral("c:\\?.tmp") << 8 << 4;
        // The slash is last in this string, at place 10, but first in the order in which
        // characters are looked for. The result is therefore not the leftmost bad character, which
        // would be 4.
        QTest::newRow("list order wins") << QStringLiteral("c:\\|<>\"?*/") << 1 << 10;
        QTest::newRow("quote") << QStringLiteral("c:\\a\"") << 1 << 5;
    }

    void targetCharacters()
    {
        QFETCH(QString, target);
        QFETCH(int, operation);
        QFETCH(int, position);
        QCOMPARE(FirstInvalidTargetChar(target, quint8(operation)), position);
    }

    // A network share counts as a drive prefix, while a lone letter without a colon does not. The
    // file name is taken after the last separator of either kind.
    void drivesAndNames()
    {
        QVERIFY(HasDrivePrefix(QStringLiteral("!:\\a")));
        QVERIFY(HasDrivePrefix(QStringLiteral("\\\\server\\a")));
        QVERIFY(!HasDrivePrefix(QStringLiteral("\\a")));
        QVERIFY(!HasDrivePrefix(QStringLiteral("c")));
        QCOMPARE(SourceFileName(QStringLiteral("..\\x/y\\inner.sis")), QStringLiteral("inner.sis"));
        QCOMPARE(SourceFileName(QStringLiteral("inner.sis")), QStringLiteral("inner.sis"));
    }

private:
    // Lives as long as the test object, so all slots share one tree; the folder is deleted with
    // it.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestPkgPaths)
#include "tst_pkgpaths.moc"
