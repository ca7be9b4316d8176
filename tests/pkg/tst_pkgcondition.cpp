// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Conditions and conditional blocks of PKG scripts: every operator, grouping and precedence,
// language conditions, bad expressions with their messages, and the shape of IF blocks.

#include "pkgfixture.h"

#include <QtTest>

namespace {

// Turns a literal into a QString, so that rows can join pieces with + and repeat them; two plain
// literals could not be added that way.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Feeds small PKG scripts to the parser and compares a text description of the result with the
// expected one. Qt Test runs conditions() and blocks() once for each row of the function with the
// same name plus _data. The remaining slots check what is left after a failed ELSEIF, files given
// per language, and the copying of expression nodes. Each script gets its own fixture, so no
// parser state passes from one row to the next.
class TestPkgCondition : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A tree is written as nested (kind operands), the kind being a number. In the rows, 1 to 6
    // are the comparisons =, <>, >, <, >= and <=, 7 is AND, 8 OR, 9 NOT, 10 a path test, 13 a
    // string, 14 an option, 15 a variable and 16 a number. So Manufacturer=2 gives (1 (15 0) (16
    // 2)): equality between variable 0 and the number 2.
    void conditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("tree"); // the condition's tree, or the message
        QTest::newRow("variable") << S("Manufacturer=2") << S("(1 (15 0) (16 2))");
        QTest::newRow("variable any case, blanks") << S("MANUFACTURER = 2") << S("(1 (15 0) (16 2))");
        QTest::newRow("hexadecimal uid") << S("MachineUid = 0x20002D83") << S("(1 (15 5) (16 536882563))");
        QTest::newRow("language variable") << S("language=2") << S("(1 (15 4096) (16 2))");
        QTest::newRow("not equal") << S("Model<>3") << S("(2 (15 4) (16 3))");
        QTest::newRow("greater") << S("Model>3") << S("(3 (15 4) (16 3))");
        QTest::newRow("less") << S("Model<3") << S("(4 (15 4) (16 3))");
        QTest::newRow("greater or equal") << S("Model >= -3") << S("(5 (15 4) (16 -3))");
        // A dollar sign marks hexadecimal just as 0x does, so $10 is 16.
        QTest::newRow("less or equal") << S("Model<= $10") << S("(6 (15 4) (16 16))");
        QTest::newRow("option") << S("option1") << S("(14 1)");
        QTest::newRow("option compared") << S("OPTION1=1") << S("(1 (14 1) (16 1))");
        QTest::newRow("option in parentheses compared") << S("(option1) = 1") << S("(1 (14 1) (16 1))");
        // The closing parenthesis ends the term by itself, so no blank is needed before the
        // operator word.
        QTest::newRow("parenthesised word before and") << S("(option1)and option2") << S("(7 (14 1) (14 2))");
        QTest::newRow("package") << S("package(0x10000003)") << S("(12 (16 268435459))");
        QTest::newRow("exists keeps the path")
            << S("exists(\"c:\\Sys\\A b.TXT \")") << S("(10 \"c:\\Sys\\A b.TXT \")");
        // A code in angle brackets is decoded only outside the quotes: <1> stays as typed, while
        // <0x62> becomes the letter b and is joined to the quoted part.
        QTest::newRow("code inside quotes is text")
            << S("exists(\"c:\\a<1>\"<0x62>)") << S("(10 \"c:\\a<1>b\")");
        QTest::newRow("appprop") << S("appprop(0x10000003, 5)") << S("(11 (16 268435459) (16 5))");
        QTest::newRow("appprop compared")
            << S("appprop(0x10000003,5) > 3") << S("(3 (11 (16 268435459) (16 5)) (16 3))");
        // The UID of version() is stored in lower-case hex without leading zeros, however written.
        QTest::newRow("version") << S("version(0x101F7961, >=, 1, 2, 3)")
                                 << S("(10 \"\\sys\\install\\pkgversion\\?0x101f7961,GE,1,2,3\")");
        // The comparison is stored as two letters: <> as NE, = as ET, >= as GE and <= as LE. The
        // decimal UID 268435457 comes out as 0x10000001, and $1 as 0x1.
        QTest::newRow("version each name")
            << S("version(268435457,<>,0,99,32767) or version($1,=,1,0,0)")
            << S("(8 (10 \"\\sys\\install\\pkgversion\\?0x10000001,NE,0,99,32767\") "
                 "(10 \"\\sys\\install\\pkgversion\\?0x1,ET,1,0,0\"))");
        QTest::newRow("version leading zeros") << S("version(0x0000ABCD,<=,1,2,3)")
                                               << S("(10 \"\\sys\\install\\pkgversion\\?0xabcd,LE,1,2,3\")");
        QTest::newRow("version numbers above the usual ranges")
            << S("version(0x1,>=,1,100,3)") << S("(10 \"\\sys\\install\\pkgversion\\?0x1,GE,1,100,3\")");
        QTest::newRow("not binds to one term") << S("not option1 and option2") << S("(7 (9 (14 1)) (14 2))");
        // NOT takes the single term after it, before the comparison is built: the root is the
        // equality, and the NOT covers option1 alone.
        QTest::newRow("not before a comparison") << S("NOT option1 = 1") << S("(1 (9 (14 1)) (16 1))");
        // Any term on either side of a comparison, and a bare term as the whole condition.
        QTest::newRow("option compared with option") << S("option1 < option2") << S("(4 (14 1) (14 2))");
        QTest::newRow("package compared")
            << S("package(0x12348765) = 7") << S("(1 (12 (16 305432421)) (16 7))");
        QTest::newRow("package compared in parentheses")
            << S("(package(0x1) = 7)") << S("(1 (12 (16 1)) (16 7))");
        QTest::newRow("bare variable") << S("(RemoteInstall)") << S("(15 4097)");
        QTest::newRow("bare number") << S("1") << S("(16 1)");
        QTest::newRow("number on the left") << S("5 > Manufacturer") << S("(3 (16 5) (15 0))");
        QTest::newRow("variable against variable")
            << S("MachineUid = Manufacturer") << S("(1 (15 5) (15 0))");
        QTest::newRow("string constant") << S("\"abc\" = option1") << S("(1 (13 \"abc\") (14 1))");
        // Code 34 is the double quote, so the constant itself is "abc" with its quotes, and the
        // description puts a second pair around it.
        QTest::newRow("string constant beginning with a code")
            << S("<34>\"abc\"<34> = option1") << S("(1 (13 \"\"abc\"\") (14 1))");
        QTest::newRow("code inside the quotes is text") << S("exists(\"<65>\"<66>)") << S("(10 \"<65>B\")");
        // Numbers are held as signed 32-bit values: 0x80000003 is 2147483651, less 4294967296
        // gives -2147483645. appcap shares kind 11 with appprop, and devcap shares kind 12 with
        // package.
        QTest::newRow("devcap and appcap")
            << S("appcap(0x80000003, 3) = -1 OR devcap(0) = 5")
            << S("(8 (1 (11 (16 -2147483645) (16 3)) (16 -1)) (1 (12 (16 0)) (16 5)))");
        // There is no comparison node here: the whole test becomes a path test, with the language
        // number placed after the question mark.
        QTest::newRow("supported language")
            << S("Supported_Language = 10") << S("(10 \"\\sys\\install\\supportedlanguage\\?10\")");
        // The number is written out again from its value, so the parentheses and the leading zero
        // of 02 are gone.
        QTest::newRow("supported language in parentheses")
            << S("SUPPORTED_LANGUAGE = (((02)))") << S("(10 \"\\sys\\install\\supportedlanguage\\?2\")");
        QTest::newRow("supported language negative")
            << S("supported_language = -19") << S("(10 \"\\sys\\install\\supportedlanguage\\?-19\")");
        QTest::newRow("grouped not") << S("(not option1) and option2") << S("(7 (9 (14 1)) (14 2))");
        // AND does not bind tighter than OR; the right side is grouped first. With option1 off and
        // option3 on, this tree is false, whereas (option1 and option2) or option3 would be true.
        QTest::newRow("and or group right")
            << S("option1 and option2 or option3") << S("(7 (14 1) (8 (14 2) (14 3)))");
        QTest::newRow("parentheses group left")
            << S("(option1 OR option2) AND option3") << S("(7 (8 (14 1) (14 2)) (14 3))");
        QTest::newRow("nested groups")
            << S("((Language=1) or (NOT (option2)))") << S("(8 (1 (15 4096) (16 1)) (9 (14 2)))");
        QTest::newRow("newline inside") << S("option1 and\n option2") << S("(7 (14 1) (14 2))");
        // Failures.
        QTest::newRow("bad operator pair")
            << S("Manufacturer >< 2") << S("Invalid operator \"><\" at line 5");
        QTest::newRow("variable compared with word")
            << S("Manufacturer = nokia") << S("Unknown condition primitive \"nokia\" at line 5");
        // The blank cuts the word off from the 1, so the number quoted in the message is empty and
        // two blanks stand side by side.
        QTest::newRow("option and number apart") << S("option 1") << S("Invalid option number  at line 5");
        QTest::newRow("option word") << S("optionx") << S("Invalid option number x at line 5");
        QTest::newRow("unknown word at line end")
            << S("nonsense\n\n") << S("Unknown condition primitive \"nonsense\" at line 5");
        QTest::newRow("version asterisk")
            << S("version(0x1,=,*,0,0)")
            << S("Incorrect package version at line 5. Valid version number ranges "
                 "are: (Major: 0..127), (Minor: 0..99 ), (Build: 0..32767)");
        QTest::newRow("version without operator")
            << S("version(0x1,1,0,0)") << S("Invalid operator \"\" at line 5");
        QTest::newRow("version uid word")
            << S("version(abc,=,1,0,0)") << S("Invalid package UID value at line 5");
        // Unlike the UID of version(), this argument is read as a condition term, hence the
        // message about an unknown primitive instead of an invalid UID.
        QTest::newRow("appprop uid word")
            << S("appprop(abc,1)") << S("Unknown condition primitive \"abc\" at line 5");
        QTest::newRow("appprop key word")
            << S("appprop(0x1,key)") << S("Unknown condition primitive \"key\" at line 5");
        QTest::newRow("version negative")
            << S("version(0x1,=,1,-1,0)")
            << S("Incorrect package version at line 5. Valid version number ranges "
                 "are: (Major: 0..127), (Minor: 0..99 ), (Build: 0..32767)");
        // The missing parenthesis is noticed at the next token, which is the ENDIF that
        // conditions() adds on the following line, so the message says 6 and not 5.
        QTest::newRow("appprop without close") << S("appprop(0x1,2") << S("Error: expected ) at line 6");

        QTest::newRow("exists without parenthesis")
            << S("exists \"c:\\a\"") << S("Error: expected ( at line 5");
        QTest::newRow("group not closed") << S("(option1 and option2") << S("Error: expected ) at line 6");
        // The message quotes the word in lower case, whatever the case in the script.
        QTest::newRow("unknown primitive") << S(
            "Supported_Languages = 1") << S("Unknown condition primitive \"supported_languages\" at line 5");
        QTest::newRow("supported language without =")
            << S("supported_language 1") << S("Error: expected = at line 5");
        QTest::newRow("supported language unbalanced")
            << S("supported_language = ((1)") << S("Error: expected ) at line 6");
        QTest::newRow("missing condition")
            << S(", option1") << S("Error: expected conditional statement at line 5");
        QTest::newRow("nothing after and")
            << S("option1 and ,") << S("Error: expected conditional statement at line 5");
        QTest::newRow("deep parentheses") << QString(5000, QLatin1Char('(')) + S("option1")
                                          << S("Conditions are nested too deeply at line 5");
        // Each NOT adds a level just as a parenthesis does, so a chain without any parentheses
        // must meet a depth limit too.
        QTest::newRow("long not chain")
            << S("not ").repeated(5000) + S("option1") << S("Conditions are nested too deeply at line 5");
    }

    // One column holds either a tree or a message, and the outcome of the parse decides which it
    // is compared with. A bad condition that is wrongly accepted still fails, because its tree
    // cannot equal the message.
    void conditions()
    {
        QFETCH(QString, condition);
        QFETCH(QString, tree);
        PkgFixture fixture;
        const QString error = fixture.parse(PkgFixture::header() + S("IF ") + condition + S("\nENDIF\n"));
        if (!error.isEmpty()) {
            QCOMPARE(error, tree);
            QVERIFY(fixture.script().MainBlock.IfBlocks.empty()); // no half-built branch is left
            return;
        }
        // QCOMPARE leaves the function when it fails, so the element access below is reached only
        // if the block exists.
        QCOMPARE(fixture.script().MainBlock.IfBlocks.size(), size_t(1));
        QCOMPARE(DescribeCondition(*fixture.script().MainBlock.IfBlocks[0]->Condition), tree);
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("tree"); // the main block, or the message
        // Each file statement is exactly one line long; the line numbers in the messages below
        // count on that.
        const QString a = S("\"a.txt\"-\"!:\\a.txt\"\n");
        const QString b = S("\"b.txt\"-\"!:\\b.txt\"\n");
        const QString c = S("\"c.txt\"-\"!:\\c.txt\"\n");
        const QString fa = S("F[a.txt>!:\\a.txt op=1 opt=0x0]");
        const QString fb = S("F[b.txt>!:\\b.txt op=1 opt=0x0]");
        const QString fc = S("F[c.txt>!:\\c.txt op=1 opt=0x0]");
        QTest::newRow("if") << S("IF option1\n") + a + S("ENDIF\n") << S("IF(14 1){") + fa + S("}");
        QTest::newRow("lower case, no blank")
            << S("if(option1)\n") + a + S("endif\n") << S("IF(14 1){") + fa + S("}");
        QTest::newRow("empty branch") << S("IF option1\nENDIF\n") << S("IF(14 1){}");
        QTest::newRow("elseif and else")
            << S("IF option1\n") + a + S("ELSEIF option2\n") + b + S("ELSE\n") + c + S("ENDIF\n")
            << S("IF(14 1){") + fa + S("}ELSEIF(14 2){") + fb + S("}ELSE{") + fc + S("}");
        // The description lists files before nested blocks, so c.txt comes ahead of the inner IF
        // although the script has it afterwards.
        QTest::newRow("nested if in else")
            << S("IF option1\n") + a + S("ELSE\n") + a + S("IF option2\n") + b + S("ENDIF\n") + c
                + S("ENDIF\n")
            << S("IF(14 1){") + fa + S("}ELSE{") + fa + S(" ") + fc + S(" IF(14 2){") + fb + S("}}");
        QTest::newRow("comments inside")
            << S("IF option1 ; why\n; note\n") + a + S("; more\nENDIF\n") << S("IF(14 1){") + fa + S("}");
        QTest::newRow("branch order not checked") << S("IF option1\nELSE\nELSEIF option2\nELSE\nENDIF\n")
                                                  << S("IF(14 1){}ELSE{}ELSEIF(14 2){}ELSE{}");
        QTest::newRow("two blocks") << S("IF option1\nENDIF\nIF option2\nENDIF\n") + a
                                    << fa + S(" IF(14 1){} IF(14 2){}");
        QTest::newRow("embedded package in branch") << S("IF option1\n@\"inner.sis\",(0x12345678)\nENDIF")
                                                    << S("IF(14 1){@[inner.sis uid=0x12345678]}");
        QTest::newRow("missing endif")
            << S("IF option1\n") + a << S("ENDIF not found for condition at line 6");
        QTest::newRow("other statement ends the block")
            << S("IF option1\n") + a + S("%{\"V\"}\nENDIF\n") << S("ENDIF not found for condition at line 7");
        QTest::newRow("separator ends the block")
            << S("IF option1\n") + a + S(")\nENDIF\n") << S("ENDIF not found for condition at line 7");
        // Manufacturer alone is already a complete condition, so the 2 is left over as the start
        // of the branch, where it is no statement.
        QTest::newRow("term after a term")
            << S("IF Manufacturer 2\nENDIF\n") << S("ENDIF not found for condition at line 5");
        // Options and properties are accepted inside a branch but add nothing to its description.
        QTest::newRow("options and properties inside a branch")
            << S("IF option1\n!({\"A\"})\n+(5=6)\n") + a + S("ENDIF\n") << S("IF(14 1){") + fa + S("}");
        QTest::newRow("bad elseif condition")
            << S("IF option1\nELSEIF x7\nENDIF\n") << S("Unknown condition primitive \"x7\" at line 6");
        QTest::newRow("deeply nested blocks")
            << S("IF option1\n").repeated(3000) << S("Conditions are nested too deeply at line 1028");
    }

    void blocks()
    {
        QFETCH(QString, body);
        QFETCH(QString, tree);
        PkgFixture fixture;
        const QString error = fixture.parse(PkgFixture::header() + body);
        if (error.isEmpty())
            QCOMPARE(DescribeBlock(fixture.script().MainBlock), tree);
        else
            QCOMPARE(error, tree);
    }

    // The failing ELSEIF must vanish without taking along what was complete before it: the IF
    // block stays, with the one branch for option2.
    void elseIfFailureLeavesNoBranch()
    {
        PkgFixture fixture;
        QVERIFY(
            !fixture.parse(PkgFixture::header() + S("IF option1\nELSEIF option2\nELSEIF nonsense\nENDIF\n"))
                 .isEmpty());
        const TPkgIfArray &ifs = fixture.script().MainBlock.IfBlocks;
        QCOMPARE(ifs.size(), size_t(1));
        QCOMPARE(ifs[0]->ElseIfs.size(), size_t(1));
    }

    void languageFilesInsideBranch()
    {
        PkgFixture fixture;
        // Two languages call for two package names and two vendor names, so this script spells out
        // its own opening lines.
        const QString script
            = S("&EN,FR\n#{\"P\",\"Q\"},(1),1,0,0\n%{\"V\",\"W\"}\n"
                "IF option1\n{\"a.txt\" \"b.txt\"}-\"!:\\x.txt\"\nELSE\n\"c.txt\"-\"!:\\c.txt\"\nENDIF\n");
        QCOMPARE(fixture.parse(script), QString());
        // A file given per language turns into an inner IF block, with one branch for each source
        // comparing the language variable 4096 with 1 and then 2. Both branches install to the
        // same target.
        QCOMPARE(DescribeBlock(fixture.script().MainBlock),
            S("IF(14 1){IF(1 (15 4096) (16 1)){F[a.txt>!:\\x.txt op=1 opt=0x0]}"
              "ELSEIF(1 (15 4096) (16 2)){F[b.txt>!:\\x.txt op=1 opt=0x0]}}"
              "ELSE{F[c.txt>!:\\c.txt op=1 opt=0x0]}"));
        // ELSE is stored as one more ELSEIF whose condition is NOT 0, which always holds.
        QCOMPARE(DescribeCondition(*fixture.script().MainBlock.IfBlocks[0]->ElseIfs[0]->Condition),
            S("(9 (16 0))"));
    }

    void expressionCopiesAreDeep()
    {
        TCondExpression node(CondOp::And, 0);
        node.CreateOperand(TCondExpression::Left) = TCondExpression(CondOp::Option, 1);
        node.CreateOperand(TCondExpression::Right) = TCondExpression(CondOp::Option, 2);
        TCondExpression copy;
        copy.Assign(node);
        // Changes option 1 to 9 in the original only. A copy that shared its operands would show
        // (14 9) below.
        node.LeftExpression->IntegerValue = 9;
        QCOMPARE(DescribeCondition(copy), S("(7 (14 1) (14 2))"));
        // Assigning a node its own operand must not free the operand while it is being copied.
        node.Assign(*node.RightExpression);
        QCOMPARE(DescribeCondition(node), S("(14 2)"));
        // CreateOperand must hand back the operand that the node itself owns, and do so again when
        // it is called a second time.
        QVERIFY(&node.CreateOperand(TCondExpression::Left) == node.LeftExpression.get());
        QVERIFY(&node.CreateOperand(TCondExpression::Left) == node.LeftExpression.get());
    }
};

QTEST_GUILESS_MAIN(TestPkgCondition)
#include "tst_pkgcondition.moc"
