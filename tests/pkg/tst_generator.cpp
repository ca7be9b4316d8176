// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/generator.h"
#include "pkg/parser.h"
#include "sis/condition.h"
#include "sis/controller.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Makes a tree node without operands. The string is set only when one is given, so operators that
// carry a number keep their default string.
std::unique_ptr<TSISExpression> node(quint32 op, qint32 value = 0, const QString &text = {})
{
    auto x = std::make_unique<TSISExpression>(op, value);
    if (!text.isEmpty())
        x->StringValue.Set(text);
    return x;
}

// Takes over both operands; the tree is then freed through its root.
std::unique_ptr<TSISExpression> binary(
    quint32 op, std::unique_ptr<TSISExpression> left, std::unique_ptr<TSISExpression> right)
{
    auto x = node(op);
    x->LeftOperand = std::move(left);
    x->RightOperand = std::move(right);
    return x;
}

// A branch holds its condition as a member, not through a pointer, so a finished tree has to be
// emptied into it. The operands are moved, which leaves the source root bare when it is destroyed
// here.
void copyInto(TSISExpression &target, std::unique_ptr<TSISExpression> source)
{
    target.Operator = source->Operator;
    target.IntegerValue = source->IntegerValue;
    target.StringValue = source->StringValue;
    target.LeftOperand = std::move(source->LeftOperand);
    target.RightOperand = std::move(source->RightOperand);
}

// The index tells which file data the entry uses, so two entries with the same index share one
// file. The defaults describe a plain installed file without options.
TSISFileDescription &addFile(
    TSISInstallBlock &block, const QString &target, quint32 index, quint32 operation = 1, quint32 options = 0)
{
    TSISFileDescription &entry = block.Files.Add();
    entry.Target.Set(target);
    entry.FileIndex = index;
    entry.Operation = operation;
    entry.Options = options;
    return entry;
}

// InitDefaults leaves one language, English, so one name and one vendor name are set. A test that
// adds a language has to add a name to both lists. The leading 12 of the version is not printed: {
// 12, 1, 2, 3 } appears as 1, 2, 3.
std::unique_ptr<TSISController> newController()
{
    auto c = std::make_unique<TSISController>();
    c->InitDefaults();
    c->Info.SetUID(0xE0001234);
    c->Info.Names.SetStrings(0, QStringLiteral("Game"));
    c->Info.VendorNames.SetStrings(0, QStringLiteral("Vendor"));
    c->Info.VendorUniqueName.Set(QStringLiteral("Unique"));
    c->Info.Version = TSISVersion { 12, 1, 2, 3 };
    return c;
}

// Splitting at the line ends leaves one empty string after the last line end, so a script that
// ends in a blank line gives two empty strings at the end of the list.
QStringList scriptLines(TSISController &c, TPkgGeneratorSettings settings = {})
{
    return GeneratePkgText(c, settings).split(QStringLiteral("\r\n"));
}

} // namespace

class TestGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The trees own their operands and can't be copied into table columns, so a row carries a
    // number and conditionText builds the tree for it. The numbers don't follow the order of the
    // rows.
    void conditionText_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("machine uid in hex") << 0 << "MachineUid=0x101F7961";
        QTest::newRow("small number in decimal") << 1 << "Manufacturer=2";
        QTest::newRow("language number in decimal") << 2 << "Language=12";
        QTest::newRow("else") << 3 << "ELSE";
        QTest::newRow("and keeps inner parentheses") << 4 << "(Manufacturer=2) AND (Option1)";
        QTest::newRow("not package") << 5 << "NOT (PACKAGE(0x10001234))";
        QTest::newRow("exists") << 6 << "EXISTS(\"c:\\sys\\x.txt\")";
        // The reader stores version() with a lower-case UID and no drive; any other text is kept
        // as the file test it is.
        QTest::newRow("version test not as the reader writes it")
            << 7 << "EXISTS(\"c:\\sys\\install\\pkgversion\\?0x10001234,GE,1,2,3\")";
        QTest::newRow("version condition") << 10 << "Version(0x1000abcd,>=,1,2,3)";
        QTest::newRow("version with upper-case uid")
            << 11 << "EXISTS(\"\\sys\\install\\pkgversion\\?0x1000ABCD,LT,1,2,3\")";
        QTest::newRow("option against option") << 12 << "(Option1)<(Option2)";
        QTest::newRow("string constant quoted") << 13 << "\"a\"<34>\"b\"=(Option1)";
        QTest::newRow("application property") << 8 << "(APPPROP(0x10001234, 5))>2";
        QTest::newRow("unknown variable is empty") << 9 << "=3";
    }

    void conditionText()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        std::unique_ptr<TSISExpression> x;
        // A new row needs a case here, because x stays null without one and is dereferenced below.
        switch (which) {
        case 0:
            x = binary(1, node(15, 5), node(16, 0x101F7961));
            break;
        case 1:
            x = binary(1, node(15, 0), node(16, 2));
            break;
        case 2:
            x = binary(1, node(15, 0x1000), node(16, 12));
            break;
        case 3:
            // ELSE is stored as a negated number 0. This exact shape gives the single word, while
            // case 5 negates something else and is written as NOT with parentheses.
            x = node(9);
            x->LeftOperand = node(16, 0);
            break;
        case 4:
            // Both sides of AND get parentheses, the bare option too. Variables and numbers in the
            // inner comparison get none.
            x = binary(7, binary(1, node(15, 0), node(16, 2)), node(14, 1));
            break;
        case 5:
            x = node(9);
            x->LeftOperand = node(12);
            x->LeftOperand->LeftOperand = node(16, 0x10001234);
            break;
        case 6:
            x = node(10, 0, QStringLiteral("c:\\sys\\x.txt"));
            break;
        case 7:
            // Differs from case 10 by the drive letter in front, which is enough to keep it an
            // EXISTS test.
            x = node(10, 0, QStringLiteral("c:\\sys\\install\\pkgversion\\?0x10001234,GE,1,2,3"));
            break;
        case 8:
            // The operand that is itself an operation is put in parentheses, while the number 2 is
            // written bare: (APPPROP(0x10001234, 5))>2.
            x = binary(3, binary(11, node(16, 0x10001234), node(16, 5)), node(16, 2));
            break;
        case 9:
            // Number 999 has no variable name, so nothing stands before the equals sign and the
            // text is =3.
            x = binary(1, node(15, 999), node(16, 3));
            break;
        case 10:
            // No drive and a lower-case UID, so the path is turned back into Version(), with GE
            // written as >=.
            x = node(10, 0, QStringLiteral("\\sys\\install\\pkgversion\\?0x1000abcd,GE,1,2,3"));
            break;
        case 11:
            x = node(10, 0, QStringLiteral("\\sys\\install\\pkgversion\\?0x1000ABCD,LT,1,2,3"));
            break;
        case 12:
            x = binary(4, node(14, 1), node(14, 2));
            break;
        case 13:
            // A quote can't stand inside a quoted string. The text is closed, the quote is given
            // as character code 34 and the string is opened again: "a"<34>"b".
            x = binary(1, node(13, 0, QStringLiteral("a\"b")), node(14, 1));
            break;
        }
        QCOMPARE(ConditionText(*x), text);
    }

    // The rows pin down how bits combine as well as what one bit means. Numbers are given as
    // unsigned literals because QFETCH needs the exact column type.
    void fileOptions_data()
    {
        QTest::addColumn<quint32>("operation");
        QTest::addColumn<quint32>("options");
        QTest::addColumn<QString>("text");
        QTest::newRow("install") << 1u << 0u << "";
        QTest::newRow("run on install before shutdown") << 2u << 0x42u << "FR, RI, RBS";
        QTest::newRow("only before shutdown") << 2u << 0x40u << "FR, RBS";
        // 0x36 is 0x02, 0x04, 0x10 and 0x20. The first two merge into the single word RB, and the
        // other two add RW and RS.
        QTest::newRow("both, wait, send end") << 2u << 0x36u << "FR, RB, RW, RS";
        // 10 is 0x08 and 0x02: the first turns FR into FM with the MIME type behind it, the second
        // adds RI.
        QTest::newRow("run by mime") << 2u << 10u << "FM, \"text/plain\", RI";
        QTest::newRow("run after install alone has no word") << 2u << 0x80u << "FR";
        // 0x80 changes the word for 0x02 from RI to RA. On its own, as in the row before, it
        // writes nothing.
        QTest::newRow("run after install") << 2u << 0x82u << "FR, RA";
        // With 0x80 set, 0x02 and 0x04 no longer merge into RB but are written separately as RA
        // and RR.
        QTest::newRow("run after install and at removal") << 2u << 0x86u << "FR, RA, RR";
        QTest::newRow("text abort") << 4u << 0x800u << "FT, TA";
        QTest::newRow("text, no bits") << 4u << 0u << "FT";
        QTest::newRow("text continue bit has no word") << 4u << 0x200u << "FT, TC";
        QTest::newRow("text, force abort") << 4u << 0x2000u << "FT, FA";
        QTest::newRow("null") << 8u << 0u << "FN";
        // Verify on restore: written for install entries outside the folders that get it anyway.
        QTest::newRow("verified install") << 1u << 0x8000u << "VR";
        QTest::newRow("verified run entry has no word") << 2u << 0x8002u << "FR, RI";
        QTest::newRow("operation 0") << 0u << 0u << "MF";
        QTest::newRow("operation 0 with other bits has no form") << 0u << 0x2u << "";
    }

    void fileOptions()
    {
        QFETCH(quint32, operation);
        QFETCH(quint32, options);
        QFETCH(QString, text);
        TSISFileDescription entry;
        entry.Operation = operation;
        entry.Options = options;
        // Set for each row, which also shows that the type is left out unless the options ask for
        // it.
        entry.MimeType.Set(QStringLiteral("text/plain"));
        QCOMPARE(FileOptionsText(entry), text);
    }

    // The order of names follows the order of languages, so Jeu and Vendeur belong to FR. The
    // flags value 6 has two bits set and gives the two words RU and NR after the type.
    void headerLanguagesAndVendor()
    {
        auto c = newController();
        c->SupportedLanguages.Add(2);
        c->Info.Names.Add(QStringLiteral("Jeu"));
        c->Info.VendorNames.Add(QStringLiteral("Vendeur"));
        c->Info.InstallFlags = 6;
        const QStringList lines = scriptLines(*c);
        const QStringList expected = {
            "; Languages",
            "&EN, FR",
            "",
            "; Package header",
            "#{\"Game\", \"Jeu\"}, (0xE0001234), 1, 2, 3, TYPE=SA, RU, NR",
            "",
            "; Vendor names",
            "%{\"Vendor\", \"Vendeur\"}",
            ":\"Unique\"",
            "",
            "",
        };
        QCOMPARE(lines, expected);
    }

    // How a text is written: always from a quote on, with codes for what the reader would not keep.
    void quotedForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "a b"
                               << "\"a b\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("quote inside") << "a\"b"
                                      << "\"a\"<34>\"b\"";
        QTest::newRow("only a quote") << "\""
                                      << "\"\"<34>";
        QTest::newRow("blank at the front") << " a"
                                            << "\"\"<32>\"a\"";
        QTest::newRow("blank after a code") << "a\" b"
                                            << "\"a\"<34><32>\"b\"";
        QTest::newRow("blank at the end stays") << "a "
                                                << "\"a \"";
        QTest::newRow("line break and tab") << "a\r\n\tb"
                                            << "\"a\"<13><10><9>\"b\"";
        QTest::newRow("escape and delete") << "\x1B[0m\x7F"
                                           << "\"\"<27>\"[0m\"<127>";
        QTest::newRow("text like a code") << "<65>"
                                          << "\"<65>\"";
        QTest::newRow("unicode line break") << QStringLiteral("a\u2028b") << "\"a\"<8232>\"b\"";
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << "\"a\"<160>\"b\"";
        QTest::newRow("c1 control has no code")
            << QStringLiteral("a\u0085b") << QStringLiteral("\"a\u0085b\"");
        QTest::newRow("surrogate pair kept")
            << QStringLiteral("a\U0001F600") << QStringLiteral("\"a\U0001F600\"");
        QTest::newRow("lone surrogate")
            << QStringLiteral("a") + QChar(0xDC00) << QStringLiteral("\"a\"<56320>");
    }

    void quotedForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(ConditionText(*node(13, 0, text)), written);
    }

    // What the generator writes, the reader reads back as the same texts, in every field that
    // holds one; missing names become one empty name per language.
    void textsReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("vendors");
        QTest::newRow("plain, trailing blank") << QStringLiteral("Game ") << true;
        QTest::newRow("quote inside") << QStringLiteral("The \"Game\"") << true;
        QTest::newRow("blanks at the front") << QStringLiteral("  Game") << true;
        QTest::newRow("blanks after a quote") << QStringLiteral("\"  Game\" ") << true;
        QTest::newRow("line break") << QStringLiteral("Line\r\nbreak") << true;
        QTest::newRow("a statement of its own")
            << QStringLiteral("x\"}\r\n\"c:\\secret\"-\"!:\\x\"\r\n;") << true;
        QTest::newRow("control characters") << QStringLiteral("\t\x1B\a") + QChar(0) + QChar(0x7F) << true;
        QTest::newRow("text like codes") << QStringLiteral("<65>\"<0x42>\"<9") << true;
        QTest::newRow("only a quote") << QStringLiteral("\"") << true;
        QTest::newRow("no vendor names") << QStringLiteral("Game") << false;
    }

    void textsReadBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, vendors);
        auto c = newController();
        c->Info.Names.SetStrings(0, name);
        c->Info.VendorUniqueName.Set(name);
        if (!vendors)
            c->Info.VendorNames.Delete(0);
        TSISDependency &device = c->Prerequisites.TargetDevices.Add();
        device.UID = 0x101F7961;
        device.VersionRange.From = TSISVersion { 12, 1, 0, 0 };
        device.VersionRange.To = TSISVersion { 12, 2, 5, 0 };
        device.Names.Add(name);
        c->SupportedOptions.Options.Add().Names.Add(name);
        c->SetLogo({}, QStringLiteral("!:\\data\\logo.gif"), name);
        // Without file data every source is empty, and only a target's part up to its last dot
        // is checked, so any text may follow it.
        addFile(c->InstallBlock, QStringLiteral("!:\\data\\x.") + name, 0, 2, 0xA).MimeType.Set(name);
        TSISIf &branch = c->InstallBlock.Ifs.Add();
        copyInto(branch.Expression, node(10, 0, name));
        copyInto(branch.ElseIfs.Add().Expression, node(13, 0, name));
        QBuffer script;
        script.setData(GeneratePkgText(*c, TPkgGeneratorSettings { true, true }).toUtf8());
        script.open(QIODevice::ReadOnly);
        const TPkgScript read = TPkgParser().ParseStream(script, QDir::tempPath() + u'/');
        QCOMPARE(read.PackageNames, QStringList { name });
        QCOMPARE(read.UniqueVendor, name);
        QCOMPARE(
            read.VendorNames, vendors ? QStringList { QStringLiteral("Vendor") } : QStringList { QString() });
        QCOMPARE(read.Dependencies.at(0).Names, QStringList { name });
        QVERIFY(read.Dependencies.at(0).HasTo);
        QCOMPARE(read.Dependencies.at(0).To.Minor, 5);
        QCOMPARE(read.Options.size(), size_t(1));
        QCOMPARE(read.Options.at(0).Names, QStringList { name });
        QVERIFY(read.Logo);
        QCOMPARE(read.Logo->MimeType, name);
        QCOMPARE(read.MainBlock.Files.size(), size_t(1));
        QCOMPARE(read.MainBlock.Files.at(0).TargetName, QStringLiteral("!:\\data\\x.") + name);
        QCOMPARE(read.MainBlock.Files.at(0).MimeType, name);
        QCOMPARE(read.MainBlock.IfBlocks.size(), size_t(1));
        const TPkgIfBlock &readBranch = *read.MainBlock.IfBlocks.at(0);
        QCOMPARE(readBranch.Condition->StringValue, name);
        QCOMPARE(readBranch.ElseIfs.size(), size_t(1));
        QCOMPARE(readBranch.ElseIfs.at(0)->Condition->StringValue, name);
    }

    // Devices and packages share one section but differ in brackets: square for a device, round
    // for a package. A version left unset prints as zeros, a range puts ~ between its ends, and an
    // entry without names still gets empty braces.
    void dependencies()
    {
        auto c = newController();
        TSISDependency &device = c->Prerequisites.TargetDevices.Add();
        device.UID = 0x101F7961;
        device.Names.Add(QStringLiteral("S60"));
        TSISDependency &ranged = c->Prerequisites.Dependencies.Add();
        ranged.UID = 0x10001234;
        ranged.VersionRange.From = TSISVersion { 12, 1, 0, 0 };
        ranged.VersionRange.To = TSISVersion { 12, 2, 0, 0 };
        ranged.Names.Add(QStringLiteral("Lib"));
        TSISDependency &any = c->Prerequisites.Dependencies.Add();
        any.UID = 0x10005678;
        // The value -1 stands for any number and is written as an asterisk.
        any.VersionRange.From = TSISVersion { 12, -1, -1, -1 };
        const QString text = GeneratePkgText(*c);
        QVERIFY(text.contains("; Dependencies\r\n"
                              "[0x101F7961], 0, 0, 0, {\"S60\"}\r\n"
                              "(0x10001234), 1, 0, 0 ~ 2, 0, 0, {\"Lib\"}\r\n"
                              "(0x10005678), *, *, *, {}\r\n"
                              "\r\n"));
    }

    // A source name is the target without its drive and with forward slashes. Names are tied to
    // the file index: index 2 meets data/a.txt already taken by index 1 and gets a suffix, while
    // copy.txt uses index 1 again and so points to data/a.txt.
    void filesAndUsedNames()
    {
        auto c = newController();
        TSISInstallBlock &block = c->InstallBlock;
        addFile(block, "!:\\sys\\bin\\game.exe", 0, 2, 0x2);
        addFile(block, "!:\\data\\a.txt", 1);
        addFile(block, "!:\\data\\a.txt", 2); // a different file under the same name
        addFile(block, "!:\\other\\copy.txt", 1); // the same data as the second entry
        // The index 0 given here plays no part: for operation 8 the source is written as an empty
        // string, although index 0 belongs to game.exe.
        addFile(block, "!:\\private\\log.txt", 0, 8); // created on the device
        const QString text = GeneratePkgText(*c);
        QVERIFY2(text.contains("\"sys/bin/game.exe\"-\"!:\\sys\\bin\\game.exe\", FR, RI\r\n"
                               "\"data/a.txt\"-\"!:\\data\\a.txt\"\r\n"
                               "\"data/a(0-2).txt\"-\"!:\\data\\a.txt\"\r\n"
                               "\"data/a.txt\"-\"!:\\other\\copy.txt\"\r\n"
                               "\"\"-\"!:\\private\\log.txt\", FN\r\n"
                               "\r\n"),
            qPrintable(text));

        // With both settings on, the sources are left empty while targets and options stay, so no
        // data/ path may remain.
        const QString stub = GeneratePkgText(*c, TPkgGeneratorSettings { true, true });
        QVERIFY(stub.contains("\"\"-\"!:\\sys\\bin\\game.exe\", FR, RI\r\n"));
        QVERIFY(!stub.contains("\"data/"));
    }

    // Both resource files have the same target, so their source names must differ. The language
    // number of the branch replaces the end of the extension: language 1 turns help.rsc into
    // help.r01 and language 2 into help.r02. The ELSE branch has no language and keeps its name.
    void languageBlocksAndElse()
    {
        auto c = newController();
        TSISIf &branch = c->InstallBlock.Ifs.Add();
        copyInto(branch.Expression, binary(1, node(15, 0x1000), node(16, 1)));
        addFile(branch.InstallBlock, "!:\\data\\help.rsc", 0);
        TSISElseIf &second = branch.ElseIfs.Add();
        copyInto(second.Expression, binary(1, node(15, 0x1000), node(16, 2)));
        addFile(second.InstallBlock, "!:\\data\\help.rsc", 1);
        TSISElseIf &other = branch.ElseIfs.Add();
        other.Expression.MakeElse();
        addFile(other.InstallBlock, "!:\\data\\readme.txt", 2);

        const QString text = GeneratePkgText(*c);
        QVERIFY2(text.contains("IF Language=1\r\n"
                               "   \"data/help.r01\"-\"!:\\data\\help.rsc\"\r\n"
                               "ELSEIF Language=2\r\n"
                               "   \"data/help.r02\"-\"!:\\data\\help.rsc\"\r\n"
                               "ELSE\r\n"
                               "   \"data/readme.txt\"-\"!:\\data\\readme.txt\"\r\n"
                               "ENDIF\r\n"
                               "\r\n"),
            qPrintable(text));
    }

    // Options with one name each fit on one line; with a second language each option gets its own
    // line and the closing parenthesis follows on another.
    void optionsLayout()
    {
        auto c = newController();
        TSISSupportedOption &one = c->SupportedOptions.Options.Add();
        one.Names.Add(QStringLiteral("A"));
        TSISSupportedOption &two = c->SupportedOptions.Options.Add();
        two.Names.Add(QStringLiteral("B"));
        QVERIFY(GeneratePkgText(*c).contains("!({\"A\"},{\"B\"})\r\n"));
        // The first option is changed after the second was added, so the test relies on Add
        // leaving earlier entries where they are.
        one.Names.Add(QStringLiteral("A2"));
        two.Names.Add(QStringLiteral("B2"));
        QVERIFY(GeneratePkgText(*c).contains("!({\"A\",\"A2\"},\r\n{\"B\",\"B2\"}\r\n)\r\n"));
    }

    // A blank in the component's name becomes an underscore, both in the name of the embedded file
    // and in the folder for its sources, so the two scripts agree on the name.
    void embeddedComponentSources()
    {
        auto c = newController();
        TSISController &inner = c->InstallBlock.Controllers.Add();
        inner.InitDefaults();
        inner.Info.SetUID(0xE0005678);
        inner.Info.Names.SetStrings(0, QStringLiteral("Add On"));
        inner.DataIndex = 1;
        addFile(inner.InstallBlock, "!:\\data\\x.dat", 0);

        QVERIFY(GeneratePkgText(*c).contains("@\"Add_On.sis\", (0xE0005678)\r\n\r\n"));
        QVERIFY(GeneratePkgText(inner).contains("\"Add_On/data/x.dat\"-\"!:\\data\\x.dat\""));
        // Without the component folder the path starts right at the quote. The quote belongs to
        // the searched text, as data/x.dat alone would also be found behind Add_On/.
        QVERIFY(GeneratePkgText(inner, TPkgGeneratorSettings { false, false }).contains("\"data/x.dat\"-"));
    }
};

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
