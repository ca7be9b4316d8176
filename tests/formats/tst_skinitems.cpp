// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The skin items database: the file layout, its seeded groups, lookups, damaged files, and the
// database the build ships beside the program.

#include "base/error.h"
#include "base/stream.h"
#include "formats/skinitems.h"
#include "support/skinitemsbuilder.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

using namespace skinbuild;

// Turns the outcome of one load into a string: the error's message, or an empty string when
// nothing was thrown. Only QuillboxError is caught, so any other exception escapes and fails the
// test. Each call uses a new database, so no state passes from one input to the next.
QString loadError(const QByteArray &bytes)
{
    TSkinItemsDatabase db;
    try {
        db.LoadFromBytes(bytes);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestSkinItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seededGroups();
    void readsGroupsAndLookups();
    void skipsOtherTaggedRecords();
    void endsAfterItemSection();
    void damagedFiles_data();
    void damagedFiles();
    void shippedDatabase();
    void randomDamageFailsCleanly();
};

void TestSkinItems::seededGroups()
{
    // The order matters as well as the values: the loop below expects each major at its own index.
    const QList<quint32> majors = { 0x10005A26, 0x100056C6, 0x101F84B6, 0x101F84B7, 0x101F84B8, 0x101F86E3,
        0x101F8553, 0x10005901, 0x1000590B };
    TSkinItemsDatabase db;
    // 16 is the largest size that still counts as empty. The filler is no real header, so the
    // length has to be checked before the content.
    db.LoadFromBytes(QByteArray(16, 'x')); // 16 bytes or fewer: nothing loaded, no error
    QCOMPARE(db.GroupCount(), 9);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(db.Group(i)->MajorID, majors[i]);
        QCOMPARE(db.Group(i)->Count(), 0);
    }
    QCOMPARE(db.ColorGroupCount(), 0);
}

void TestSkinItems::readsGroupsAndLookups()
{
    QByteArray items
        = group(0x10005A26, record(0x1000, QStringLiteral("QsnBgScreen"), QStringLiteral("Screen")))
        + group(0x100056C6, {})
        + group(0x101F84B6, record(0x10005901, QStringLiteral("Cale"), QStringLiteral("Calendar")));
    // The file's groups take the seeded places in order, whatever their majors; more are appended.
    items += group(0x30000000, {});
    // These five fill places 4 to 8, after the three groups above and 0x30000000 at place 3. The
    // group added next is therefore the tenth, at index 9.
    for (quint32 major : { 0x101F84B8, 0x101F86E3, 0x101F8553, 0x10005901, 0x1000590B })
        items += group(major, {});
    items += group(0x20000000, record(1, QStringLiteral("Extra"), QStringLiteral("Extra group")));
    const QByteArray colours = colourGroup(
        0x10005A26, 0x3300, record(0, QStringLiteral("CG1"), QStringLiteral("Main text"), {}, 0x00FF0000));
    TSkinItemsDatabase db;
    db.LoadFromBytes(database(items, colours));
    QCOMPARE(db.Version(), 3u);
    QCOMPARE(db.GroupCount(), 10);
    // Place 3 was seeded with 0x101F84B7; the file's major has replaced it.
    QCOMPARE(db.Group(3)->MajorID, 0x30000000u);
    QCOMPARE(db.Group(9)->MajorID, 0x20000000u);
    QCOMPARE(db.FindItem(0x10005A26, 0x1000)->Description, QStringLiteral("Screen"));
    QCOMPARE(db.FindItem(0x10005A26, 0x1000)->MajorID(), 0x10005A26u);
    QCOMPARE(db.Applications()->FindByMinor(0x10005901)->Description, QStringLiteral("Calendar"));
    QVERIFY(!db.FindByMinor(TSkinItemsDatabase::kApplicationGroup, 0x10005902)); // the page shows the UID
    // Finds an item in the appended group, so the lookup has to reach past the nine seeded places.
    QCOMPARE(db.FindItem(0x20000000, 1)->ID, QStringLiteral("Extra"));
    QVERIFY(!db.FindItem(0x10005A26, 0x1001));
    QCOMPARE(db.ColorGroupCount(), 1);
    QCOMPARE(db.ColorGroup(0)->Description, QStringLiteral("Text colours"));
    const TSkinColorItem *colour = db.FindColorItem(0x10005A26, 0x3300, 0);
    QVERIFY(colour);
    QCOMPARE(colour->Description, QStringLiteral("Main text"));
    QCOMPARE(colour->DefaultColor, 0x00FF0000u);
    // A colour group is identified by major and minor together: the major matches here, but 0x3400
    // does not, so nothing is found.
    QVERIFY(!db.FindColorItem(0x10005A26, 0x3400, 0));
}

void TestSkinItems::skipsOtherTaggedRecords()
{
    // The extra record has a tag of no special meaning and an odd length of 3 bytes. The reader
    // must step over it by its stated length and still deliver the item.
    const QByteArray items = group(0x10005A26,
        record(0x1000, QStringLiteral("QsnBgScreen"), QStringLiteral("Screen"), tagged(0x1234, "abc")));
    TSkinItemsDatabase db;
    db.LoadFromBytes(database(items));
    QCOMPARE(db.FindItem(0x10005A26, 0x1000)->ID, QStringLiteral("QsnBgScreen"));
}

void TestSkinItems::endsAfterItemSection()
{
    TSkinItemsDatabase db;
    QByteArray bytes = database(group(0x10005A26, record(1, QStringLiteral("A"), QStringLiteral("B"))));
    bytes += QByteArray(7, 0); // fewer than 8 bytes after the items end the file
    db.LoadFromBytes(bytes);
    QCOMPARE(db.Group(0)->Count(), 1);
    QCOMPARE(db.ColorGroupCount(), 0);
}

void TestSkinItems::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray items = group(0x10005A26, record(1, QStringLiteral("A"), QStringLiteral("B")));
    const QByteArray good = database(items, colourGroup(0x10005A26, 0x3300, {}));
    // Copies the intact file and overwrites four bytes at an absolute offset, whatever the width
    // of the field there. Nothing checks the offset, so it must leave four bytes before the end.
    // The offsets in the rows follow the layout that the builders produce and have to move with
    // it.
    auto patched = [&](int at, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    QTest::newRow("wrong magic") << patched(0, 0x1ACCEB1D);
    QTest::newRow("wrong item marker") << patched(8, 0xFFF2);
    // 0x7FFFFFFF is the largest signed 32-bit value, so adding even a small offset to it in that
    // type would overflow; the row covers the bounds check in that case too.
    QTest::newRow("item section beyond the file") << patched(12, 0x7FFFFFFF);
    QTest::newRow("group longer than its section") << patched(18, 0x10000);
    QTest::newRow("wrong group marker") << patched(16, 0xFFFE);
    QTest::newRow("item bytes beyond the group") << patched(28, 0x1000);
    QTest::newRow("record longer than the items") << patched(32, 0x1000);
    QTest::newRow("string longer than the record") << patched(42, 0x1000);
    QTest::newRow("string of odd length") << patched(42, 3);
    // The first group starts at 16, so the colour section starts at 16 + items.size(), with its
    // marker first and its length 4 bytes later.
    QTest::newRow("wrong colour marker") << patched(16 + items.size(), 0xFFF3);
    QTest::newRow("colour section beyond the file") << patched(20 + items.size(), 0x7FFFFFFF);
    // 30 bytes exceed the 16-byte limit for an empty file, so this has to be reported as damage
    // instead of loading nothing.
    QTest::newRow("cut inside a group") << good.left(30);
}

void TestSkinItems::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    // Runs once per row. A damaged file that loads without complaint gives an empty string and
    // fails here, as does any other message.
    QCOMPARE(loadError(bytes), kSkinItemsDatabaseMessage);
}

void TestSkinItems::shippedDatabase()
{
    // CTest names the program folder; run by hand, the test sits two folders below it.
    const QString programDir = qEnvironmentVariable(
        "QUILLBOX_PROGRAM_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    const QString path = programDir + QStringLiteral("/Depot/skinitems.dat");
    QVERIFY2(QFile::exists(path), qPrintable(path + QLatin1String(" is made by the default build")));
    TSkinItemsDatabase db;
    db.LoadFromFile(path);
    // At least nine, because the seeded places exist even before loading; the checks on places 0
    // and 8 depend on it.
    QVERIFY(db.GroupCount() >= 9);
    QCOMPARE(db.Group(0)->MajorID, 0x10005A26u);
    QCOMPARE(db.Group(8)->MajorID, 0x1000590Bu);
    QCOMPARE(db.FindItem(0x10005A26, 0x1000)->ID, QStringLiteral("QsnBgScreen"));
    QCOMPARE(db.Applications()->MajorID, 0x101F84B6u);
    QCOMPARE(db.Applications()->FindByMinor(0x10005901)->Description, QStringLiteral("Calendar"));
    QCOMPARE(db.Applications()->FindByMinor(0x100058C5)->Description, QStringLiteral("Messaging"));
    // Every colour of the platform's twelve colour tables (the scroll colours have no list).
    QCOMPARE(db.ColorGroupCount(), 12);
    int colours = 0;
    // Adds up the items of all groups, so a colour lost from any one table changes the total.
    for (int i = 0; i < db.ColorGroupCount(); ++i)
        colours += db.ColorGroup(i)->Count();
    QCOMPARE(colours, 280);
    const TSkinColorItem *title = db.FindColorItem(0x10005A26, 0x3300, 0);
    // Ends the test here if the lookup fails, before the pointer is used.
    QVERIFY(title);
    QCOMPARE(title->Description, QStringLiteral("Status area: title text"));
    QCOMPARE(title->ID, QStringLiteral("EAknsCIQsnTextColorsCG1"));
    QCOMPARE(db.FindColorItem(0x10005A26, 0x3400, 1)->DefaultColor, 0x00FF0033u); // 3300FF as BBGGRR
}

void TestSkinItems::randomDamageFailsCleanly()
{
    const QByteArray items
        = group(0x10005A26, record(1, QStringLiteral("A"), QStringLiteral("B"), tagged(7, "xy")))
        + group(0x101F84B6, record(0x10005901, QStringLiteral("Cale"), QStringLiteral("Calendar")));
    const QByteArray good = database(
        items, colourGroup(0x10005A26, 0x3300, record(0, QStringLiteral("C"), QStringLiteral("D"), {}, 1)));
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = good;
        // bounded(3) yields 0 to 2, so each round writes one to three bytes, starting again from
        // the intact file.
        for (int n = 1 + int(random.bounded(3)); n > 0; --n)
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        const QString error = loadError(bytes);
        // A clean load is accepted too: the new byte may equal the old one or fall inside a text.
        // What must not happen is a crash, another exception or a different message.
        QVERIFY(error.isEmpty() || error == kSkinItemsDatabaseMessage);
    }
}

// Creates a QCoreApplication without a GUI, which shippedDatabase() needs for
// applicationDirPath().
QTEST_GUILESS_MAIN(TestSkinItems)
#include "tst_skinitems.moc"
