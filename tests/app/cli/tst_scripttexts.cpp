// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Texts of an untrusted package through -x and --build: whatever a name, target, MIME type,
// caption or condition string holds (quotes, line breaks, control characters, text that looks
// like a character code), the written script reads back as the same texts and the same entries.
// A text never adds a statement to the script, so rebuilding a package cannot pack host files.

#include "app/cli/batch.h"
#include "app/cli/buildcommand.h"
#include "sis/sisfile.h"
#include "support/packagedescription.h"
#include "support/sispackagebuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

struct Run
{
    int status = -1;
    QString err;
};

// Runs a command as the program does, with its output in memory.
Run capture(const std::function<int(CommandIo &)> &command)
{
    Run run;
    QString out;
    QTextStream outStream(&out), errStream(&run.err);
    CommandIo io { outStream, errStream };
    run.status = command(io);
    errStream.flush();
    return run;
}

Run extract(const QString &package, const QString &folder)
{
    return capture([&](CommandIo &io) {
        return RunBatch({ "quillbox", "-x", package, "-d", folder }, folder, "%filename%", io);
    });
}

Run build(const QString &script, const QString &output)
{
    return capture([&](CommandIo &io) { return BuildCommand().execute({ script, "-o", output }, io); });
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::unique_ptr<TSISFile> load(const QString &path, QFile &file)
{
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto package = std::make_unique<TSISFile>();
    package->LoadFromStream(file, 0);
    return package;
}

int entriesIn(TSISInstallBlock &block)
{
    int count = block.Files.Count();
    for (int i = 0; i < block.Controllers.Count(); ++i)
        count += entriesIn(block.Controllers.Controller(i).InstallBlock);
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        count += entriesIn(branch.InstallBlock);
        for (int j = 0; j < branch.ElseIfs.Count(); ++j)
            count += entriesIn(branch.ElseIfs.Item(j).InstallBlock);
    }
    return count;
}

// File entries of the whole package, the logo included.
int entriesOf(TSISFile &package)
{
    TSISController &top = package.Contents().Controller();
    return entriesIn(top.InstallBlock) + (tree::LogoEntry(top) ? 1 : 0);
}

sisbuild::File entry(const QString &target, quint32 index, quint32 operation = 1, quint32 options = 0)
{
    sisbuild::File file;
    file.target = target;
    file.fileIndex = index;
    file.operation = operation;
    file.options = options;
    return file;
}

// A target made of the text: the characters no target may hold are left out.
QString targetOf(QString text)
{
    for (const QChar c : QStringLiteral("/*?:\"<>|"))
        text.remove(c);
    return QStringLiteral("!:\\data\\") + text + QStringLiteral(".txt");
}

// The text in every field a script writes: names, vendor names and the unique vendor, device and
// dependency names, option captions, the logo's MIME type and target, file targets (and so the
// sources extraction names after them), a run-by-MIME type, an embedded package's names, and the
// strings of an existence test and of a string condition.
sisbuild::Controller packageOf(const QString &text)
{
    using namespace sisbuild;
    Controller top;
    top.languages = { 1, 2 };
    top.names = { QStringLiteral("Game"), text };
    top.vendor = text;
    top.vendorNames = { text, text + text };
    top.devices.push_back({ 0x101F7961, { text, QStringLiteral("S60") } });
    top.dependencies.push_back({ 0x10001234, { QStringLiteral("Lib"), text } });
    top.options = { { text, text }, { QStringLiteral("Two"), text } };
    for (int i = 0; i < 4; ++i)
        top.data.push_back({ QByteArray("bytes of file ") + QByteArray::number(i), i % 2 == 0 });
    top.logo = std::make_unique<File>(entry(targetOf(text + QStringLiteral("logo")), 0, 3));
    top.logo->mime = text;
    top.block.files.push_back(entry(targetOf(text), 1));
    top.block.files.push_back(entry(targetOf(QStringLiteral("run") + text), 2, 2, 0x0A));
    top.block.files.back().mime = text;
    Expression exists;
    exists.op = 10;
    exists.text = QStringLiteral("c:\\") + text;
    Expression string;
    string.op = 13;
    string.text = text;
    If branch;
    branch.expression = exists;
    branch.block.files.push_back(entry(targetOf(QStringLiteral("if") + text), 3));
    branch.elseIfs.push_back({ string, {} });
    branch.elseIfs.back().block.files.push_back(entry(QStringLiteral("!:\\data\\removed.txt"), 0, 8));
    top.block.ifs.push_back(branch);
    Controller inner;
    inner.uid = 0xE0000002;
    inner.languages = { 1, 2 };
    inner.names = { text, text };
    inner.data.push_back({ QByteArray("inner bytes"), true });
    inner.block.files.push_back(entry(targetOf(QStringLiteral("inner") + text), 0));
    top.block.embedded.push_back(inner);
    return top;
}

// The first line where two descriptions part, both versions; empty when they are the same.
QString firstDifference(const QString &built, const QString &was)
{
    const QStringList left = built.split(u'\n');
    const QStringList right = was.split(u'\n');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i)
        if (left.value(i) != right.value(i))
            return QStringLiteral("built: %1\nwas:   %2").arg(left.value(i), right.value(i));
    return {};
}

struct RoundTrip
{
    QString buildErrors;
    std::unique_ptr<TSISFile> original;
    std::unique_ptr<TSISFile> rebuilt;
    QFile originalFile;
    QFile rebuiltFile;
};

// -x of the package into a folder of its own, then --build of the top component's script.
void roundTrip(const QTemporaryDir &dir, const sisbuild::Controller &top, RoundTrip &result)
{
    const QString package = dir.filePath("game.sis");
    QVERIFY(write(package, sisbuild::Package(top)));
    const Run extracted = extract(package, dir.filePath("out"));
    QVERIFY2(extracted.status == 0, qPrintable(extracted.err));
    const QString script = dir.filePath("out/game/Game.pkg");
    QVERIFY2(QFile::exists(script), qPrintable(QDir(dir.filePath("out/game")).entryList().join(u' ')));
    const Run built = build(script, dir.filePath("rebuilt.sis"));
    result.buildErrors = built.err;
    result.original = load(package, result.originalFile);
    QVERIFY(result.original);
    if (built.status == 0)
        result.rebuilt = load(dir.filePath("rebuilt.sis"), result.rebuiltFile);
}

} // namespace

class TestScriptTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsComeBack_data();
    void textsComeBack();
    void injectedStatementsAddNoEntry_data();
    void injectedStatementsAddNoEntry();
};

void TestScriptTexts::textsComeBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Plain text");
    QTest::newRow("quotes") << QStringLiteral("The \"best\" \"");
    QTest::newRow("a script line") << QStringLiteral("x\"}\r\n\"/etc/hostname\"-\"!:\\stolen.txt\"\r\n;");
    QTest::newRow("blanks at the front and after a quote") << QStringLiteral("  lead\"  after");
    QTest::newRow("only blanks") << QStringLiteral(" \t ");
    QTest::newRow("control characters") << QStringLiteral("tab\tesc\x1B[31mbell\a") + QChar(0) + u'\x7F';
    QTest::newRow("lone line ends") << QStringLiteral("cr\rlf\n");
    QTest::newRow("text like character codes") << QStringLiteral("<65><0x41>\"<13>\"<10");
    QTest::newRow("unicode line breaks and no-break spaces") << QString(QChar(0xA0)) + u'a' + QChar(0x2028)
            + u'b' + QChar(0x2029) + QChar(0xFDD0) + QChar(0xFDD1) + QChar(0xA0);
    QTest::newRow("c1 control") << QStringLiteral("next") + QChar(0x85) + QStringLiteral("line");
    QTest::newRow("lone surrogate") << QStringLiteral("half") + QChar(0xD800) + QStringLiteral("pair");
    QTest::newRow("empty") << QString();
}

void TestScriptTexts::textsComeBack()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    RoundTrip result;
    roundTrip(dir, packageOf(text), result);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(result.rebuilt, qPrintable(result.buildErrors));
    QCOMPARE(entriesOf(*result.rebuilt), entriesOf(*result.original));
    const QString was = DescribePackage(*result.original, PackageDetail::Full);
    QCOMPARE(firstDifference(DescribePackage(*result.rebuilt, PackageDetail::Full), was), QString());
    QVERIFY(was.contains(text));
}

void TestScriptTexts::injectedStatementsAddNoEntry_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("builds");
    // A quote is no character of a target: the reader refuses the target as it is.
    QTest::newRow("file target") << 0 << false;
    QTest::newRow("logo MIME type") << 1 << true;
}

// A text that closes its string and writes a file statement of its own, as a hostile package
// would, to pack a host file when the script is built.
void TestScriptTexts::injectedStatementsAddNoEntry()
{
    QFETCH(int, field);
    QFETCH(bool, builds);
    QTemporaryDir dir;
    QVERIFY(write(dir.filePath("secret.txt"), "private"));
    const QString statement
        = QStringLiteral("\"\r\n\"%1\"-\"!:\\stolen.txt\"\r\n;").arg(dir.filePath("secret.txt"));
    sisbuild::Controller top = packageOf(QStringLiteral("x"));
    // The entry shares its data with another, so the script names it by that entry's file.
    if (field == 0)
        top.block.files.push_back(entry(QStringLiteral("c:\\data\\a.txt\"-\"!:\\a.txt") + statement, 1));
    else
        top.logo->mime = QStringLiteral("image/png") + statement;
    RoundTrip result;
    roundTrip(dir, top, result);
    if (QTest::currentTestFailed())
        return;
    const int extra = result.rebuilt ? entriesOf(*result.rebuilt) - entriesOf(*result.original) : 0;
    qInfo("extra entries: %d", extra);
    QCOMPARE(extra, 0);
    QCOMPARE(bool(result.rebuilt), builds);
    if (!builds)
        QVERIFY2(result.buildErrors.contains("Invalid destination path \"c:\\data\\a.txt\"-\""),
            qPrintable(result.buildErrors));
    else
        QCOMPARE(firstDifference(DescribePackage(*result.rebuilt, PackageDetail::Full),
                     DescribePackage(*result.original, PackageDetail::Full)),
            QString());
}

QTEST_GUILESS_MAIN(TestScriptTexts)
#include "tst_scripttexts.moc"
