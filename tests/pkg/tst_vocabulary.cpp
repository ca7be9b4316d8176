// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The PKG vocabulary row by row: every word of each table, in its short and its long form, reads
// to its code; the code writes back as the word the generator is meant to write; and that reads
// to the same code again. A row without an expectation here fails, so a new word comes with its
// case.

#include "base/tables.h"
#include "pkg/builder.h"
#include "pkg/generator.h"
#include "pkg/vocabulary.h"
#include "pkgfixture.h"
#include "sis/controller.h"
#include "sis/packagecodes.h"

#include <QtTest>

namespace {

// Runs the PKG reader and the generator against each other through small scripts. The _data slots
// take their rows from the program's own word tables, while the expected results sit in maps in
// this file, so the two can be compared. Each row carries the spelling to parse and the key under
// which caseFor finds its expectation. A test parses a script with PkgFixture, compares the codes,
// has the generator write them out and parses that text again. Header and condition tests share
// the two static helpers at the end of the class for the second half of that path.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// The target goes both into the parsed statement and into the entry built by hand, so the reader
// and FileOptionsText work on the same path.
const QString kTarget = QStringLiteral("!:\\data\\a.txt");
// Each entry gets this MIME type, whatever its option. The expected texts therefore also show that
// it is written for FM and left out for the other words.
const QString kMime = QStringLiteral("text/plain");

// The first two values are compared with what the reader made of the word, the third with what
// FileOptionsText makes of those two.
struct FileOptionCase
{
    quint32 operation;
    quint32 bits;
    // The options as they follow the target, without the leading comma. Empty means that nothing
    // is written, as for a plain installation.
    const char *written;
};

// What each file option word, alone on a file statement with a target outside the folders that
// are verified anyway, does and how the generator writes the entry it makes.
const QMap<QString, FileOptionCase> &fileOptionCases()
{
    using namespace FileOption;
    // Static, because caseFor hands out pointers into the map and they must outlive the call. The
    // round trip holds for codes and not for words: TC reads to Text without bits, is written as
    // FT, and FT reads to the same code. Likewise RA alone implies a run operation, so it comes
    // back as "FR, RA".
    static const QMap<QString, FileOptionCase> cases = {
        { "FF", { FileOperation::Install, 0, "" } },
        { "FR", { FileOperation::Run, 0, "FR" } },
        // Run by MIME type with a target runs at installation.
        { "FM", { FileOperation::Run, RunByMime | RunInstall, "FM, \"text/plain\", RI" } },
        { "FT", { FileOperation::Text, 0, "FT" } },
        { "FN", { FileOperation::Null, 0, "FN" } },
        { "RA", { FileOperation::Run, RunAfterInstall | RunInstall, "FR, RA" } },
        { "RB", { FileOperation::Run, RunInstall | RunRemove, "FR, RB" } },
        { "RI", { FileOperation::Run, RunInstall, "FR, RI" } },
        { "RR", { FileOperation::Run, RunRemove, "FR, RR" } },
        { "RBS", { FileOperation::Run, RunBeforeShutdown, "FR, RBS" } },
        { "RW", { FileOperation::Run, RunWaitEnd, "FR, RW" } },
        { "RS", { FileOperation::Run, RunSendEnd, "FR, RS" } },
        { "TC", { FileOperation::Text, 0, "FT" } },
        { "TS", { FileOperation::Text, TextSkip, "FT, TS" } },
        { "TA", { FileOperation::Text, TextAbort, "FT, TA" } },
        { "TE", { FileOperation::Text, TextExit, "FT, TE" } },
        { "FA", { FileOperation::Text, ForceAbort, "FT, FA" } },
        { "MF", { FileOperation::None, 0, "MF" } },
        { "VR", { FileOperation::Install, VerifyOnRestore, "VR" } },
    };
    return cases;
}

// Shared by two tables: for header options the number is a bit of InstallFlags, for install types
// it is the value of InstallType itself.
struct FlagCase
{
    quint8 flag;
    const char *typeText; // the header's text after "TYPE="
};

const QMap<QString, FlagCase> &headerOptionCases()
{
    // Words with a 0 are accepted but leave no flag behind, so the generator has nothing to write
    // for them and the header comes back as plain SA.
    static const QMap<QString, FlagCase> cases = {
        { "RU", { InstallFlag::RomUpgrade, "SA, RU" } },
        { "SH", { InstallFlag::ShutdownApps, "SA, SH" } },
        { "NR", { InstallFlag::NonRemovable, "SA, NR" } },
        { "NC", { 0, "SA" } },
        { "IU", { 0, "SA" } },
        { "H", { 0, "SA" } },
    };
    return cases;
}

const QMap<QString, FlagCase> &installTypeCases()
{
    static const QMap<QString, FlagCase> cases = {
        { "SA", { InstallType::SA, "SA" } },
        { "SP", { InstallType::SP, "SP" } },
        { "PU", { InstallType::PU, "PU" } },
        { "PA", { InstallType::PA, "PA" } },
        { "PP", { InstallType::PP, "PP" } },
        // Types of earlier systems are built, and so written, as applications.
        { "SC", { InstallType::SA, "SA" } },
        { "SO", { InstallType::SA, "SA" } },
        { "SY", { InstallType::SA, "SA" } },
        { "SU", { InstallType::SA, "SA" } },
    };
    return cases;
}

// One condition followed through three forms: the script text, the tree the reader builds and the
// text the generator writes from it.
struct ConditionCase
{
    const char *condition; // @ stands for the word
    // The notation of DescribeCondition: the node's number first, then its operands in brackets.
    // "option1 AND option2" gives (7 (14 1) (14 2)), where 7 is the AND and each 14 an option with
    // its index.
    const char *tree;
    const char *written;
};

const QMap<QString, ConditionCase> &conditionCases()
{
    // Numbers in the trees are decimal, so 0x10001234 shows as 268440116. Two words with the same
    // tree cannot be told apart afterwards, which is why APPCAP is written as APPPROP and DEVCAP
    // as PACKAGE. Version becomes a file test, node 10, whose path holds the comparison as letters
    // (>= as GE) and the number in lower case.
    static const QMap<QString, ConditionCase> cases = {
        { "AND", { "option1 @ option2", "(7 (14 1) (14 2))", "(Option1) AND (Option2)" } },
        { "OR", { "option1 @ option2", "(8 (14 1) (14 2))", "(Option1) OR (Option2)" } },
        { "NOT", { "@ option1", "(9 (14 1))", "NOT (Option1)" } },
        { "EXISTS", { "@(\"c:\\a.txt\")", "(10 \"c:\\a.txt\")", "EXISTS(\"c:\\a.txt\")" } },
        { "APPPROP",
            { "@(0x10001234, 5) = 2", "(1 (11 (16 268440116) (16 5)) (16 2))",
                "(APPPROP(0x10001234, 5))=2" } },
        { "APPCAP",
            { "@(0x10001234, 5) = 2", "(1 (11 (16 268440116) (16 5)) (16 2))",
                "(APPPROP(0x10001234, 5))=2" } },
        { "PACKAGE", { "@(0x10001234)", "(12 (16 268440116))", "PACKAGE(0x10001234)" } },
        { "DEVCAP", { "@(0x10001234)", "(12 (16 268440116))", "PACKAGE(0x10001234)" } },
        { "Option", { "@3", "(14 3)", "Option3" } },
        { "Version",
            { "@(0x1000ABCD, >=, 1, 2, 3)", "(10 \"\\sys\\install\\pkgversion\\?0x1000abcd,GE,1,2,3\")",
                "Version(0x1000abcd,>=,1,2,3)" } },
        // No form of its own is written: the file test it is reads back as the same test.
        { "supported_language",
            { "@ = 10", "(10 \"\\sys\\install\\supportedlanguage\\?10\")",
                "EXISTS(\"\\sys\\install\\supportedlanguage\\?10\")" } },
    };
    return cases;
}

// Columns word and key: each row's word as the table spells it, and again in another case (the
// long form where there is one), since the reader takes words in any case.
template <class Row> void addWordRows(std::span<const Row> rows)
{
    // The word is what gets parsed; the key stays the table's own spelling, so that both rows made
    // from one entry find the same case.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("key");
    for (const Row &row : rows) {
        const QString word = row.Word;
        // "FF" is tried again as "ff", while a word already in lower case, such as
        // supported_language, is tried in upper case. Lowering it once more would repeat the first
        // row.
        QString other = word.toLower() == word ? word.toUpper() : word.toLower();
        // Not every row type has a LongWord member. The test is made at compile time, so the same
        // template also serves tables with short words alone.
        if constexpr (requires { row.LongWord; })
            other = QString(row.LongWord).toLower();
        QTest::newRow(qPrintable(word)) << word << word;
        QTest::newRow(qPrintable(other)) << other << word;
    }
}

// Gives null for an unknown key, which the callers turn into a failure that names the word.
// QMap::value would return a default-made case instead and hide the gap.
template <class T> const T *caseFor(const QMap<QString, T> &cases, const QString &key)
{
    const auto found = cases.constFind(key);
    return found == cases.constEnd() ? nullptr : &*found;
}

// A header with the type and options after the version.
QString headerScript(const QString &tail)
{
    // The version already ends in a comma, so the tail follows directly: "TYPE=SA,RU" gives
    // "...,1,0,0,TYPE=SA,RU".
    return S("&EN\n#{\"Pkg\"},(0x12345678),1,0,0,") + tail + S("\n%{\"Vendor\"}\n:\"Vendor\"\n");
}

QString ifScript(const QString &condition)
{
    // The block needs some content, here one file. The tests look at the condition of the first IF
    // block and ignore the file.
    return PkgFixture::header() + QStringLiteral("IF ") + condition + S("\n\"a.txt\"-\"!:\\a.txt\"\nENDIF\n");
}

} // namespace

// Qt Test runs the slot ending in _data first and then calls the slot of the same name once for
// each row. The class has no members; each test makes its own fixture, so rows cannot influence
// each other.
class TestVocabulary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileOptionWords_data() { addWordRows(FileOptionWords()); }

    void fileOptionWords()
    {
        QFETCH(QString, word);
        QFETCH(QString, key);
        const auto *expected = caseFor(fileOptionCases(), key);
        QVERIFY2(expected, qPrintable("no case for the file option " + key));
        // Takes the options without a comma and adds one when there are any. The expected text for
        // FF is empty, and a comma with nothing behind it would be a different statement.
        const auto statement = [](const QString &options) {
            QString text = PkgFixture::header() + S("\"a.txt\"-\"") + kTarget + QLatin1Char('"');
            if (!options.isEmpty())
                text += QStringLiteral(", ") + options;
            return text + QLatin1Char('\n');
        };
        // FM takes a MIME type as its argument. The key is tested and not the word, so the
        // lower-case or long form gets the argument too. The second parse doesn't need this, since
        // the generator's text already contains it.
        const QString mime = key == QLatin1String("FM") ? S(", \"text/plain\"") : QString();
        PkgFixture fixture;
        QCOMPARE(fixture.parse(statement(word + mime)), QString());
        // A copy, not a reference: the same fixture parses the written text below, and the first
        // reading is still needed for the comparison after that.
        const TPkgInstFile read = fixture.script().MainBlock.Files.at(0);
        QCOMPARE(quint32(read.Operation), expected->operation);
        QCOMPARE(read.InstallOptions, expected->bits);

        // The entry is filled by hand with just the fields that matter for the options, so no
        // package has to be built for this test.
        TSISFileDescription entry;
        entry.Target.Set(kTarget);
        entry.Operation = read.Operation;
        entry.Options = read.InstallOptions;
        entry.MimeType.Set(kMime);
        const QString written = FileOptionsText(entry);
        QCOMPARE(written, S(expected->written));

        QCOMPARE(fixture.parse(statement(written)), QString());
        const TPkgInstFile back = fixture.script().MainBlock.Files.at(0);
        QCOMPARE(back.Operation, read.Operation);
        QCOMPARE(back.InstallOptions, read.InstallOptions);
    }

    void headerOptionWords_data() { addWordRows(HeaderOptionWords()); }

    void headerOptionWords()
    {
        QFETCH(QString, word);
        QFETCH(QString, key);
        const auto *expected = caseFor(headerOptionCases(), key);
        QVERIFY2(expected, qPrintable("no case for the header option " + key));
        PkgFixture fixture;
        QCOMPARE(fixture.parse(headerScript(S("TYPE=SA,") + word)), QString());
        QCOMPARE(fixture.script().InstallFlags, expected->flag);
        // The second half starts from a fresh controller with the expected flag, independent of
        // the script parsed above.
        checkHeaderRoundTrip(InstallType::SA, expected->flag, S(expected->typeText));
    }

    void installTypeWords_data() { addWordRows(InstallTypeWords()); }

    void installTypeWords()
    {
        QFETCH(QString, word);
        QFETCH(QString, key);
        const auto *expected = caseFor(installTypeCases(), key);
        QVERIFY2(expected, qPrintable("no case for the install type " + key));
        PkgFixture fixture;
        QCOMPARE(fixture.parse(headerScript(S("TYPE=") + word)), QString());
        QCOMPARE(fixture.script().InstallType, expected->flag);
        // Several words may share a type, so the code is written as the case's word and not as the
        // word read: SC comes back as SA.
        QCOMPARE(InstallTypeCode(expected->flag), S(expected->typeText));
        checkHeaderRoundTrip(expected->flag, 0, S(expected->typeText));
    }

    // The views list the install types by name; a choice sets the type and the ROM-upgrade flag
    // and keeps the other flags, and a package's type and flags find their row again.
    void installTypeChoices_data()
    {
        // The row's name is data as well: it is compared with the entry of InstallTypeNames at the
        // index, so it must match that text to the letter.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("romUpgrade");
        QTest::newRow("Installation [SA]") << 0 << int(InstallType::SA) << 0;
        QTest::newRow("Augmentation [SP]") << 1 << int(InstallType::SP) << 0;
        QTest::newRow("Partial upgrade [PU]") << 2 << int(InstallType::PU) << 0;
        // Has the same type as row 0 and differs in the flag alone, which is why InstallTypeIndex
        // needs the flags as well as the type.
        QTest::newRow("Installation, ROM upgrade [SA, RU]") << 3 << int(InstallType::SA) << 1;
        QTest::newRow("Preinstalled app [PA]") << 4 << int(InstallType::PA) << 0;
        QTest::newRow("Preinstalled patch [PP]") << 5 << int(InstallType::PP) << 0;
    }

    void installTypeChoices()
    {
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(int, romUpgrade);
        QCOMPARE(InstallTypeNames().at(index), QString::fromUtf8(QTest::currentDataTag()));
        // Starting from no flags shows that a choice can set RomUpgrade; starting from both shows
        // that it can clear it and leaves ShutdownApps as it was.
        for (const quint8 before :
            { quint8(0), quint8(InstallFlag::ShutdownApps | InstallFlag::RomUpgrade) }) {
            quint8 installType = InstallType::PP;
            quint8 flags = before;
            QVERIFY(ApplyInstallTypeChoice(index, installType, flags));
            QCOMPARE(int(installType), type);
            QCOMPARE(bool(flags & InstallFlag::RomUpgrade), bool(romUpgrade));
            // RomUpgrade is masked out on both sides, since it is the one flag that a choice may
            // change.
            QCOMPARE(flags & ~InstallFlag::RomUpgrade, before & ~InstallFlag::RomUpgrade);
            QCOMPARE(InstallTypeIndex(installType, flags), index);
        }
    }

    void installTypeChoiceEdges()
    {
        QCOMPARE(int(InstallTypeChoices().size()), int(InstallTypeNames().size()));
        // Values other than those of the first choice, so that a refused index that still wrote
        // its defaults would show.
        quint8 type = InstallType::PU, flags = InstallFlag::RomUpgrade;
        // The nearest indexes outside the list at either end. A refusal must leave both the type
        // and the flags untouched.
        for (const int outside : { -1, int(InstallTypeChoices().size()) }) {
            QVERIFY(!ApplyInstallTypeChoice(outside, type, flags));
            QCOMPARE(int(type), int(InstallType::PU));
            QCOMPARE(int(flags), int(InstallFlag::RomUpgrade));
        }
        // The flag names a ROM upgrade of an application only.
        QCOMPARE(InstallTypeIndex(InstallType::PA, InstallFlag::RomUpgrade), 4);
        // A type that belongs to no choice gives -1 and not the nearest row.
        QCOMPARE(InstallTypeIndex(7, 0), -1);
    }

    void conditionWords_data() { addWordRows(ConditionWords()); }

    void conditionWords()
    {
        QFETCH(QString, word);
        QFETCH(QString, key);
        const auto *expected = caseFor(conditionCases(), key);
        QVERIFY2(expected, qPrintable("no case for the condition word " + key));
        // The word takes the place of the @: "option1 @ option2" with "and" becomes "option1 and
        // option2".
        checkConditionRoundTrip(
            S(expected->condition).replace(QLatin1Char('@'), word), S(expected->tree), S(expected->written));
    }

    void comparisons_data()
    {
        QTest::addColumn<QString>("symbol");
        // newRow reads its name up to a zero byte, so the symbols in the table have to be
        // zero-terminated.
        for (const TComparisonWord &row : ComparisonWords())
            QTest::newRow(row.Symbol.data()) << QString(row.Symbol);
    }

    void comparisons()
    {
        QFETCH(QString, symbol);
        // The letters stand in the path of a version test, the number is the node of an ordinary
        // comparison.
        static const QMap<QString, std::pair<QString, int>> cases = {
            { "=", { "ET", 1 } },
            { "<>", { "NE", 2 } },
            { ">", { "GT", 3 } },
            { "<", { "LT", 4 } },
            { ">=", { "GE", 5 } },
            { "<=", { "LE", 6 } },
        };
        // Checked before value(), which would give empty letters and 0 for a missing symbol and so
        // a misleading failure.
        if (!cases.contains(symbol))
            QFAIL(qPrintable("no case for the comparison " + symbol));
        const auto [letters, code] = cases.value(symbol);
        // For >= this expects (5 (14 1) (16 2)) and "(Option1)>=2". The version form below keeps
        // node 10 for each symbol and has GE in its path instead.
        checkConditionRoundTrip(S("option1 ") + symbol + S(" 2"),
            QStringLiteral("(%1 (14 1) (16 2))").arg(code), S("(Option1)") + symbol + S("2"));
        checkConditionRoundTrip(S("version(0x1, ") + symbol + S(", 1, 2, 3)"),
            S("(10 \"\\sys\\install\\pkgversion\\?0x1,") + letters + S(",1,2,3\")"),
            S("Version(0x1,") + symbol + S(",1,2,3)"));
    }

    // The condition variables are data: each name reads to its number and is written back as the
    // name that reads to it.
    void variables_data()
    {
        QTest::addColumn<QString>("name");
        for (const TableEntry &row : VariablesTable())
            if (!row.comment)
                QTest::newRow(qPrintable(row.value)) << row.value;
    }

    void variables()
    {
        QFETCH(QString, name);
        quint32 number = 0;
        QVERIFY(VariableNumber(name, &number));
        const QString tree = QStringLiteral("(1 (15 %1) (16 7))").arg(number);
        // The expected name comes from the number, not from the name read, so two names with one
        // number would both be expected back as the name VariableName chooses.
        checkConditionRoundTrip(name + S(" = 7"), tree, VariableName(number) + S("=7"));
    }

private:
    // Writes a controller with this type and these flags and reads the text back. A failed check
    // normally returns from this helper alone, so callers should do nothing after it that relies
    // on success.
    static void checkHeaderRoundTrip(quint8 type, quint8 flags, const QString &typeText)
    {
        TSISController c;
        // The defaults come first, so that the type and flags set next are the ones that get
        // written.
        c.InitDefaults();
        c.Info.InstallType = type;
        c.Info.InstallFlags = flags;
        const QString script = GeneratePkgText(c);
        // The line end belongs to the search: without it "TYPE=SA" would also be found in
        // "TYPE=SA, RU", and a flag too many would pass.
        QVERIFY2(script.contains(S(", TYPE=") + typeText + S("\r\n")), qPrintable(script));
        PkgFixture fixture;
        QCOMPARE(fixture.parse(script), QString());
        QCOMPARE(fixture.script().InstallType, type);
        QCOMPARE(fixture.script().InstallFlags, flags);
    }

    // Follows a condition from text to the reader's tree, through CopyCondition to the package's
    // expression, to text again and back to a tree. Both trees must match, even where the two
    // texts differ.
    static void checkConditionRoundTrip(const QString &condition, const QString &tree, const QString &written)
    {
        PkgFixture fixture;
        QCOMPARE(fixture.parse(ifScript(condition)), QString());
        // Refers into the fixture's script, so it must not be used after the second parse below.
        const TCondExpression &read = *fixture.script().MainBlock.IfBlocks.at(0)->Condition;
        QCOMPARE(DescribeCondition(read), tree);
        TSISExpression expression;
        CopyCondition(read, expression);
        QCOMPARE(ConditionText(expression), written);
        QCOMPARE(fixture.parse(ifScript(written)), QString());
        QCOMPARE(DescribeCondition(*fixture.script().MainBlock.IfBlocks.at(0)->Condition), tree);
    }
};

QTEST_GUILESS_MAIN(TestVocabulary)
#include "tst_vocabulary.moc"
