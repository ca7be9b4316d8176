// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/optionedit.h"
#include "base/error.h"
#include "componentfixture.h"
#include "sis/condition.h"
#include "sis/contentstree.h"
#include "sis/controller.h"

#include <QtTest>

namespace {

// Each option's If by number, as the conditions say, and the targets below it.
QStringList optionTargets(TSISController &c, int option)
{
    // A missing block and an empty one both give an empty list, so a test that must tell them
    // apart also asks FindOptionBlock itself.
    QStringList targets;
    if (TSISIf *branch = FindOptionBlock(c, option))
        for (TSISFileDescription *entry : tree::BlockEntries(branch->InstallBlock))
            targets.append(entry->Target.Text);
    return targets;
}

// Flattens the tree depth first, a parent before its children, with one more blank of indent per
// level. An expected list can thus check order and nesting at once.
QStringList captions(const QList<TBlockNode> &nodes, const QString &indent = QString())
{
    QStringList out;
    for (const TBlockNode &node : nodes) {
        out.append(indent + node.Caption);
        out += captions(node.Children, indent + u' ');
    }
    return out;
}

} // namespace

// Each test builds a ComponentFixture of its own, because nearly all of them change the
// controller. The fixture starts with options One, Two and Three, the third one's If nested in the
// second one's block.
class TestOptionEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsNestedBlocks();
    void addOption();
    void deleteOptionRenumbers_data();
    void deleteOptionRenumbers();
    void deleteOptionWithoutBlock();
    void tree();
    void deleteNodesKeepsOptionIf();
    void captionsCheckedAgainstLanguages();
};

void TestOptionEdit::findsNestedBlocks()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    QCOMPARE(optionTargets(c, 0), QStringList { "!:\\data\\b.txt" });
    // The entries of nested blocks count too, so a3.txt, which sits in option 3's If, is listed
    // both here and for index 2.
    QCOMPARE(optionTargets(c, 1), (QStringList { "!:\\data\\c.txt", "!:\\data\\a3.txt" }));
    QCOMPARE(optionTargets(c, 2), QStringList { "!:\\data\\a3.txt" });
    QCOMPARE(FindOptionBlock(c, 3), nullptr);
    QCOMPARE(OptionListCaption(c, 1), QStringLiteral("Two"));
}

void TestOptionEdit::addOption()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // Put in only so that the last check can see AddOption empty the signature list.
    c.Signatures.Add();
    QCOMPARE(AddOption(c, QStringLiteral("Four")), 3);
    // The new caption is stored once for each of the fixture's two languages.
    QCOMPARE(c.SupportedOptions.Options.Item(3).Names.ToList(), (QStringList { "Four", "Four" }));
    TSISIf &last = c.InstallBlock.Ifs.If(c.InstallBlock.Ifs.Count() - 1);
    QCOMPARE(last.Expression.Operator, ExprOperator::Option);
    // Conditions count options from 1 while the functions count from 0: the option returned as
    // index 3 is tested as 4.
    QCOMPARE(last.Expression.IntegerValue, 4);
    // Compares addresses, so it must be the very If that was appended last at the top level, not
    // one that looks like it.
    QCOMPARE(FindOptionBlock(c, 3), &last);
    QCOMPARE(c.Signatures.Count(), 0);
}

void TestOptionEdit::deleteOptionRenumbers_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("left");
    // What is left in the whole install block afterwards, nested entries included, not the files
    // of a single option.
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("first") << 0 << QStringList { "Two", "Three" }
                           << QStringList { "!:\\data\\a.txt", "!:\\data\\c.txt", "!:\\data\\a3.txt" };
    // Option 3 lives inside option 2's block and goes with it.
    QTest::newRow("holding another") << 1 << QStringList { "One", "Three" }
                                     << QStringList { "!:\\data\\a.txt", "!:\\data\\b.txt" };
    QTest::newRow("last") << 2 << QStringList { "One", "Two" }
                          << QStringList { "!:\\data\\a.txt", "!:\\data\\b.txt", "!:\\data\\c.txt" };
}

void TestOptionEdit::deleteOptionRenumbers()
{
    QFETCH(int, option);
    QFETCH(QStringList, left);
    QFETCH(QStringList, targets);
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    QVERIFY(DeleteOption(c, option));
    QStringList names;
    for (int i = 0; i < c.SupportedOptions.Options.Count(); ++i)
        names.append(OptionListCaption(c, i));
    QCOMPARE(names, left);
    QStringList all;
    for (TSISFileDescription *entry : tree::BlockEntries(c.InstallBlock))
        all.append(entry->Target.Text);
    QCOMPARE(all, targets);
    // With the first option gone, the Ifs that tested 2 and 3 must test 1 and 2, or each block
    // would answer to the wrong option.
    if (option == 0) {
        QCOMPARE(optionTargets(c, 0), (QStringList { "!:\\data\\c.txt", "!:\\data\\a3.txt" }));
        QCOMPARE(optionTargets(c, 1), QStringList { "!:\\data\\a3.txt" });
    }
    // Nothing left that tests an option beyond the list.
    QCOMPARE(FindOptionBlock(c, c.SupportedOptions.Options.Count()), nullptr);
}

void TestOptionEdit::deleteOptionWithoutBlock()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    c.InstallBlock.Ifs.Delete(0); // option 1's If, removed by other means
    // False reports that no block was found. The option still leaves the list and the conditions
    // of the others still move down, as the next checks show.
    QVERIFY(!DeleteOption(c, 0));
    QCOMPARE(c.SupportedOptions.Options.Count(), 2);
    QCOMPARE(optionTargets(c, 0), (QStringList { "!:\\data\\c.txt", "!:\\data\\a3.txt" }));
    QCOMPARE(optionTargets(c, 1), QStringList { "!:\\data\\a3.txt" });
}

void TestOptionEdit::tree()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    QCOMPARE(captions(BlockTree(FindOptionBlock(c, 1)->InstallBlock)),
        (QStringList { "!:\\data\\c.txt", "IF Option3", " !:\\data\\a3.txt" }));
    // Matches the four files a, b, c and a3. The Ifs of the options are in the tree as well but
    // are not offered for deletion.
    QCOMPARE(DeletableNodes(BlockTree(c.InstallBlock)).size(), 4);
}

void TestOptionEdit::deleteNodesKeepsOptionIf()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    const QList<TBlockNode> nodes = BlockTree(FindOptionBlock(c, 0)->InstallBlock);
    DeleteBlockNodes(c, DeletableNodes(nodes));
    // Needed beside the next check, since optionTargets would give an empty list for a lost If
    // too.
    QVERIFY(FindOptionBlock(c, 0));
    QCOMPARE(optionTargets(c, 0), QStringList());
    QCOMPARE(optionTargets(c, 1), (QStringList { "!:\\data\\c.txt", "!:\\data\\a3.txt" }));
}

void TestOptionEdit::captionsCheckedAgainstLanguages()
{
    ComponentFixture fixture;
    TSISController &c = fixture.top();
    // Must pass without throwing while the captions still match the languages; this is the
    // baseline for the exception expected at the end.
    CheckOptionCaptions(c, 0);
    QVERIFY(SetOptionCaption(c, 0, 1, QStringLiteral("Premier")));
    // The result tells whether anything changed, so setting the same text again gives false.
    QVERIFY(!SetOptionCaption(c, 0, 1, QStringLiteral("Premier")));
    // Leaves the option one name short of the two languages, which the check has to refuse.
    c.SupportedOptions.Options.Item(0).Names.Delete(1);
    QVERIFY_THROWS_EXCEPTION(QuillboxError, CheckOptionCaptions(c, 0));
}

QTEST_GUILESS_MAIN(TestOptionEdit)
#include "tst_optionedit.moc"
