// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The colour group dialog's groups and rows, adding them, and the component colours that follow
// every changed colour, on small skins and databases built in memory; and the platform's colour
// tables as the shipped skin items database carries them.

#include "app/skin/skincategories.h"
#include "app/skin/skincolorgroups.h"
#include "app/skin/skincolorlist.h"
#include "app/skin/skincolorsync.h"
#include "formats/aknskindesc.h"
#include "formats/skinitems.h"
#include "formats/tst_skinfixture.h"
#include "support/skinitemsbuilder.h"

#include <QtTest>

using namespace skinfixture;

namespace {

// In the skins and databases built here, a table or colour group is found by this major ID
// together with one of the minor IDs below. The component colours' minor ID, 0x3000, is written
// out where it is needed.
constexpr quint32 kMajor = 0x10005A26;
// These minor IDs also feed the expected values, since colourRecords makes each default from group
// plus index. Text colour 5 defaults to 0x3305 and icon colour 1 to 0x3201, so changing a constant
// means changing the literals in the data rows.
constexpr quint32 kText = 0x3300;
constexpr quint32 kLine = 0x3400;
constexpr quint32 kIcon = 0x3200;
constexpr quint32 kOther = 0x3500;

// A colour of index i in the database: IDs and defaults derived from the group and index.
QByteArray colourRecord(quint32 minor, const QString &id, quint32 colour)
{
    // The ID and the description differ on purpose: component colours are matched to other colours
    // by ID, while rows and name filters show the description, such as "G3300C2 colour".
    return skinbuild::record(minor, id, id + QStringLiteral(" colour"), {}, colour);
}

// Takes the indices as a list, not a count, so that a group can have a gap. The group is written
// in hex and the index in decimal: group 0x3300 with index 2 gives the ID G3300C2 and the default
// 0x3302.
QByteArray colourRecords(quint32 group, const QList<quint32> &minors)
{
    QByteArray records;
    for (quint32 minor : minors)
        records += colourRecord(minor, QStringLiteral("G%1C%2").arg(group, 0, 16).arg(minor), group + minor);
    return records;
}

// Groups: text colours 0-7, line colours 0-1, icon colours 0, 1, 3 (a gap), others without items,
// and the component colours, whose IDs repeat those of text colours 2 and 6 (6 twice).
std::unique_ptr<TSkinItemsDatabase> database()
{
    // Component 0 repeats text colour 6 and component 1 text colour 2. Component 2 has an empty
    // ID, and component 3 repeats text colour 6 once more, to show that only the first match
    // follows. Their defaults 1 to 4 are small enough to stand out from values copied from a text
    // colour.
    const QByteArray components = colourRecord(0, QStringLiteral("G3300C6"), 0x000001)
        + colourRecord(1, QStringLiteral("G3300C2"), 0x000002) + colourRecord(2, QStringLiteral(""), 0x000003)
        + colourRecord(3, QStringLiteral("G3300C6"), 0x000004);
    const QByteArray colours
        = skinbuild::colourGroup(kMajor, 0x3000, components, QStringLiteral("Components"))
        + skinbuild::colourGroup(kMajor, kText, colourRecords(kText, { 0, 1, 2, 3, 4, 5, 6, 7 }), "Texts")
        + skinbuild::colourGroup(kMajor, kLine, colourRecords(kLine, { 0, 1 }), "Lines")
        + skinbuild::colourGroup(kMajor, kIcon, colourRecords(kIcon, { 0, 1, 3 }), "Icons")
        + skinbuild::colourGroup(kMajor, kOther, {}, "Others");
    // The database is held by pointer and handed to the caller. Tests keep it in a local declared
    // before the groups that refer to it, so it is destroyed after them.
    auto db = std::make_unique<TSkinItemsDatabase>();
    db->LoadFromBytes(skinbuild::database({}, colours));
    return db;
}

// The database the build lays beside the program.
std::unique_ptr<TSkinItemsDatabase> shippedDatabase()
{
    // The environment variable wins when it is set; otherwise the program folder is taken to be
    // two levels above the folder of the test executable.
    const QString programDir = qEnvironmentVariable(
        "QUILLBOX_PROGRAM_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    auto db = std::make_unique<TSkinItemsDatabase>();
    db->LoadFromFile(programDir + QStringLiteral("/Depot/skinitems.dat"));
    return db;
}

std::unique_ptr<TAknSkinDesc> loadSkin(const QList<QByteArray> &elements)
{
    return loadedSkin(skin(list(elements)));
}

// Reads a table back as numbers in the form the fixtures write, with red in the lowest byte:
// qRgb(0x11, 0x22, 0x33) comes back as 0x332211. Expected values are therefore in reverse order to
// #RRGGBB text. A missing table gives an empty list, just as a table without colours would.
QList<quint32> tableValues(TSkinElements &elements, quint32 minor)
{
    QList<quint32> values;
    if (const TColorTableItem *table = elements.FindColorTable({ kMajor, minor }))
        for (const TSkinColor &colour : table->Colors()) {
            const QRgb rgb = colour.Rgb();
            values.append(quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16);
        }
    return values;
}

// Searches the groups on offer, not the database, so a group with nothing to add gives -1 even
// though the database has it. Callers need a skin that leaves the group incomplete.
int groupIndex(const TSkinColorGroups &groups, const QString &description)
{
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.Group(i).Group->Description == description)
            return i;
    return -1;
}

} // namespace

// Qt Test calls the slots in the order they are declared, and a slot ending in _data supplies the
// rows for the test of the same name. Each test loads its own skin and database, so no state
// passes from one to the next or from row to row.
class TestSkinColors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersMissingColours_data();
    void offersMissingColours();
    void addsCheckedGroups_data();
    void addsCheckedGroups();
    void failedGroupLeavesOthers();
    void componentColoursFollow_data();
    void componentColoursFollow();
    void colourRows_data();
    void colourRows();
    void changeAndClear();
    void shippedColours_data();
    void shippedColours();
    void shippedGroupsOffered();
    void shippedComponentColoursFollow_data();
    void shippedComponentColoursFollow();
};

void TestSkinColors::offersMissingColours_data()
{
    // The tables the skin already holds; what is offered is whatever the database has beyond them.
    QTest::addColumn<QList<QByteArray>>("tables");
    // One string per offered group, in the order of the groups: the description, then
    // index=default for each row. "Texts:5=003305" means that text colour 5 is missing and would
    // be added with the value 0x003305.
    QTest::addColumn<QStringList>("offered");

    // Complete lines and the components are never offered, nor a group with nothing to add.
    QTest::newRow("texts held up to index 4, icons stop at their gap") << QList<QByteArray> {
        colorTable(kMajor, kText, { 1, 2, 3, 4, 5 }), colorTable(kMajor, kLine, { 1, 2 })
    } << QStringList { "Texts:5=003305 6=003306 7=003307", "Icons:0=003200 1=003201" };
    // The skin holds icon colours 0 and 1, so the next index is 2, which the database lacks. Icon
    // colour 3 cannot be appended without filling that gap, so the whole group drops out. The text
    // and line tables are missing altogether and are offered from index 0.
    QTest::newRow("the gap right after the icons held")
        << QList<QByteArray> { colorTable(kMajor, kIcon, { 1, 2 }) }
        << QStringList { "Texts:0=003300 1=003301 2=003302 3=003303 4=003304 5=003305 6=003306 7=003307",
               "Lines:0=003400 1=003401" };
}

void TestSkinColors::offersMissingColours()
{
    QFETCH(QList<QByteArray>, tables);
    QFETCH(QStringList, offered);
    const auto db = database();
    const auto desc = loadSkin(tables);
    TSkinColorGroups groups(desc->Elements().ColorTables(), *db);
    QStringList shown;
    for (int i = 0; i < groups.Count(); ++i) {
        QStringList rows;
        // The value is printed as the number the table stores, not as #RRGGBB, which is why the
        // default 0x3305 reads 003305.
        for (const TColorGroupRow &row : groups.Group(i).Rows)
            rows << QStringLiteral("%1=%2").arg(row.Item->MinorID).arg(ColorValueText(row.Value));
        shown << groups.Group(i).Group->Description + u':' + rows.join(u' ');
        // Groups start unchecked, so applying the dialog untouched adds nothing.
        QVERIFY(!groups.Group(i).Checked);
    }
    QCOMPARE(shown, offered);
}

void TestSkinColors::addsCheckedGroups_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("action"); // check, change, clear-after-change, none
    // The result expected from Apply: whether anything was added. False is no error here, as the
    // test wants an empty error text for every row.
    QTest::addColumn<bool>("added");
    QTest::addColumn<QList<quint32>>("table");

    QTest::newRow("checked defaults append")
        << "Texts"
        << "check" << true << QList<quint32> { 1, 2, 3, 4, 5, 0x3305, 0x3306, 0x3307 };
    // The skin holds text colours 0 to 4, so the offered rows are colours 5, 6 and 7. Row 1 is
    // colour 6, and its new value lands at table index 6.
    QTest::newRow("changed value replaces the default")
        << "Texts"
        << "change" << true << QList<quint32> { 1, 2, 3, 4, 5, 0x3305, 0xABCDEF, 0x3307 };
    // The change had checked the group, and clearing the value does not uncheck it: all three
    // colours are still added, now with colour 6 at its default.
    QTest::newRow("cleared value is the default again")
        << "Texts"
        << "clear" << true << QList<quint32> { 1, 2, 3, 4, 5, 0x3305, 0x3306, 0x3307 };
    QTest::newRow("unchecked adds nothing") << "Texts"
                                            << "none" << false << QList<quint32> { 1, 2, 3, 4, 5 };
    // The skin has no icon table, so one is made. It gets colours 0 and 1 only, as the gap at 2
    // keeps colour 3 out.
    QTest::newRow("new table") << "Icons"
                               << "check" << true << QList<quint32> { 0x3200, 0x3201 };
}

void TestSkinColors::addsCheckedGroups()
{
    QFETCH(QString, group);
    QFETCH(QString, action);
    QFETCH(bool, added);
    QFETCH(QList<quint32>, table);

    const auto db = database();
    // The image and the string put elements on both sides of the text table, so the position check
    // at the end covers neighbours as well as the table that grows.
    const auto desc = loadSkin({ image(kMajor, 0x1000, 0x4000, 0x4001),
        colorTable(kMajor, kText, { 1, 2, 3, 4, 5 }), string(kMajor, 0x5000, QStringLiteral("after")) });
    TSkinElements &elements = desc->Elements();
    TSkinColorGroups groups(elements.ColorTables(), *db);
    const int index = groupIndex(groups, group);
    QVERIFY(index >= 0);
    if (action == QLatin1String("check"))
        groups.SetChecked(index, true);
    // "clear" goes through the change first, so that there is a changed value to take back.
    if (action == QLatin1String("change") || action == QLatin1String("clear")) {
        groups.Change(index, 1, 0xABCDEF);
        // Changing a value checks the group by itself; SetChecked is not called on this path.
        QVERIFY(groups.Group(index).Checked);
        if (action == QLatin1String("clear"))
            groups.Clear(index, 1);
    }
    // Taken before Apply, so that looking up the table afterwards does not depend on what Apply
    // leaves in the list of groups.
    const quint32 minor = groups.Group(index).Group->ColorGroupMinorID;
    QString error;
    QCOMPARE(groups.Apply(&error), added);
    QCOMPARE(error, QString());
    QCOMPARE(tableValues(elements, minor), table);
    verifyPositions(elements);
}

// A table that has no room left fails its group; the groups after it are still added.
void TestSkinColors::failedGroupLeavesOthers()
{
    const auto db = database();
    const auto desc = loadSkin({ colorTable(kMajor, kText, { 1, 2, 3, 4, 5 }) });
    TSkinElements &elements = desc->Elements();
    // The groups must be built while the table still has five colours. Built after the 250 are
    // added, they would find nothing missing from the texts, and no group would be left to fail.
    TSkinColorGroups groups(elements.ColorTables(), *db);
    // 5 + 250 makes 255 entries, the size the table still has at the end, so the three offered
    // text colours no longer fit.
    elements.AddColours({ kMajor, kText }, QList<QRgb>(250, qRgb(1, 2, 3)));
    groups.SetChecked(groupIndex(groups, "Texts"), true);
    groups.SetChecked(groupIndex(groups, "Icons"), true);
    QString error;
    // Apply returns true because the icons were added, and still reports the error of the text
    // group. The return value alone does not tell whether every checked group succeeded.
    QVERIFY(groups.Apply(&error));
    QCOMPARE(error, QStringLiteral("The skin item cannot hold more entries"));
    QCOMPARE(tableValues(elements, kText).size(), 255);
    QCOMPARE(tableValues(elements, kIcon), QList<quint32>({ 0x3200, 0x3201 }));
    verifyPositions(elements);
}

void TestSkinColors::componentColoursFollow_data()
{
    QTest::addColumn<QList<QByteArray>>("elements");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QList<quint32>>("components");

    // Text colours 2 and 6 are the ones whose IDs the component colours repeat, so only they get
    // values of their own.
    const QByteArray texts = colorTable(kMajor, kText, { 0, 0, 0x000AAA, 0, 0, 0, 0x000BBB });
    // The new table starts from the defaults 1, 2, 3, 4. Text colour 6 then replaces component 0
    // and text colour 2 component 1. Component 3 has the ID of text colour 6 too but keeps its
    // default, because the first match has taken the change.
    QTest::newRow("missing table made from defaults")
        << QList<QByteArray> { texts } << true << QList<quint32> { 0x000BBB, 0x000AAA, 3, 4 };
    // The table has five entries although the database knows four component colours; the entries
    // that no changed colour reaches keep their 7.
    QTest::newRow("existing table, first match only")
        << QList<QByteArray> { texts, colorTable(kMajor, 0x3000, { 7, 7, 7, 7, 7 }) } << true
        << QList<quint32> { 0x000BBB, 0x000AAA, 7, 7, 7 };
    // Without a database there are no IDs to match by, so even an existing component table stays
    // as it was.
    QTest::newRow("no database, nothing") << QList<QByteArray> { texts, colorTable(kMajor, 0x3000, { 7, 7 }) }
                                          << false << QList<quint32> { 7, 7 };
    // The Others group has no items in the database, so its colour has no ID that a component
    // colour could repeat.
    QTest::newRow("colours without ids leave it") << QList<QByteArray> {
        colorTable(kMajor, kOther, { 0x000CCC }), colorTable(kMajor, 0x3000, { 7, 7, 7 })
    } << true << QList<quint32> { 7, 7, 7 };
}

void TestSkinColors::componentColoursFollow()
{
    QFETCH(QList<QByteArray>, elements);
    QFETCH(bool, withDatabase);
    QFETCH(QList<quint32>, components);

    const auto db = database();
    const auto desc = loadSkin(elements);
    TSkinElements &skinElements = desc->Elements();
    // Every colour outside the component table counts as changed. The list is complete before the
    // sync starts, because the sync may add a component table to the collection being walked here.
    QList<TSkinColorRef> changed;
    for (int i = 0; i < skinElements.ColorTables().Count(); ++i)
        if (skinElements.ColorTables().Item(i)->ID() != kComponentColorTable)
            changed += AllColorsOf(*skinElements.ColorTables().Item(i));
    SyncComponentColors(skinElements, withDatabase ? db.get() : nullptr, changed);
    QCOMPARE(tableValues(skinElements, 0x3000), components);
    verifyPositions(skinElements);
}

void TestSkinColors::colourRows_data()
{
    QTest::addColumn<bool>("components");
    QTest::addColumn<QString>("category"); // "" for every colour
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");

    // Each row reads table/index, name, colour and whether it can be changed, in the order of the
    // skin's tables. The colour is #RRGGBB, so the stored value 1 shows as #010000. The last row
    // has no item in the database, hence the empty name and the two spaces.
    const QStringList all { "3300/0 G3300C0 colour #010000 yes", "3300/1 G3300C1 colour #020000 yes",
        "3300/2 G3300C2 colour #030000 yes", "3200/0 G3200C0 colour #040000 yes",
        "3200/1 G3200C1 colour #050000 yes", "3500/0  #070000 yes" };
    QTest::newRow("without component colours") << false << ""
                                               << "" << all;
    // The component colour is listed on request but marked as not changeable, since it follows the
    // colour it repeats.
    QTest::newRow("with component colours")
        << true << ""
        << "" << (all + QStringList { "3000/0 G3300C6 colour #060000 no" });
    // Of all the rows, components included, the category lets through text colour 2 alone.
    QTest::newRow("category") << true << "Active Tab Items"
                              << "" << QStringList { all.at(2) };
    // The filter ignores case and matches the beginning of any word in the name: "COL" finds
    // "colour". The nameless row 3500/0 drops out.
    QTest::newRow("name filter, second word") << false << ""
                                              << "COL" << all.mid(0, 5);
    QTest::newRow("name filter, first word") << false << ""
                                             << "g32" << all.mid(3, 2);
    // "olour" occurs inside every name but begins no word, so nothing is shown.
    QTest::newRow("name filter, no word begins") << false << ""
                                                 << "olour" << QStringList {};
}

void TestSkinColors::colourRows()
{
    QFETCH(bool, components);
    QFETCH(QString, category);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);

    const auto db = database();
    const auto desc = loadSkin({ colorTable(kMajor, kText, { 1, 2, 3 }), colorTable(kMajor, kIcon, { 4, 5 }),
        colorTable(kMajor, kOther, { 7 }), colorTable(kMajor, 0x3000, { 6 }) });
    const TSkinCategoryTree &tree = TSkinCategoryTree::Colours();
    // -1 stands for every colour. The loop does not run for an empty category, and the check after
    // it catches a name that the tree does not have.
    int node = -1;
    for (int i = 0; i < tree.Count() && !category.isEmpty(); ++i)
        if (tree.Record(i).Name == category)
            node = i;
    QVERIFY(category.isEmpty() || node >= 0);
    QStringList shown;
    for (const TSkinColorRow &row : SkinColorRows(desc->Elements(), db.get(), components))
        if (SkinColorRowShown(row, tree, node, filter))
            shown << QStringLiteral("%1/%2 %3 %4 %5")
                         .arg(row.Table.Minor, 0, 16)
                         .arg(row.Index)
                         .arg(row.Name, SkinColorHexText(row.Colour), row.Changeable ? "yes" : "no");
    QCOMPARE(shown, rows);
}

// A change reaches the component colour with the same ID; the component colours themselves, an
// unchanged colour and a row without a database item are handled as such.
void TestSkinColors::changeAndClear()
{
    const auto db = database();
    const auto desc = loadSkin({ colorTable(kMajor, kText, { 1, 2, 3, 4, 5, 6, 7 }),
        colorTable(kMajor, kOther, { 8 }), colorTable(kMajor, 0x3000, { 9 }) });
    TSkinElements &elements = desc->Elements();
    // The rows are taken once: 0 to 6 are the text colours, 7 the colour without a database item
    // and 8 the component colour. They are not refreshed after a change.
    const QList<TSkinColorRow> rows = SkinColorRows(elements, db.get(), true);
    QCOMPARE(rows.size(), 9);
    const TSkinColorRow &text6 = rows.at(6);
    QVERIFY(ChangeSkinColor(elements, db.get(), text6, qRgb(0x11, 0x22, 0x33)));
    QCOMPARE(tableValues(elements, kText).at(6), 0x332211u);
    // Text colour 6 shares its ID with component 0, so the single component entry changes from 9
    // to the new colour in the same call.
    QCOMPARE(tableValues(elements, 0x3000), QList<quint32>({ 0x332211 }));
    // Setting the same colour again reports no change, although text6 was read before the first
    // change: the comparison is with what the skin holds now, not with the row.
    QVERIFY(!ChangeSkinColor(elements, db.get(), text6, qRgb(0x11, 0x22, 0x33)));
    // A component colour cannot be set directly, and the refused call leaves its table alone, as
    // the next line shows.
    QVERIFY(!ChangeSkinColor(elements, db.get(), rows.at(8), qRgb(0, 0, 0)));
    QCOMPARE(tableValues(elements, 0x3000), QList<quint32>({ 0x332211 }));

    // Going back to the default is an ordinary change to the database's colour, so the component
    // colour follows it as well: both end at 0x3306.
    QVERIFY(ChangeSkinColor(elements, db.get(), text6, SkinColorDefault(db.get(), text6)));
    QCOMPARE(tableValues(elements, kText).at(6), 0x3306u);
    QCOMPARE(tableValues(elements, 0x3000), QList<quint32>({ 0x3306 }));
    // Black is the answer both for a colour the database does not list and when there is no
    // database.
    QCOMPARE(SkinColorDefault(db.get(), rows.at(7)), qRgb(0, 0, 0));
    QCOMPARE(SkinColorDefault(nullptr, text6), qRgb(0, 0, 0));
    verifyPositions(elements);
}

void TestSkinColors::shippedColours_data()
{
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("defaultColour");

    // The e-mail and calendar colours have a major ID of their own, and their index 0 stands for
    // another colour than index 0 of the Avkon palette: black here, white there.
    const quint32 fs = 0x200100FC;
    QTest::newRow("area and item") << kMajor << kText << 0 << "Status area: title text"
                                   << "#000000";
    QTest::newRow("Avkon index 0 is white") << kMajor << kText << 1 << "Navi pane: navi pane texts"
                                            << "#FFFFFF";
    QTest::newRow("Avkon index 221") << kMajor << kLine << 1 << "Calendar day/week/month view: lines"
                                     << "#3300FF";
    QTest::newRow("RGB()") << kMajor << kOther << 7 << "Music player mainpane: spectrum bar gradient bottom"
                           << "#0046B7";
    QTest::newRow("area only") << kMajor << kText << 36 << "Stacon area title text"
                               << "#FFFFFF";
    // Names made from the group count from one while indices count from zero, so index 11 is "Icon
    // colour 12".
    QTest::newRow("nothing said: the group and number") << kMajor << kIcon << 11 << "Icon colour 12"
                                                        << "#000000";
    QTest::newRow("parent colours") << kMajor << 0x3700u << 28 << "Parent colour 29"
                                    << "#000000";
    QTest::newRow("e-mail and calendar #0 is black")
        << fs << 0x1000u << 0 << "Unfocused notifier: text on unfocused notifier"
        << "#000000";
    QTest::newRow("e-mail and calendar hex")
        << fs << 0x1200u << 20 << "Calendar scheduling view: Non-working hours of the scheduling box"
        << "#FFFF00";
    // The name in brackets is that of the colour repeated, here text colour 0 from the first row,
    // and the default is the same as well.
    QTest::newRow("component repeating a colour")
        << kMajor << 0x3000u << 10 << "Component colour 11 (Status area: title text)"
        << "#000000";
    QTest::newRow("component repeating a calendar colour")
        << kMajor << 0x3000u << 16 << "Component colour 17 (Calendar month view: passive month day numbers)"
        << "#3300FF";
}

// Names "Area: item" from the platform's comments, defaults as its palette gives them.
void TestSkinColors::shippedColours()
{
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, defaultColour);
    const auto db = shippedDatabase();
    const TSkinColorItem *item = db->FindColorItem(major, minor, quint32(index));
    QVERIFY(item);
    QCOMPARE(item->Description, name);
    // The row carries an empty name and the colour 0, so a default such as #FFFFFF can only come
    // from looking up its table and index in the database.
    QCOMPARE(SkinColorHexText(SkinColorDefault(db.get(), { { major, minor }, index, {}, 0, true })),
        defaultColour);
}

// A skin with 73 text colours (as the platform's haze theme) is offered the rest of every table,
// with the platform's defaults; neither the component colours nor a table without colours.
void TestSkinColors::shippedGroupsOffered()
{
    const auto db = shippedDatabase();
    // Twelve groups in all, of which ten are offered below: the component colours and the group
    // without colours are left out.
    QCOMPARE(db->ColorGroupCount(), 12);
    const auto desc = loadSkin({ colorTable(kMajor, kText, QList<quint32>(73, 0)) });
    TSkinColorGroups groups(desc->Elements().ColorTables(), *db);
    QStringList offered;
    for (int i = 0; i < groups.Count(); ++i)
        offered << QStringLiteral("%1 %2")
                       .arg(groups.Group(i).Group->Description)
                       .arg(groups.Group(i).Rows.size());
    QCOMPARE(offered,
        QStringList({ "Icon colours 33", "Text colours 10", "Line colours 15", "Other colours 22",
            "Highlight colours 3", "Parent colours 29", "E-mail and calendar text colours 31",
            "E-mail and calendar line colours 7", "E-mail and calendar other colours 24",
            "E-mail and calendar highlight colours 8" }));
    // Group 1 is the text colours. With 73 held, indices 0 to 72, the first one offered is index
    // 73.
    const TColorGroupRow &first = groups.Group(1).Rows.first();
    QCOMPARE(first.Item->Description, QStringLiteral("AKAASH Main area Visited web link text"));
    QCOMPARE(first.Item->MinorID, 73u);
    QCOMPARE(ColorValueText(first.Value), QStringLiteral("610059")); // 590061 as the skin stores it
}

void TestSkinColors::shippedComponentColoursFollow_data()
{
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<int>("index");
    // The index in the component table that must take the new colour.
    QTest::addColumn<int>("component"); // -1: none follows

    QTest::newRow("status indicators") << kIcon << 0 << 0;
    QTest::newRow("title text") << kText << 0 << 10;
    QTest::newRow("calendar event overlap") << kOther << 3 << 23;
    QTest::newRow("cut, copy and paste highlight") << 0x3600u << 1 << 17;
    QTest::newRow("navi pane icons: several alike, none known") << kIcon << 3 << -1;
}

// A change in a table reaches the component colour that repeats it, in a skin with its component
// table and in one without, which gets the table made from the defaults.
void TestSkinColors::shippedComponentColoursFollow()
{
    QFETCH(quint32, minor);
    QFETCH(int, index);
    QFETCH(int, component);
    const auto db = shippedDatabase();
    for (const bool withComponents : { true, false }) {
        QList<QByteArray> tables;
        // Forty equal colours per table cover every index in the data rows, and one common value
        // makes any unintended change show up.
        for (const quint32 table : { kIcon, kText, kOther, 0x3600u })
            tables << colorTable(kMajor, table, QList<quint32>(40, 0x0A0B0C));
        if (withComponents)
            tables << colorTable(kMajor, 0x3000, QList<quint32>(25, 0x0A0B0C));
        const auto desc = loadSkin(tables);
        TSkinElements &elements = desc->Elements();
        const TSkinColorRow row { { kMajor, minor }, index, {}, 0, true };
        QVERIFY(ChangeSkinColor(elements, db.get(), row, qRgb(0x12, 0x34, 0x56)));
        QList<quint32> expected(25, 0x0A0B0C);
        // Without a component table the expected list is the 25 defaults. That holds for the row
        // where no component follows, too: the table is made even then, with nothing replaced in
        // it.
        if (!withComponents) {
            for (int i = 0; i < 25; ++i)
                expected[i] = db->FindColorItem(kMajor, 0x3000, quint32(i))->DefaultColor;
        }
        if (component >= 0)
            expected[component] = 0x563412;
        QCOMPARE(tableValues(elements, 0x3000), expected);
        verifyPositions(elements);
    }
}

// The guiless main creates a QCoreApplication, which applicationDirPath needs when the shipped
// database is looked up. The moc file is included below because the Q_OBJECT class is declared in
// a source file, not a header.
QTEST_GUILESS_MAIN(TestSkinColors)
#include "tst_skincolors.moc"
