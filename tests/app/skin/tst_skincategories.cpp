// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skincategories.h"
#include "app/skin/skinresourcekind.h"
#include "base/error.h"
#include "support/corpus.h"
#include "support/testpaths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The shown categories below a node, one a line, indented by level.
QStringList outline(const TSkinCategoryTree &tree, int node, const QString &indent = QString())
{
    // The walk is depth first: a node's line comes before those of its children. Recursion passes
    // only through nodes that ShownChildren returns, so a category left out there takes everything
    // below it out of the outline too.
    QStringList lines;
    for (const int child : tree.ShownChildren(node)) {
        lines.append(indent + tree.Record(child).Name);
        lines += outline(tree, child, indent + QStringLiteral("  "));
    }
    return lines;
}

// Scans the records in index order and returns the first category with exactly this name, hidden
// or not, or -1. Names need not be unique: "Calendar" is listed under both Toolbar Icons and
// Applications, so such a name would give only the one with the lower index.
int categoryNamed(const TSkinCategoryTree &tree, const QString &name)
{
    for (int index = 0; index < tree.Count(); ++index)
        if (tree.Record(index).Kind == TSkinCategoryKind::Category && tree.Record(index).Name == name)
            return index;
    return -1;
}

// The leaves directly under a category, each as { Major, TableMinor, First, Last }; leaves of
// subcategories are not gathered. The node must be a valid index, so a -1 from categoryNamed()
// must not reach this function.
QList<QList<quint32>> leaves(const TSkinCategoryTree &tree, int node)
{
    QList<QList<quint32>> out;
    const TSkinCategoryRecord &category = tree.Record(node);
    // LastChild is inclusive, and a range whose last index lies below its first yields an empty
    // list.
    for (int child = category.FirstChild; child <= category.LastChild; ++child) {
        const TSkinCategoryRecord &leaf = tree.Record(child);
        if (leaf.Kind == TSkinCategoryKind::Leaf)
            out.append({ leaf.Major, leaf.TableMinor, leaf.First, leaf.Last });
    }
    return out;
}

} // namespace

// Checks the two built-in category trees, the parser behind FromText, and the mapping from an
// item's major and minor to its resource kind. The tree tests need no fixture, as they read the
// trees through Resources() and Colours().
class TestSkinCategories : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resourceOutline();
    void hiddenCategories();
    void sampleLeaves();
    void containsCollectsLeavesBelow_data();
    void containsCollectsLeavesBelow();
    void categoryOfPair();
    void colourTree();
    void damagedText_data();
    void damagedText();
    void generatedFilesAreCurrent();
    void resourceKinds_data();
    void resourceKinds();
};

// Pins names, order and nesting of the whole visible resource tree, with two spaces of indent for
// each level. Adding, renaming, moving or hiding a category means changing this list as well.
void TestSkinCategories::resourceOutline()
{
    const QStringList expected = {
        "Background",
        "Areas",
        "  Status Area",
        "  Main Area",
        "  Control Area",
        "Icons",
        "  Folder Icons",
        "  List Icons",
        "    Media Gallery Icons",
        "    Messaging Icons",
        "    Setting Icons",
        "    Voice Command Icons",
        "    Pinboard Icons",
        "    Log and GPRS Icons",
        "    Diagnostic Icons",
        "    Other List Icons",
        "  Note Icons",
        "    Note Icons (Still)",
        "    Note Icons (Animated)",
        "  Toolbar Icons",
        "    Telephone",
        "    Messaging",
        "    Browser",
        "    Camera",
        "    Media Player",
        "    General",
        "    Calendar",
        "    HWR",
        "    Media Gallery",
        "    Image Viewer",
        "  Miscellaneous Icons",
        "    Find Pane Indicators",
        "    Idle Item Indicators",
        "Highlights",
        "  List Highlight",
        "  Grid Highlight",
        "  Input Highlight",
        "Pop-up Windows",
        "  General Window",
        "  Touch Nine piece",
        "  Call Handling Window",
        "  Lower Screen Area",
        "Indicators",
        "  Volume Indicators",
        "  Tabs Indicators",
        "  Signal/Battery Indicators",
        "  Slider Indicators",
        "  Music Player Indicators",
        "  Navigation Indicators",
        "  Wait/Progress Bar Indicators",
        "Scroll Bars and Lines",
        "  Scroll Bars",
        "  Lines",
        "Applications",
        "  Clocks",
        "  Pinboard",
        "  Calendar",
        "  Settings",
        "  Calculator",
        "  Notepad",
        "  Music Player",
        "  Music Player 2",
        "  Music Player 3",
        "  Music Player 4",
        "  Navigation",
        "  Dialer",
        "  Input",
        "  Java",
    };
    QCOMPARE(outline(TSkinCategoryTree::Resources(), 0), expected);
}

void TestSkinCategories::hiddenCategories()
{
    const TSkinCategoryTree &tree = TSkinCategoryTree::Resources();
    QVERIFY(!tree.Shown(0)); // the root has no name
    for (const char *name : { "Call Indicators", "Browser Connecting", "Multimedia", "eSWT Icons" }) {
        const int index = categoryNamed(tree, QString::fromLatin1(name));
        // Above 0 rules out both a missing name (-1) and the root (0), so the next check is about
        // a category that really is in the tree.
        QVERIFY2(index > 0, name);
        QVERIFY2(!tree.Shown(index), name);
    }
    // Leaves have no name and are never shown.
    for (int index = 0; index < tree.Count(); ++index)
        if (tree.Record(index).Kind == TSkinCategoryKind::Leaf)
            QVERIFY(!tree.Shown(index) && tree.Record(index).Name.isEmpty());
}

void TestSkinCategories::sampleLeaves()
{
    const TSkinCategoryTree &tree = TSkinCategoryTree::Resources();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments. 4096 and 4097 are 0x1000 and 0x1001; in this tree First and
    // Last are minors and TableMinor is 0.
    QCOMPARE(leaves(tree, categoryNamed(tree, "Background")),
        (QList<QList<quint32>> { { 0x10005A26, 0, 4096, 4097 } }));
    const QList<QList<quint32>> status = leaves(tree, categoryNamed(tree, "Status Area"));
    QVERIFY(status.size() >= 3);
    // Only the first three leaves are compared, so leaves may be added after them. 4112 is 0x1010,
    // the minor that later tests use as a status background.
    QCOMPARE(status.mid(0, 3),
        (QList<QList<quint32>> {
            { 0x10005A26, 0, 4096, 4096 }, { 0x10005A26, 0, 4097, 4097 }, { 0x10005A26, 0, 4112, 4112 } }));
}

void TestSkinCategories::containsCollectsLeavesBelow_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<bool>("contains");
    // An empty category name stands for the root, node 0.
    QTest::newRow("root holds a status background") << QString() << 0x10005A26u << 0x1010u << true;
    QTest::newRow("areas through status area") << "Areas" << 0x10005A26u << 0x1010u << true;
    // Background's leaf covers 0x1000 to 0x1001, so 0x1002 is the first minor past its end.
    QTest::newRow("background ends before the music player screen")
        << "Background" << 0x10005A26u << 0x1002u << false;
    QTest::newRow("same minor, other major") << "Background" << 0x101F86E3u << 0x1000u << false;
    QTest::newRow("icons through two levels") << "Icons" << 0x100056C6u << 0x00CCu << true; // QgnNoteQuery
    // The same pair is asked of both note categories: it must be found under the animated one and
    // not under its sibling.
    QTest::newRow("still notes leave out animations")
        << "Note Icons (Still)" << 0x100056C6u << 0x08CC013Eu << false;
    QTest::newRow("animated notes") << "Note Icons (Animated)" << 0x100056C6u << 0x08CC013Eu << true;
    QTest::newRow("list frame under highlights") << "Highlights" << 0x10005A26u << 0x1401u << true;
    QTest::newRow("grid frame is not a list highlight")
        << "List Highlight" << 0x10005A26u << 0x1410u << false;
    // Categories that are not shown can still be queried. The pair itself is in the tree, under
    // Background, so the false answer comes from the category and not from an unknown pair.
    QTest::newRow("empty category") << "Call Indicators" << 0x10005A26u << 0x1000u << false;
}

void TestSkinCategories::containsCollectsLeavesBelow()
{
    QFETCH(QString, category);
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(bool, contains);
    const TSkinCategoryTree &tree = TSkinCategoryTree::Resources();
    const int node = category.isEmpty() ? 0 : categoryNamed(tree, category);
    // Stops at a misspelt category name before -1 is passed on as a node.
    QVERIFY(node >= 0);
    QCOMPARE(tree.Contains(node, major, minor), contains);
}

void TestSkinCategories::categoryOfPair()
{
    const TSkinCategoryTree &tree = TSkinCategoryTree::Resources();
    // 0x1000 is a leaf of both Background and Status Area, and the answer has to be Background.
    // 0x1010 in the next check gives Status Area.
    QCOMPARE(tree.CategoryOf(0x10005A26, 0x1000), categoryNamed(tree, "Background"));
    QCOMPARE(tree.CategoryOf(0x10005A26, 0x1010), categoryNamed(tree, "Status Area"));
    // A pair that no leaf covers gives -1, not the root.
    QCOMPARE(tree.CategoryOf(0x12345678, 0x1000), -1);
}

void TestSkinCategories::colourTree()
{
    const TSkinCategoryTree &tree = TSkinCategoryTree::Colours();
    const QStringList shown = outline(tree, 0);
    QCOMPARE(shown.size(), 32); // no Samsung colour table among the platform's items
    QCOMPARE(shown.first(), QStringLiteral("Active Tab Items"));
    QCOMPARE(shown.last(), QStringLiteral("ESeries Other Colours"));
    QVERIFY(categoryNamed(tree, "Samsung Text Colours") > 0);
    // Both ends of the child range count, hence the + 1. The root has 33 children against 32
    // outlined lines, so at least one child is hidden.
    QCOMPARE(tree.Record(0).LastChild - tree.Record(0).FirstChild + 1, 33);
    // Colour leaves use all four fields: TableMinor names the colour table, and First to Last are
    // indices inside it, here just index 7. Contains therefore takes the index as a fourth
    // argument in this tree.
    QCOMPARE(leaves(tree, 1).first(), (QList<quint32> { 0x10005A26, 0x3200, 7, 7 }));
    QVERIFY(tree.Contains(0, 0x10005A26, 0x3200, 7));
    QVERIFY(tree.Contains(1, 0x10005A26, 0x3200, 7));
    QVERIFY(!tree.Contains(1, 0x10005A26, 0x3200, 8));
    QVERIFY(!tree.Contains(1, 0x10005A26, 0x3300, 7)); // same index in another table
}

// Each row breaks one rule of the tab-separated text. A record is its own number, its kind, and
// then first child, last child and name for a category, or the numeric fields for a leaf.
void TestSkinCategories::damagedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // The first record must be numbered 0, so numbers have to match positions.
    QTest::newRow("numbered out of order") << "1\tcategory\t2\t1\t\n";
    QTest::newRow("root is a leaf") << "0\tleaf\t0x1\t0x2\t0x3\n";
    // Record 1 names itself as its only child (1 to 1); a recursive walk over it would never end.
    QTest::newRow("child before its parent") << "0\tcategory\t1\t1\t\n1\tcategory\t1\t1\tLoop\n";
    // The root claims children 1 to 5, but the text ends at record 1.
    QTest::newRow("children past the end") << "0\tcategory\t1\t5\t\n1\tleaf\t0x1\t0x2\t0x3\n";
    QTest::newRow("unknown kind") << "0\tcategory\t1\t1\t\n1\tnode\t0x1\t0x2\t0x3\n";
    QTest::newRow("not a number") << "0\tcategory\t1\t1\t\n1\tleaf\t0x1\tzz\t0x3\n";
    // With TLeaves::Resources a leaf has three values after its kind; this one has two.
    QTest::newRow("leaf short of a field") << "0\tcategory\t1\t1\t\n1\tleaf\t0x1\t0x2\n";
}

void TestSkinCategories::damagedText()
{
    QFETCH(QString, text);
    // The test passes only if parsing throws QuillboxError; returning a tree or throwing an
    // unrelated type fails it.
    QVERIFY_THROWS_EXCEPTION(
        QuillboxError, TSkinCategoryTree::FromText(text, TSkinCategoryTree::TLeaves::Resources));
}

// The compiled trees are the generator's output over the platform's list, not edited copies.
void TestSkinCategories::generatedFilesAreCurrent()
{
    REQUIRE_SHARED("data");
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    // The generator writes into a temporary directory, which is removed at the end of the test, so
    // the committed files are only read.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess generator;
    generator.start(python,
        { SourceDir() + "/data/skincategories/generate.py", SharedPath("data/skin-item-ids.tsv"),
            out.path() });
    // False when python3 could not be started or has not finished within 60 seconds; the exit code
    // is looked at only after that.
    QVERIFY(generator.waitForFinished(60000));
    QCOMPARE(generator.exitCode(), 0);
    for (const char *name : { "resources.txt", "colours.txt" }) {
        QFile committed(SourceDir() + "/data/skincategories/" + name);
        QFile fresh(out.filePath(QString::fromLatin1(name)));
        QVERIFY(committed.open(QIODevice::ReadOnly) && fresh.open(QIODevice::ReadOnly));
        // Compares raw bytes, so a difference in line endings alone fails too. The message names
        // the file that differs.
        QVERIFY2(committed.readAll() == fresh.readAll(), name);
    }
}

void TestSkinCategories::resourceKinds_data()
{
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<int>("kind");
    // Kinds travel through the data table as int, and resourceKinds() casts the function's result
    // the same way.
    const int bitmap = int(TSkinResourceKind::Bitmap);
    const int animation = int(TSkinResourceKind::Animation);
    const int scalable = int(TSkinResourceKind::Scalable);
    // Both ends of the range belong to it: 0x08CC0134 and 0x08CC014E are animations, while
    // 0x08CC014F falls back to bitmap.
    QTest::newRow("animation range start") << 0x100056C6u << 0x08CC0134u << animation;
    QTest::newRow("animation range end") << 0x100056C6u << 0x08CC014Eu << animation;
    QTest::newRow("past the animation range") << 0x100056C6u << 0x08CC014Fu << bitmap;
    QTest::newRow("single animation") << 0x101F86E3u << 0x5C512128u << animation;
    QTest::newRow("alarm animation") << 0x10005A26u << 0x8000u << animation;
    QTest::newRow("screen background") << 0x10005A26u << 0x1000u << scalable;
    QTest::newRow("stacon end") << 0x10005A26u << 0x1037u << scalable;
    // 0x110B is the last scalable minor here, and 0x110C in the next row is already a bitmap.
    QTest::newRow("main area end") << 0x10005A26u << 0x110Bu << scalable;
    QTest::newRow("past main area") << 0x10005A26u << 0x110Cu << bitmap;
    QTest::newRow("navi pane wipe") << 0x100056C6u << 0x0170u << scalable;
    // Minor 0x1000 is scalable under 0x10005A26 but a bitmap here, so the major has to take part
    // in the decision. The next row shows that this major has scalable items too.
    QTest::newRow("scalable minor under another major") << 0x101F86E3u << 0x1000u << bitmap;
    QTest::newRow("icon") << 0x101F86E3u << 0x161Au << scalable;
}

void TestSkinCategories::resourceKinds()
{
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(int, kind);
    QCOMPARE(int(SkinResourceKind(major, minor)), kind);
}

CORPUS_TEST_GUILESS_MAIN(TestSkinCategories)
#include "tst_skincategories.moc"
