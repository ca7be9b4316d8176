// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/inspect/console.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"
#include "support/sispackagebuilder.h"
#include "x509/x509.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the console's text commands in two stages: a typed line is split into a name and
// parameters, then the hash command gets that result along with whether a package is open and
// which file entry is selected. Slots ending in _data supply the rows that Qt Test feeds to the
// slot of the same name. The later tests go past the console's answer, to the digest written to
// disk and to an entry loaded from a built package whose stored data may have been swapped.
class TestConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        // The name is trimmed and put in lower case, while parameters are trimmed but keep their
        // case, since they may be paths.
        QTest::newRow("plain") << "  CLS "
                               << "cls" << QStringList {};
        QTest::newRow("names and parameters trimmed") << "HASH ( Selected )"
                                                      << "hash" << QStringList { "Selected" };
        QTest::newRow("path keeps its case") << "hash(selected, /Tmp/Out.BIN)"
                                             << "hash" << QStringList { "selected", "/Tmp/Out.BIN" };
        // Without the closing parenthesis the name still parses but the parameter is lost, so the
        // result equals that of a bare hash.
        QTest::newRow("no closing parenthesis") << "hash(selected"
                                                << "hash" << QStringList {};
        // Splitting at the commas gives a, nothing, b and nothing; the pieces left empty are
        // dropped.
        QTest::newRow("empty pieces dropped") << "f(a,, b ,)"
                                              << "f" << QStringList { "a", "b" };
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        const TConsoleCommand command = ParseCommand(line);
        QCOMPARE(command.name, name);
        QCOMPARE(command.params, params);
    }

    void hash_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("handled");
        // The parameter is valid and an entry is given, so the closed package alone brings this
        // refusal.
        QTest::newRow("no package") << "hash(selected)" << false << true << "No packages open" << false;
        QTest::newRow("no parameter")
            << "hash" << true << true << "Type hash(file_param) to see the hash of that file" << false;
        QTest::newRow("wrong parameter")
            << "hash(foo)" << true << true << "Parameter foo is wrong for hash function" << false;
        // handled is not a sign that a digest was shown: it is true here although nothing could be
        // hashed.
        QTest::newRow("nothing selected")
            << "hash(selected)" << true << false << "Select the file first" << true;
        QTest::newRow("digest") << "HASH ( Selected )" << true << true
                                << "da 39 a3 ee 5e 6b 4b 0d 32 55 bf ef 95 60 18 90 af d8 07 09" << true;
    }

    void hash()
    {
        QFETCH(QString, line);
        QFETCH(bool, open);
        QFETCH(bool, select);
        QFETCH(QString, output);
        QFETCH(bool, handled);
        TSISFileDescription entry; // a new entry carries the digest of empty input
        const TConsoleOutput result = HashCommand(ParseCommand(line), open, select ? &entry : nullptr);
        QCOMPARE(result.lines, QStringList { output });
        QCOMPARE(result.handled, handled);
    }

    void hashToFileKeepsTheTypedCase()
    {
        QTemporaryDir dir;
        TSISFileDescription entry;
        entry.Target.Set(QStringLiteral("!:\\sys\\bin\\App.exe"));
        // The test does not create the folder Deep, so the command has to.
        const QString path = dir.path() + "/Deep/Digest.BIN";
        const TConsoleOutput result = HashCommand(ParseCommand("hash(selected, " + path + ")"), true, &entry);
        QVERIFY(result.lines.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file receives the raw digest bytes, not the spaced hex text that the console prints.
        QCOMPARE(file.readAll(), entry.Digest);

        // With a trailing slash the parameter names a folder, and the file name comes from the end
        // of the entry's target.
        HashCommand(ParseCommand("hash(selected, " + dir.path() + "/Folder/)"), true, &entry);
        QVERIFY(QFile::exists(dir.path() + "/Folder/App.exe"));
    }

    // The digest comes with whether the file's data still has it.
    void hashOfDamagedData_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("data does not match the digest") << true;
    }

    void hashOfDamagedData()
    {
        QFETCH(bool, damaged);
        sisbuild::Controller c;
        const QByteArray data("the file's bytes");
        c.data.push_back({ data, true });
        sisbuild::File file;
        file.target = QStringLiteral("!:\\data\\file.txt");
        c.block.files.push_back(file);
        QByteArray bytes = sisbuild::Package(c);
        if (damaged) {
            // The compressed bytes of the file, changed where the zlib stream keeps its check.
            const QByteArray stored = sisbuild::Zlib(data);
            // The search works only because the data was added in compressed form; a result of -1
            // would mean the builder stored it otherwise.
            const qsizetype at = bytes.indexOf(stored);
            QVERIFY(at > 0);
            // Both texts are 16 bytes and differ in the last letter. The new stream is valid zlib
            // in itself, so the mismatch shows only against the recorded digest.
            bytes.replace(at, stored.size(), sisbuild::Zlib("the file's bytez"));
        }
        QBuffer stream(&bytes);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(stream, 0);
        // The entry is a reference into the package, which must stay alive until the command has
        // run.
        const TSISFileDescription &entry = package.Contents().Controller().InstallBlock.Files.Item(0);
        const TConsoleOutput result = HashCommand(ParseCommand("hash(selected)"), true, &entry);
        // The recorded digest is not touched by the swap, so the first line is the same in both
        // rows.
        QStringList expected { HexBytes(QCryptographicHash::hash(data, QCryptographicHash::Sha1)) };
        if (damaged)
            expected << QStringLiteral("The data of !:\\data\\file.txt is damaged");
        QCOMPARE(result.lines, expected);
    }
};

QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
