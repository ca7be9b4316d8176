// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The PKG text of packages of the older format: conditions as the old syntax writes them, string
// quoting, and a whole script with every kind of line in PKG order.
#include "legacy/legacyexpression.h"
#include "legacy/legacypackage.h"
#include "legacy/legacypkg.h"
#include "support/legacybuilder.h"

#include <QtTest>

namespace {

// Builds a node without operands. Text matters for string nodes (type 12 in the rows below) and
// value for variables and numbers; the other one stays at its default.
TLegacyExpression leaf(quint32 type, qint32 value, const QString &text = {})
{
    TLegacyExpression e;
    e.type = type;
    e.value = value;
    e.text = text;
    return e;
}

// The number of operands is not checked, so the caller has to fit it to the type. In the rows
// below 0, 1, 2, 3 and 5 are the relations =, <>, >, < and <=, 6 is AND, 7 is OR, 8 is EXISTS, 9
// is DEVCAP, 10 is APPCAP and 11 is NOT.
TLegacyExpression op(quint32 type, std::vector<TLegacyExpression> operands)
{
    TLegacyExpression e;
    e.type = type;
    e.operands = std::move(operands);
    return e;
}

TLegacyExpression var(qint32 code)
{
    return leaf(LegacyNode::Variable, code);
}
TLegacyExpression num(qint32 value)
{
    return leaf(LegacyNode::Number, value);
}

} // namespace

// Lets the type travel in a QVariant, which QTest's data columns need. It has to stand outside the
// anonymous namespace and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(TLegacyExpression)

class TestLegacyPkg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conditions_data()
    {
        QTest::addColumn<TLegacyExpression>("expression");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unknown");
        // Options count up from 0x2001, so 0x2002 is option2. A variable can be a whole condition
        // without a relation.
        QTest::newRow("bare option") << var(0x2002) << "option2" << false;
        // The variable beside a number decides how the number is written: hexadecimal next to
        // MachineUid, decimal next to Language below.
        QTest::newRow("machine UID") << op(0, { var(5), num(0x101F4FC3) }) << "MachineUid=0x101F4FC3"
                                     << false;
        QTest::newRow("language") << op(0, { var(0x1000), num(2) }) << "Language=2" << false;
        QTest::newRow("negative number") << op(5, { var(16), num(-5) }) << "MemoryRAMFree<=-5" << false;
        // As a qint32 this value is negative (-2147483647), yet as a UID it must come out as its
        // unsigned hexadecimal form, while the -5 above keeps its sign.
        QTest::newRow("high bit") << op(1, { var(5), num(qint32(0x80000001)) }) << "MachineUid<>0x80000001"
                                  << false;
        // AND and OR are read left to right at one level, so any of them inside another is bracketed.
        QTest::newRow("left-nested logic")
            << op(6, { op(7, { op(6, { var(0x2001), var(0x2002) }), var(0x2003) }), var(0x2004) })
            << "((option1 AND option2) OR option3) AND option4" << false;
        // Relations inside AND or OR get no brackets; only another AND or OR does.
        QTest::newRow("relation in logic")
            << op(7, { op(0, { var(0x1000), num(1) }), op(3, { var(31), num(176) }) })
            << "Language=1 OR DisplayXPixels<176" << false;
        // NOT always brings its own brackets here, so none are added around it inside the AND.
        QTest::newRow("not") << op(6, { op(11, { var(0x2002) }), op(0, { var(0x1001), num(0) }) })
                             << "NOT(option2) AND RemoteInstall=0" << false;
        QTest::newRow("exists") << op(8, { leaf(12, 0, QStringLiteral("c:\\system\\apps\\x\\x.app")) })
                                << "EXISTS(\"c:\\system\\apps\\x\\x.app\")" << false;
        // The first argument, a UID, is hexadecimal and the second decimal.
        QTest::newRow("appcap") << op(1, { op(10, { num(0x10000003), num(7) }), num(0) })
                                << "APPCAP(0x10000003,7)<>0" << false;
        QTest::newRow("devcap") << op(2, { op(9, { num(3) }), num(1) }) << "DEVCAP(3)>1" << false;
        // A variable without a name does not stop the writing: its code is put out in hexadecimal
        // and the flag tells the caller.
        QTest::newRow("unknown variable") << op(0, { var(0x3000), num(1) }) << "0x3000=1" << true;
    }
    void conditions()
    {
        QFETCH(TLegacyExpression, expression);
        QFETCH(QString, text);
        QFETCH(bool, unknown);
        // Starts as false, so a true can only come from the call.
        bool unnamed = false;
        QCOMPARE(LegacyConditionText(expression, &unnamed), text);
        QCOMPARE(unnamed, unknown);
    }

    void strings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pkg");
        QTest::newRow("plain") << "abc"
                               << "\"abc\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
        // A quote cannot stand inside quotes, so the string is closed, the character is written as
        // its decimal code (34) and a new string is opened.
        QTest::newRow("quote inside") << "abc\"def"
                                      << "\"abc\"<34>\"def\"";
        // Codes are decimal: 0x81EA is 33258 and 0x52A8 is 21160. Neighbouring codes have no empty
        // quotes between or around them, whereas an empty string above still gives a pair of
        // quotes.
        QTest::newRow("only escapes") << QString::fromUtf16(u"\u81ea\u52a8") << "<33258><21160>";
        QTest::newRow("accent at the end") << QString::fromUtf16(u"caf\u00e9") << "\"caf\"<233>";
    }
    void strings()
    {
        QFETCH(QString, text);
        QFETCH(QString, pkg);
        QCOMPARE(LegacyPkgString(text), pkg);
    }

    // Every kind of line, in PKG order: the languages, names, requisites, options and records
    // come out reversed from how they are stored.
    void script()
    {
        TLegacyBuilder inner;
        // Must equal the UID that the embedded package's record names further down, and it is the
        // one shown on the "@" line.
        inner.uid1 = 0x20000001;
        TLegacyBuilder b;
        b.uid1 = 0x1020DC97;
        b.type = 4;
        // Bit 8 is NC; together with 2 and 0x10 it accounts for the flags NC and SH and for the
        // note about ID, which is written as a comment because it cannot go on the package line.
        b.options = 1 | 2 | 8 | 0x10;
        b.major = 1;
        b.minor = 2;
        b.variant = 0;
        // Each per-language list below follows this order and comes out turned round, as EN,FR,48.
        // Language 48 has no letter code in the output, so its number is written.
        b.languages = { 48, 2, 1 };
        b.names = { QStringLiteral("Name-ZA"), QStringLiteral("Nom"), QStringLiteral("Name") };
        b.requisites = { { 0x10201510, 1, 0, 0, { "Py", "Py", "Py" } },
            { 0x101F7960, 0, 0, 0, { "S60", "S60", "S60" } } };
        b.capabilities = { { 3, 4 }, { 1, 2 } };
        TFixtureRecord language = TFixtureRecord::File(QStringLiteral("!:\\x\\x.rsc"), {});
        language.kind = 1;
        language.contents = { "za", "fr", "en" };
        // Turned round twice: option "a", stored last, is written first, and within each option
        // the language order is reversed as well.
        TFixtureRecord options = TFixtureRecord::Kind(2);
        options.options = { { "b-za", "b-fr", "b" }, { "a-za", "a-fr", "a" } };
        // Type 5 is a file with a MIME type. Its details 0x300 give RS,RW; the 0x202 of x.exe
        // below gives RB,RW, so 0x200 is RW in both.
        TFixtureRecord mime = TFixtureRecord::File(QStringLiteral("!:\\x\\doc.pdf"), "pdf", 5, 0x300);
        mime.mime = QStringLiteral("application/pdf");
        // Stored backwards: ENDIF (kind 6) comes first and its IF after everything the block
        // holds. Positions matter too: the text file sits at index 10, which gives it the name
        // Text(0-10).txt.
        b.records = { TFixtureRecord::Kind(6), TFixtureRecord::File(QStringLiteral("!:\\x\\x.ini"), {}, 4),
            TFixtureRecord::Kind(5), TFixtureRecord::File(QString(), inner.Build(), 2, 0x20000001),
            TFixtureRecord::If(TFixtureNode::Op(0, { TFixtureNode::Var(0x1000), TFixtureNode::Num(2) }), 4),
            mime, TFixtureRecord::File(QStringLiteral("!:\\x\\x.exe"), "exe", 3, 0x202),
            TFixtureRecord::If(TFixtureNode::Var(0x2001)), language,
            TFixtureRecord::File(QStringLiteral("!:\\x\\note.txt"), "note", 1, 0),
            TFixtureRecord::File(QString(), "licence", 1, 2), options };
        // Index 3 is the embedded package in the list above. The last part of this path becomes
        // the file name on the "@" line.
        b.records[3].source = QStringLiteral("C:\\TEMP\\MKS0\\extra.sis");
        const auto p = TLegacyPackage::ReadBytes(b.Build());
        const QStringList expected {
            "; Older SIS format, release 6 layout, installer version 200",
            "&EN,FR,48",
            "; the package is distributable (ID), an option makesis 2.0 does not accept",
            "#{\"Name\",\"Nom\",\"Name-ZA\"},(0x1020DC97),1,2,0,TYPE=SP,NC,SH",
            "(0x101F7960),0,0,0,{\"S60\",\"S60\",\"S60\"}",
            "(0x10201510),1,0,0,{\"Py\",\"Py\",\"Py\"}",
            "+(1=2,3=4)",
            "!({\"a\",\"a-fr\",\"a-za\"},{\"b\",\"b-fr\",\"b-za\"})",
            "\"Text(0-10).txt\"-\"\",FT,TA",
            "\"x\\note.txt\"-\"!:\\x\\note.txt\",FT",
            "{\"x\\x.r01\" \"x\\x.r02\" \"x\\x.r48\"}-\"!:\\x\\x.rsc\"",
            "IF option1",
            "\"x\\x.exe\"-\"!:\\x\\x.exe\",FR,RB,RW",
            "\"x\\doc.pdf\"-\"!:\\x\\doc.pdf\",FM,\"application/pdf\",RS,RW",
            "ELSEIF Language=2",
            "@\"extra.sis\",(0x20000001)",
            "ELSE",
            "\"\"-\"!:\\x\\x.ini\",FN",
            "ENDIF",
        };
        // Each line ends with CR LF, the last one included, so splitting leaves one empty string
        // at the end, which has to be expected as well.
        QCOMPARE(LegacyPkgText(*p).split(QStringLiteral("\r\n")), expected + QStringList { QString() });
    }

    // A text file keeps a destination only without a text option, since makesis clears it
    // otherwise; what makesis cannot have written is written as stored, with a note.
    void textFiles_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("details");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("note");
        // Details 3 is TE, 1 is TS and 0 means no option. A value with no option name, such as 9,
        // is left off the line and reported by a note.
        QTest::newRow("option, no destination") << "" << 3 << "\"Text(0-0).txt\"-\"\",FT,TE" << false;
        QTest::newRow("destination, no option") << "!:\\t.txt" << 0 << "\"t.txt\"-\"!:\\t.txt\",FT" << false;
        QTest::newRow("both") << "!:\\t.txt" << 1 << "\"t.txt\"-\"!:\\t.txt\",FT,TS" << true;
        QTest::newRow("unknown option") << "" << 9 << "\"Text(0-0).txt\"-\"\",FT" << true;
    }
    void textFiles()
    {
        QFETCH(QString, destination);
        QFETCH(int, details);
        QFETCH(QString, line);
        QFETCH(bool, note);
        TLegacyBuilder b;
        b.records = { TFixtureRecord::File(destination, "text", 1, quint32(details)) };
        // Dropping empty parts makes the record's own line the last one, despite the line break at
        // the end of the text.
        const QStringList lines = LegacyPkgText(*TLegacyPackage::ReadBytes(b.Build()))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.last(), line);
        // A note stands directly above the line it is about and starts with a semicolon. Without a
        // note the line above belongs to the package's header lines, which does not start that
        // way.
        QCOMPARE(lines[lines.size() - 2].startsWith(u';'), note);
    }
};

QTEST_GUILESS_MAIN(TestLegacyPkg)
#include "tst_pkg.moc"
