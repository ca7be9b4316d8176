// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/fileentryposition.h"
#include "componentfixture.h"
#include "sis/condition.h"
#include "sis/installblock.h"

#include <QtTest>

namespace {

// The tree as shown: one "level caption" item a node.
QStringList ShownTree(const TPositionTree &tree)
{
    QStringList shown;
    // The caption is cut at its first comma, so text behind the target or condition plays no part
    // in the comparison. The file c.txt inside an IF gives "1 !:\data\c.txt".
    for (const TPositionTree::Node *node : tree.Shown())
        shown << QStringLiteral("%1 %2").arg(tree.Level(node)).arg(node->Caption.section(u',', 0, 0));
    return shown;
}

// Returns the first node with that caption, or null when none is shown. Drop refuses null, so a
// wrong name in a row fails the test.
TPositionTree::Node *NodeNamed(const TPositionTree &tree, const QString &caption)
{
    for (TPositionTree::Node *node : tree.Shown())
        if (node->Caption.section(u',', 0, 0) == caption)
            return node;
    return nullptr;
}

// Searches the block's own files first, then its IF branches in depth. The result points into the
// block itself, not at a copy, which lets the tree and MoveFileEntry work on the entry the package
// holds.
TSISFileDescription *EntryNamed(TSISInstallBlock &block, const QString &target)
{
    for (int i = 0; i < block.Files.Count(); ++i)
        if (block.Files.Item(i).Target.Text == target)
            return &block.Files.Item(i);
    for (int i = 0; i < block.Ifs.Count(); ++i)
        if (TSISFileDescription *found = EntryNamed(block.Ifs.If(i).InstallBlock, target))
            return found;
    return nullptr;
}

} // namespace

// Where a dropped node lands depends on the direction it comes from as well as on the node it
// meets. Drop() rearranges the tree, EntryBlock() and EntryIndex() then tell the new place, and
// for a listed entry MoveFileEntry carries that place over into the package. Each test builds its
// own ComponentFixture, so a move in one does not reach another.
class TestFileEntryPosition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixture's tree: a.txt; IF Option1 (b.txt); IF Option2 (c.txt; IF Option3 (a3.txt)).
    void drop_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("index");
        const QString a = QStringLiteral("!:\\data\\a.txt");
        const QString b = QStringLiteral("!:\\data\\b.txt");
        const QString c = QStringLiteral("!:\\data\\c.txt");
        const QString a3 = QStringLiteral("!:\\data\\a3.txt");
        // The index counts the files of the block alone: c.txt is 0, so a.txt behind it is 1.
        QTest::newRow("down on a file: after it") << a << c
                                                  << QStringList { "0 IF Option1", "1 " + b, "0 IF Option2",
                                                         "1 " + c, "1 " + a, "1 IF Option3", "2 " + a3 }
                                                  << 1;
        QTest::newRow("down on an IF: its first child")
            << a << "IF Option2"
            << QStringList { "0 IF Option1", "1 " + b, "0 IF Option2", "1 " + a, "1 " + c, "1 IF Option3",
                   "2 " + a3 }
            << 0;
        // The node shown above IF Option1 is a.txt at level 0, so the entry joins the top level as
        // its second file, index 1.
        QTest::newRow("up on an IF below a top-level file: before the IF")
            << a3 << "IF Option1"
            << QStringList { "0 " + a, "0 " + a3, "0 IF Option1", "1 " + b, "0 IF Option2", "1 " + c,
                   "1 IF Option3" }
            << 1;
        // Above IF Option2 stands b.txt at level 1, so the entry goes into Option1 behind b.txt
        // rather than to the top level.
        QTest::newRow("up on an IF below a nested node: end of that level")
            << a3 << "IF Option2"
            << QStringList { "0 " + a, "0 IF Option1", "1 " + b, "1 " + a3, "0 IF Option2", "1 " + c,
                   "1 IF Option3" }
            << 1;
        // b.txt is the last node in Option1, so c.txt goes behind it. In the next row a.txt still
        // has IF nodes after it at its level, and the entry goes before it.
        QTest::newRow("up on the last file of a level: appended")
            << c << b
            << QStringList { "0 " + a, "0 IF Option1", "1 " + b, "1 " + c, "0 IF Option2", "1 IF Option3",
                   "2 " + a3 }
            << 1;
        QTest::newRow("up on a file: before it") << b << a
                                                 << QStringList { "0 " + b, "0 " + a, "0 IF Option1",
                                                        "0 IF Option2", "1 " + c, "1 IF Option3", "2 " + a3 }
                                                 << 0;
    }
    void drop()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(QStringList, shown);
        QFETCH(int, index);
        ComponentFixture fixture;
        TSISInstallBlock &root = fixture.top().InstallBlock;
        TSISFileDescription *edited = EntryNamed(root, entry);
        QVERIFY(edited);
        TPositionTree tree(root, *edited, QString());
        // Both refused drops come before the real one, so the expected tree also shows that they
        // moved nothing.
        QVERIFY(!tree.Drop(tree.EntryNode()));
        QVERIFY(!tree.Drop(nullptr));
        QVERIFY(tree.Drop(NodeNamed(tree, target)));
        QCOMPARE(ShownTree(tree), shown);
        QCOMPARE(tree.EntryIndex(), index);

        // The model follows: the entry sits in the block at the index, the tree built anew
        // shows the same.
        QVERIFY(MoveFileEntry(*edited, tree.EntryBlock(), tree.EntryIndex()));
        QCOMPARE(OwningBlock(*edited), &tree.EntryBlock());
        // The entry is looked up by its address, so the move has to carry the object over and not
        // put a copy in its place.
        QCOMPARE(tree.EntryBlock().Files.IndexOf(edited), index);
        QCOMPARE(ShownTree(TPositionTree(root, *edited, QString())), shown);
    }

    // A new package's tree lists no files; its node starts in the IF of the block handed in, and
    // a package restricted to that branch may only be dropped inside it.
    void packageTree()
    {
        ComponentFixture fixture;
        TSISInstallBlock &root = fixture.top().InstallBlock;
        TSISInstallBlock &option2 = root.Ifs.If(1).InstallBlock;
        TPositionTree tree(root, option2, QStringLiteral("inner.sis"));
        QCOMPARE(
            ShownTree(tree), (QStringList { "0 IF Option1", "0 IF Option2", "1 inner.sis", "1 IF Option3" }));
        QCOMPARE(&tree.EntryBlock(), &option2);
        // InsideHeld asks about the block given at the start, Option2: Option3 lies in it, Option1
        // beside it.
        QVERIFY(!tree.InsideHeld(NodeNamed(tree, QStringLiteral("IF Option1"))));
        QVERIFY(tree.InsideHeld(NodeNamed(tree, QStringLiteral("IF Option3"))));
        QVERIFY(tree.Drop(NodeNamed(tree, QStringLiteral("IF Option3"))));
        QCOMPARE(&tree.EntryBlock(), &option2.Ifs.If(0).InstallBlock);
        QCOMPARE(tree.EntryIndex(), 0);

        // With the root handed in as the block, IF Option1 counts as inside too.
        TPositionTree top(root, root, QStringLiteral("inner.sis"));
        QCOMPARE(ShownTree(top).first(), QStringLiteral("0 inner.sis"));
        QVERIFY(top.InsideHeld(NodeNamed(top, QStringLiteral("IF Option1"))));
    }

    // A new entry of no file list is shown first at the top level under the caption given.
    void looseEntry()
    {
        ComponentFixture fixture;
        TSISFileDescription entry;
        TPositionTree tree(fixture.top().InstallBlock, entry, QStringLiteral("!:\\system\\new.txt"));
        QCOMPARE(ShownTree(tree).first(), QStringLiteral("0 !:\\system\\new.txt"));
        // The node points at the caller's own entry, which therefore has to outlive the tree.
        QCOMPARE(tree.EntryNode()->Entry, &entry);
        QCOMPARE(tree.EntryIndex(), 0);
        QCOMPARE(&tree.EntryBlock(), &fixture.top().InstallBlock);
    }
};

QTEST_GUILESS_MAIN(TestFileEntryPosition)
#include "tst_fileentryposition.moc"
