// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// A package whose texts hold control characters (ESC sequences that clear the screen or set the
// terminal's title, BEL, CR and line breaks): the text verbs show them escaped, extraction names
// its files and scripts with "_" in their place, and the JSON forms keep the texts as they are.

#include "app/cli/batch.h"
#include "app/cli/command.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace sisbuild;

namespace {

// Builds two packages in memory from texts full of control characters, one sound and one with a
// damaged file, and runs the command line verbs on them in process. The packages are written once,
// before the first test, and the tests only read them. Text output is searched for raw control
// characters as well as for the expected escaped fragments, while JSON output is parsed and
// compared with the original constants.
const QString kName = QStringLiteral("Game\x1B]0;owned\a");
// A hexadecimal escape takes in every hexadecimal digit that follows it, so the character after
// \x1B must not be one; here "[" ends it.
const QString kVendor = QStringLiteral("Ven\x1B[2Jdor");
// Three control characters, ESC, CR and LF, so the extracted name needs three "_":
// "re_[8mad__me.txt".
const QString kTarget = QStringLiteral("!:\\data\\re\x1B[8mad\r\nme.txt");
const QString kDamagedTarget = QStringLiteral("!:\\data\\bad\x1B[31m.txt");
const QString kInner = QStringLiteral("In\nner");

// Both variants share names, vendor and the embedded package, so the damaged one differs only by
// its second file.
Controller hostileController(bool damaged)
{
    Controller top;
    top.names = { kName };
    top.vendor = kVendor;
    top.options = { { QStringLiteral("Opt\r\nion") } };
    top.dependencies = { { 0x10001234, { QStringLiteral("Dep\x07\x9B") } } };
    top.data.push_back({ QByteArray("readme"), true });
    top.block.files.push_back({ kTarget, {}, 1, 0, 0, 0 });
    if (damaged) {
        FileData data { QByteArray("damaged bytes"), true };
        // Six bytes are the two of the zlib header and four more, so the stream breaks off before
        // its data and checksum are complete.
        data.stored = Zlib(data.bytes).left(6);
        top.data.push_back(data);
        // The fifth value, 0 for the first file and 1 here, matches the place of the file's bytes
        // in top.data, so the order of the pushes matters.
        top.block.files.push_back({ kDamagedTarget, {}, 1, 0, 1, 0 });
    }
    Controller inner;
    inner.uid = 0xE0000002;
    inner.names = { kInner };
    // The embedded controller has its own data list, so its file counts from 0 again.
    inner.data.push_back({ QByteArray("inner"), true });
    inner.block.files.push_back({ QStringLiteral("!:\\data\\inner.txt"), {}, 1, 0, 0, 0 });
    top.block.embedded.push_back(inner);
    return top;
}

struct Run
{
    // Stays -1 unless a command or the batch runner returns a status.
    int status = -1;
    QString out;
    QString err;
};

// Chooses as a command line does: if FindCommand knows the line, the command gets what follows the
// program and the verb, so "--info --json FILE" passes on "--json FILE". Otherwise, as for -x,
// RunBatch gets the whole line, program name included.
Run run(const QStringList &arguments, const QString &folder)
{
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CommandIo io { out, err };
    const QStringList line = QStringList { "quillbox" } + arguments;
    if (Command *command = FindCommand(line))
        result.status = command->execute(line.mid(2), io);
    else
        result.status = RunBatch(line, folder, QStringLiteral("%filename%"), io);
    // The streams buffer their text, so without flushing the strings could be returned incomplete.
    out.flush();
    err.flush();
    return result;
}

// The control characters in the text other than the line ends (and tabs) the verb itself writes.
QString controlsIn(const QString &text, const QString &allowed = QStringLiteral("\n"))
{
    // Collects offenders as printable text, such as \x1b, so that a failed comparison does not
    // itself send control characters to the terminal. The category also covers the range from 0x80
    // to 0x9F, and so the \x9B in the dependency's name.
    QString found;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && !allowed.contains(c))
            found += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    return found;
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order. Sorting goes by character code, so capitals come first:
    // "In_ner.sis" stands before "data/inner.txt".
    files.sort();
    return files;
}

} // namespace

class TestHostileTexts : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_package;
    QString m_damaged;

private Q_SLOTS:
    // Qt Test runs this before any data function, which is why the rows below can already use both
    // paths.
    void initTestCase()
    {
        m_package = m_dir.filePath("hostile.sis");
        m_damaged = m_dir.filePath("damaged.sis");
        WriteBytes(m_package, Package(hostileController(false)));
        WriteBytes(m_damaged, Package(hostileController(true)));
    }

    void textVerbsShowControlCharactersEscaped_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("allowed"); // what the verb's own layout uses
        QTest::addColumn<QStringList>("shown");
        // The tab is allowed because --info separates its columns with it; the other two verbs may
        // write line ends only.
        QTest::newRow("--info") << QStringList { "--info", m_package } << QStringLiteral("\n\t")
                                << QStringList { "Component 0: Game\\x1B]0;owned\\x07\n",
                                       "Vendor name: Ven\\x1B[2Jdor\n",
                                       "  !:\\data\\re\\x1B[8mad\\x0D\\x0Ame.txt\t",
                                       "Option 1: Opt\\x0D\\x0Aion\n",
                                       "Dependency: 0x10001234 Dep\\x07\\x9B\n",
                                       "Component 1: In\\x0Aner\n" };
        QTest::newRow("--structure") << QStringList { "--structure", m_package } << QStringLiteral("\n")
                                     << QStringList { "1. Game\\x1B]0;owned\\x07 (",
                                            "Vendor name: Ven\\x1B[2Jdor (" };
        // Uses the damaged package because the row expects the line that reports a damaged file.
        QTest::newRow("--verify") << QStringList { "--verify", m_damaged } << QStringLiteral("\n")
                                  << QStringList { "Component 0: Game\\x1B]0;owned\\x07 (0x",
                                         "File !:\\data\\bad\\x1B[31m.txt: damaged" };
    }

    void textVerbsShowControlCharactersEscaped()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, allowed);
        QFETCH(QStringList, shown);
        const Run result = run(arguments, m_dir.path());
        // A raw line break from a package text would pass here, since "\n" is allowed. The
        // fragments checked below catch it: "In\nner" has to appear as "In\x0Aner".
        QCOMPARE(controlsIn(result.out, allowed), QString());
        QCOMPARE(controlsIn(result.err), QString());
        for (const QString &text : shown)
            QVERIFY2(result.out.contains(text), qPrintable(text + " in:\n" + result.out));
    }

    void jsonKeepsTheTexts()
    {
        const Run result = run({ "--info", "--json", m_package }, m_dir.path());
        QCOMPARE(result.status, 0);
        // Parsing undoes JSON's own escaping, so the comparisons see the texts as a reader of the
        // JSON gets them. Component 0 is the outer package.
        const QJsonObject top = QJsonDocument::fromJson(result.out.toUtf8())["components"][0].toObject();
        QCOMPARE(top["name"].toString(), kName);
        QCOMPARE(top["vendor"].toString(), kVendor);
        QCOMPARE(top["files"][0]["target"].toString(), kTarget);
    }

    // Files, package files and scripts named after package texts get "_" for each control
    // character; the errors naming the damaged file show it escaped on standard error and keep it
    // in JSON.
    void extractionNamesAndMessages()
    {
        // Both extractions go to this folder, but each fills a subfolder named after its package,
        // so the listing of "hostile" is not affected by the second run.
        const QString out = m_dir.filePath("out");
        const Run sound = run({ "-x", m_package, "-d", out }, m_dir.path());
        QCOMPARE(sound.status, 0);
        QCOMPARE(filesBelow(out + "/hostile"),
            QStringList({ "Game_]0;owned_.pkg", "In_ner.pkg", "In_ner.sis", "data/inner.txt",
                "data/re_[8mad__me.txt" }));
        QCOMPARE(controlsIn(sound.err), QString());

        // With --json the errors appear twice, as escaped lines on standard error and as an array
        // in the output, and both are checked.
        const Run damaged = run({ "-x", "--json", m_damaged, "-d", out }, m_dir.path());
        QCOMPARE(damaged.status, 1);
        QCOMPARE(controlsIn(damaged.err), QString());
        QVERIFY2(damaged.err.contains(
                     "quillbox: " + m_damaged + ": The data of !:\\data\\bad\\x1B[31m.txt is damaged\n"),
            qPrintable(damaged.err));
        const QJsonArray errors = QJsonDocument::fromJson(damaged.out.toUtf8())["errors"].toArray();
        QVERIFY(!errors.isEmpty());
        // The same sentence as on standard error, but with the real ESC character in the target
        // and without the program and package in front.
        QCOMPARE(errors.first().toString(), "The data of " + kDamagedTarget + " is damaged");
    }
};

QTEST_GUILESS_MAIN(TestHostileTexts)
#include "tst_hostiletexts.moc"
