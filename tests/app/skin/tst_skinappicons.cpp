// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Application icons of a skin without widgets: the rows the icon tab lists, what the icon dialog's
// choices do to the skin and its MIF and MBM, deleting icons; and the files "Extract image" writes
// for a selection of elements, with their names.

#include "app/skin/skinappicons.h"
#include "app/skin/skinimageexport.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"
#include "skinthemefixture.h"
#include "support/skinitemsbuilder.h"

#include <QDir>
#include <QtTest>

using namespace skintheme;
using namespace skinfixture;

namespace {

constexpr quint32 kMain = 0x10005A26;
constexpr quint32 kOwn = 0xFFFFFFFC;
constexpr quint32 kCalendar = 0x10005901;
constexpr quint32 kClock = 0x10005903;

// The skin of the tests: a main bitmap item on MIF entry 0 (SVG), an application icon for the
// calendar whose own bitmap item is MIF entry 1 (a link to MBM bitmaps 0 and 1), an icon for the
// clock sharing the calendar's image, a two-frame animation over MIF entries 0 and 2, a second
// main item named as the first on entry 2, a scalable item on entry 2, and a mirrored-layout item
// on entry 0.
QByteArray elementArea()
{
    return list({ image(kMain, 0x1000, 0x4000, 0x4001), image(kOwn, 0x1000, 0x4002, 0x4003),
               image(kOwn, 0x1001, 0x4000, 0x4001), image(kOwn, 0x1002, 0x4004, 0x4005),
               image(kMain, 0x1001, 0x4004, 0x4005), imageList(0x101F84B6, kCalendar, { { kOwn, 0x1000 } }),
               imageList(0x101F84B6, kClock, { { kOwn, 0x1000 } }),
               animation(kMain, 0x2000, { { kOwn, 0x1001 }, { kOwn, 0x1002 } }),
               scalable(kMain, 0x1100, 0, 0, { bitmapCommand(0x4004) }) })
        + group(0x0001000F, { image(kMain, 0x1000, 0x4000, 0x4001) });
}

QList<MifItem> mifItems()
{
    return { MifItem { MifRecord(kSvg) }, MifItem { {}, 0, 1 }, MifItem { MifRecord(kOtherSvg) } };
}

TSkinItemsDatabase makeDatabase()
{
    TSkinItemsDatabase db;
    db.LoadFromBytes(skinbuild::database(
        skinbuild::group(kMain,
            skinbuild::record(0x1000, QStringLiteral("QsnBgScreen"), QStringLiteral("Screen Background"))
                + skinbuild::record(
                    0x1001, QStringLiteral("QsnBgScreen2"), QStringLiteral("Screen Background"))
                + skinbuild::record(0x2000, QStringLiteral("QsnAnim"), QStringLiteral("Wait: Anim"))
                + skinbuild::record(0x1100, QStringLiteral("QsnFr"), QStringLiteral("Frame")))
        + skinbuild::group(0x100056C6, {})
        + skinbuild::group(0x101F84B6,
            skinbuild::record(kCalendar, QStringLiteral("Cale"), QStringLiteral("Calendar"))
                + skinbuild::record(kClock, QStringLiteral("Clock"), QStringLiteral("Clock")))));
    return db;
}

struct IconFixture
{
    TSkinItemsDatabase db = makeDatabase();
    ThemeFixture theme { true, elementArea(), mifItems(), 2, &db };
    TSkinSession &s() { return *theme.session; }
    TSkinElements &elements() { return s().Elements(); }
    TAppIcon *icon(quint32 uid) { return elements().FindAppIcon(uid); }
    // The skin as saved into the stream, read again.
    std::unique_ptr<TAknSkinDesc> reread()
    {
        auto skin = std::make_unique<TAknSkinDesc>();
        theme.skinStream.seek(0);
        skin->LoadFromStream(theme.skinStream);
        return skin;
    }
};

QStringList names(const QList<TSkinExportFile> &files)
{
    QStringList list;
    for (const TSkinExportFile &file : files)
        list << QStringLiteral("%1=%2/%3").arg(file.name).arg(file.mifIndex).arg(file.mbmIndex);
    return list;
}

} // namespace

class TestSkinAppIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAndFilter();
    void addOrReplace_data();
    void addOrReplace();
    void aFailedImageAddsNoIcon();
    void deleteKeepsSharedImages();
    void exportNames_data();
    void exportNames();
    void exportWritesTheImagesIntoTheFolder();
    void itemFileNames_data();
    void itemFileNames();
};

void TestSkinAppIcons::rowsAndFilter()
{
    IconFixture f;
    const QList<TAppIconRow> rows = AppIconRows(f.s());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).uidText, QStringLiteral("UID: 0x10005901"));
    QCOMPARE(rows.at(0).appName, QStringLiteral("Calendar"));
    QCOMPARE(rows.at(0).mifIndex, 1);
    QCOMPARE(rows.at(0).imageName, QStringLiteral("Image01.bmp"));
    QCOMPARE(rows.at(1).appName, QStringLiteral("Clock"));
    QVERIFY(AppIconRowMatches(rows.at(0), QStringLiteral("cal")));
    QVERIFY(!AppIconRowMatches(rows.at(1), QStringLiteral("cal")));
    QVERIFY(AppIconRowMatches(rows.at(1), QStringLiteral("10005903")));
    QVERIFY(AppIconRowMatches(rows.at(1), QString()));
    // The picture of a link is its MBM bitmap as a BMP.
    quint8 kind = 0;
    QVERIFY(SkinImageBytes(f.s(), 1, kind).startsWith("BM"));
    QCOMPARE(SkinImageBytes(f.s(), 0, kind), kSvg);
    QCOMPARE(kind, quint8(KindSvg));
    QVERIFY(SkinImageBytes(f.s(), 7, kind).isEmpty());
}

void TestSkinAppIcons::addOrReplace_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("icons");
    QTest::addColumn<int>("mifCount");
    QTest::addColumn<int>("shownIndex"); // the MIF entry the edited icon shows afterwards
    QTest::addColumn<bool>("calendarImageKept"); // the calendar icon still shows entry 1
    QTest::addColumn<bool>("newItem"); // a bitmap item was added for the image
    // A new UID with a file: a new bitmap item over a new MIF entry.
    QTest::newRow("add new uid from svg") << "add 0x10009999 svg" << 3 << 4 << 3 << true << true;
    QTest::newRow("add new uid from bmp") << "add 0x10009999 bmp" << 3 << 4 << 3 << true << true;
    // Adding a UID that has an icon changes that icon; its image is shared with the clock, so the
    // calendar gets an image of its own.
    QTest::newRow("add existing uid") << "add 0x10005901 svg" << 2 << 4 << 3 << false << true;
    QTest::newRow("replace shared image") << "replace 0x10005901 svg" << 2 << 4 << 3 << false << true;
    QTest::newRow("add with existing image") << "add 0x10009999 existing" << 3 << 3 << 1 << true << false;
    QTest::newRow("replace keeping the image, new uid")
        << "replace 0x10005903 keep" << 2 << 3 << 1 << true << false;
    // With the clock gone the calendar's image is its own: its MIF link gives way to a new SVG
    // entry, or its MBM bitmap is replaced by a BMP, and the bitmap item stays.
    QTest::newRow("replace own image with svg") << "alone 0x10005901 svg" << 1 << 4 << 3 << false << false;
    QTest::newRow("replace own image with bmp") << "alone 0x10005901 bmp" << 1 << 3 << 1 << true << false;
}

void TestSkinAppIcons::addOrReplace()
{
    QFETCH(QString, action);
    QFETCH(int, icons);
    QFETCH(int, mifCount);
    QFETCH(int, shownIndex);
    QFETCH(bool, calendarImageKept);
    QFETCH(bool, newItem);
    IconFixture f;
    f.theme.write("icon.svg", kOtherSvg);
    f.theme.write("icon.bmp", MakeBmp24(4, 4, QList<quint32>(16, 0x00FF00)));
    const QStringList words = action.split(u' ');
    TAppIconChoice choice;
    choice.uid = words.at(1).toUInt(nullptr, 16);
    if (words.at(2) == u"existing") {
        choice.fromFile = false;
        choice.existing = f.icon(kCalendar);
    } else if (words.at(2) != u"keep") {
        choice.file = f.theme.path(words.at(2) == u"svg" ? "icon.svg" : "icon.bmp");
    }
    if (words.at(0) == u"alone")
        f.elements().DeleteElement(f.icon(kClock));
    const int images = f.elements().Images().Count();
    TAppIcon *edited = words.at(0) == u"add" ? nullptr : f.icon(choice.uid);
    if (words.at(2) == u"keep")
        choice.uid = 0x10007777;
    TAppIcon *result = ApplyAppIconChoice(f.s(), edited, choice);
    QCOMPARE(result->AppUID(), choice.uid);
    QCOMPARE(f.elements().AppIcons().Count(), icons);
    QCOMPARE(f.s().Mif().Count(), mifCount);
    QCOMPARE(AppIconMifIndex(f.s(), *result), shownIndex);
    QCOMPARE(AppIconMifIndex(f.s(), *f.icon(kCalendar)) == 1, calendarImageKept);
    QCOMPARE(f.elements().Images().Count(), images + (newItem ? 1 : 0));
    if (action == u"alone 0x10005901 bmp")
        QCOMPARE(f.s().Mbm().Entry(0).Width, 4);
    // The clock icon, which shared the calendar's image, keeps showing entry 1.
    if (TAppIcon *clock = f.icon(kClock))
        QCOMPARE(AppIconMifIndex(f.s(), *clock), 1);
    QVERIFY(f.theme.file->Modified());
    // Saved into the stream: the skin reads back with the same icons.
    std::unique_ptr<TAknSkinDesc> skin = f.reread();
    QCOMPARE(skin->Elements().AppIcons().Count(), icons);
    TAppIcon *again = skin->Elements().FindAppIcon(choice.uid);
    QVERIFY(again);
    const TImageEntry *item = skin->Elements().FindImage(again->Image());
    QVERIFY(item);
    QCOMPARE(item->BitmapID(), skinimage::MifBitmapID(shownIndex));
    if (words.at(2) == u"svg" || words.at(2) == u"bmp")
        QCOMPARE(item->MajorID(), kOwn);
}

void TestSkinAppIcons::aFailedImageAddsNoIcon()
{
    ThemeFixture theme(false, elementArea(), mifItems());
    TAppIconChoice choice;
    choice.uid = 0x10009999;
    choice.file = theme.path("skin.skn");
    const QString message = MessageOf([&] { ApplyAppIconChoice(*theme.session, nullptr, choice); });
    QCOMPARE(message, QStringLiteral("Graphics resource was not found. Icon cannot not added"));
    QVERIFY(!theme.session->Elements().FindAppIcon(0x10009999));
    QVERIFY(!theme.file->Modified());
}

void TestSkinAppIcons::deleteKeepsSharedImages()
{
    IconFixture f;
    const int images = f.elements().Images().Count();
    // The calendar's image is shared with the clock: it stays.
    DeleteAppIcons(f.s(), { f.icon(kCalendar) });
    QCOMPARE(f.elements().AppIcons().Count(), 1);
    QCOMPARE(f.elements().Images().Count(), images);
    // Now the clock is the last to show it: the image goes with it.
    DeleteAppIcons(f.s(), { f.icon(kClock) });
    QCOMPARE(f.elements().AppIcons().Count(), 0);
    QCOMPARE(f.elements().Images().Count(), images - 1);
    QVERIFY(!f.elements().FindImage({ kOwn, 0x1000 }));
    QCOMPARE(f.reread()->Elements().AppIcons().Count(), 0);
}

void TestSkinAppIcons::exportNames_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("itemNames");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("bitmap item, default name") << "image" << false << QStringList { "Entry01.svg=0/-1" };
    QTest::newRow("bitmap item, database name")
        << "image" << true << QStringList { "screen_background.svg=0/-1" };
    QTest::newRow("mirrored item") << "layah" << true << QStringList { "lay_ah_screen_background.svg=0/-1" };
    // A link: the MBM bitmap and its mask.
    QTest::newRow("icon, default names")
        << "calendar" << false << QStringList { "Image01.bmp=-1/0", "Image01_mask.bmp=-1/1" };
    QTest::newRow("icon, application name")
        << "calendar" << true << QStringList { "calendar.bmp=-1/0", "calendar_mask.bmp=-1/1" };
    QTest::newRow("animation frames")
        << "animation" << true
        << QStringList { "wait__anim_frame01.svg=0/-1", "wait__anim_frame02.svg=2/-1" };
    QTest::newRow("scalable item") << "scalable" << true << QStringList { "frame.svg=2/-1" };
    // A name taken by another image gets "_" and the default name; an image shown twice under one
    // name is written once.
    QTest::newRow("taken name") << "image image2" << true
                                << QStringList { "screen_background.svg=0/-1",
                                       "screen_background_Entry03.svg=2/-1" };
    QTest::newRow("one image shown twice") << "image layah animation scalable" << false
                                           << QStringList { "Entry01.svg=0/-1", "Entry03.svg=2/-1" };
    QTest::newRow("two icons sharing an image")
        << "calendar clock" << true
        << QStringList { "calendar.bmp=-1/0", "calendar_mask.bmp=-1/1", "clock.bmp=-1/0",
               "clock_mask.bmp=-1/1" };
}

void TestSkinAppIcons::exportNames()
{
    QFETCH(QString, selection);
    QFETCH(bool, itemNames);
    QFETCH(QStringList, expected);
    IconFixture f;
    TSkinElements &e = f.elements();
    QList<TSkinElement *> chosen;
    for (const QString &word : selection.split(u' ')) {
        if (word == u"image")
            chosen << e.Images().At(0);
        else if (word == u"image2")
            chosen << e.Images().At(4);
        else if (word == u"layah")
            chosen << e.LayAHImages().At(0);
        else if (word == u"calendar")
            chosen << f.icon(kCalendar);
        else if (word == u"clock")
            chosen << f.icon(kClock);
        else if (word == u"animation")
            chosen << e.Animations().At(0);
        else if (word == u"scalable")
            chosen << e.ScalableItems().At(0);
    }
    QCOMPARE(names(SkinExportFiles(f.s(), chosen, itemNames)), expected);
}

void TestSkinAppIcons::exportWritesTheImagesIntoTheFolder()
{
    IconFixture f;
    TSkinElements &e = f.elements();
    const QList<TSkinExportFile> files
        = SkinExportFiles(f.s(), { e.Images().At(0), e.LayAHImages().At(0), f.icon(kCalendar) }, true);
    const QString folder = f.theme.folder.filePath(QStringLiteral("export/new"));
    const QStringList written = WriteSkinExportFiles(f.s(), files, folder);
    QCOMPARE(written.size(), 4);
    QCOMPARE(ThemeFixture::fileBytes(folder + QStringLiteral("/screen_background.svg")), kSvg);
    QCOMPARE(ThemeFixture::fileBytes(folder + QStringLiteral("/lay_ah_screen_background.svg")), kSvg);
    QCOMPARE(ThemeFixture::fileBytes(folder + QStringLiteral("/calendar.bmp")), f.s().Mbm().BmpBytes(0));
    QCOMPARE(ThemeFixture::fileBytes(folder + QStringLiteral("/calendar_mask.bmp")), f.s().Mbm().BmpBytes(1));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
    // One file to a chosen path.
    const QString one = f.theme.folder.filePath(QStringLiteral("one.svg"));
    WriteSkinExportFile(f.s(), files.first(), one);
    QCOMPARE(ThemeFixture::fileBytes(one), kSvg);
}

void TestSkinAppIcons::itemFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks") << "Screen Background"
                            << "screen_background";
    QTest::newRow("path characters") << "a/b\\c:d*e?f\"g<h>i|j"
                                     << "a_b_c_d_e_f_g_h_i_j";
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << "a_b_c";
}

void TestSkinAppIcons::itemFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SkinItemFileName(name), expected);
}

QTEST_GUILESS_MAIN(TestSkinAppIcons)
#include "tst_skinappicons.moc"
