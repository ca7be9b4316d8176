// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The Resources tab's logic on a small theme package: which elements it lists and how, and what
// adding, editing and deleting resources and editing a scalable item do to the skin and its MIF.

#include "app/skin/scalableitemedit.h"
#include "app/skin/skincategories.h"
#include "app/skin/skinresform.h"
#include "app/skin/skinresources.h"
#include "base/error.h"
#include "formats/skinelements.h"
#include "skinthemefixture.h"
#include "support/skinitemsbuilder.h"

#include <QtTest>

using namespace skinfixture;
using skintheme::ThemeFixture;

namespace {

// Major IDs the fixtures build elements from. Images under kOwn are the skin's own: the list
// leaves them out, and a newly added animation takes its frame from one of them.
constexpr quint32 kMain = 0x10005A26;
constexpr quint32 kIndi = 0x101F86E3;
constexpr quint32 kOwn = 0xFFFFFFFC;

// Elements in the order a skin keeps them: bitmap items, icons, animations, scalable items.
QByteArray resourceSkin()
{
    // Bitmap ID 0x4000 + 2n shows MIF entry n and the odd ID after it is that entry's mask, so
    // 0x4002 with 0x4003 is entry 1. IDs counted from 0 name bitmaps of the MBM, which is why
    // 0x1300 is listed with MBM index 0 and no MIF index. Several expected values below rest on
    // entry 0 having four users here: the own image, 0x1200, scalable 0x1000 and, through its
    // frames, the animation.
    return list({ image(kIndi, 0x1100, 0x4002, 0x4003), image(kOwn, 0x1000, 0x4000, 0x4001),
               image(kIndi, 0x1200, 0x4000, 0x4001), image(kIndi, 0x1300, 0, 1),
               imageList(0x101F84B6, 0x10005901, { { kIndi, 0x1200 } }),
               animation(kMain, 0x8000, { { kOwn, 0x1000 }, { kOwn, 0x1000 } }),
               scalable(kMain, 0x1000, 0, 0, { bitmapCommand(0x4000) }), scalable(kMain, 0x1001, 0, 0, {}) })
        + group(0x0001000D, { image(kMain, 0x1400, 0x4004, 0x4005) })
        + group(0x0001000F, { image(kIndi, 0x1100, 0x4002, 0x4003) });
}

const TSkinItemsDatabase *names()
{
    using namespace skinbuild;
    // Built on the first call and kept until the program ends, so the raw pointer handed to each
    // fixture stays valid for every data row. Only two elements get a name; the others must fall
    // back to showing their IDs.
    static const std::unique_ptr<TSkinItemsDatabase> db = [] {
        auto loaded = std::make_unique<TSkinItemsDatabase>();
        loaded->LoadFromBytes(
            database(group(kMain, record(0x1000, QStringLiteral("QsnBgScreen"), QStringLiteral("Screen")))
                + group(kIndi, record(0x1100, QStringLiteral("QgnIndiPen"), QStringLiteral("Pen")))));
        return loaded;
    }();
    return db.get();
}

// Two SVG entries and a link to the MBM's bitmap.
QList<MifItem> threeEntries()
{
    // The order fixes the indexes used by the tests: 0 and 1 hold SVG data, 2 is the link. A file
    // added to this MIF therefore lands at index 3, which is bitmap ID 0x4006.
    return { MifItem { MifRecord(skintheme::kSvg) }, MifItem { MifRecord(skintheme::kOtherSvg) },
        MifItem { {}, 0, 0 } };
}

// Flattens a row into one string, so that a failed comparison prints the whole row. The IDs are
// left blank when the row hides them: scalable 0x1000 with a known name gives "scalable
// ||Entry01.svg|Screen||mif 0|mbm -1".
QString describe(const TSkinResourceRow &row)
{
    // Indexed by the numeric value of the row's kind, so the order must follow the enumerators of
    // TSkinResourceKind.
    static const char *kinds[] = { "bitmap", "animation", "scalable" };
    // The first arg call fills %1 to %5 in a single pass, so a percent sign inside a name is not
    // taken for a placeholder. The calls after it then fill %6, %7 and %8 in turn.
    return QStringLiteral("%1 %2|%3|%4|%5|%6|mif %7|mbm %8")
        .arg(QString::fromLatin1(kinds[int(row.kind)]), row.showIDs ? row.majorText : QString(),
            row.showIDs ? row.minorText : QString(), row.imageName, row.name)
        .arg(row.layAH ? "layah" : "")
        .arg(row.mifIndex)
        .arg(row.mbmIndex);
}

QStringList describeAll(TSkinSession &session, bool showIDs)
{
    QStringList out;
    for (const TSkinResourceRow &row : SkinResourceRows(session, showIDs))
        out << describe(row);
    return out;
}

// The skin as saved into the window's stream, read again.
struct Reloaded
{
    // Declared before the skin, so it is built first and destroyed last; the stream exists for as
    // long as the skin read from it.
    QBuffer stream;
    TAknSkinDesc skin;
    explicit Reloaded(const QByteArray &bytes)
    {
        // QBuffer accepts new data only while it is closed, so the bytes go in before open.
        stream.setData(bytes);
        stream.open(QIODevice::ReadWrite);
        skin.LoadFromStream(stream);
    }
    // The reference points into this object. Elements fetched through it may be used only while
    // the Reloaded lives, which for a temporary is until the end of the full expression.
    TSkinElements &elements() { return skin.Elements(); }
};

} // namespace

// Each private slot is a test, and Qt Test runs the slot of the same name with _data first to fill
// its table. The tests that change a skin build a fresh ThemeFixture for each row, so no row sees
// the changes of another. Most of them then check a Reloaded copy, which proves that the operation
// itself saved the skin and did not just change the elements in memory.
class TestSkinResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rows_data();
    void rows();
    void filterAndCategory_data();
    void filterAndCategory();
    void add_data();
    void add();
    void addRefusesTakenIDs();
    void addOfAnExistingBitmapItemEditsIt();
    void addWithoutImageAddsNothing();
    void editBitmapItem_data();
    void editBitmapItem();
    void deleteKeepsSharedBitmapItems();
    void deleteSurvivesCascades();
    void scalableState();
    void scalableApply_data();
    void scalableApply();
    void scalableWithoutEffectGetsOne();
    void majorField_data();
    void majorField();
    void okChecks_data();
    void okChecks();
    void dialogItems();
};

void TestSkinResources::rows_data()
{
    QTest::addColumn<bool>("showIDs");
    QTest::addColumn<QStringList>("expected");
    // Scalable items come first, then bitmap items in the order of the skin, then animations. With
    // IDs switched off, an element without a known name still shows them, together with the text
    // "<Unknown element>".
    QTest::newRow("names")
        << false
        << QStringList {
               "scalable ||Entry01.svg|Screen||mif 0|mbm -1",
               "bitmap ||Entry02.svg|Pen||mif 1|mbm -1",
               "bitmap MajorID: 0x101F86E3|MinorID: 0x1300||<Unknown element>||mif -1|mbm 0",
               "bitmap MajorID: 0x10005A26|MinorID: 0x1400|Image01.bmp|<Unknown element>||mif 2|mbm -1",
               "bitmap ||Entry02.svg|Pen Arabic-Hebrew|layah|mif 1|mbm -1",
               "animation MajorID: 0x10005A26|MinorID: 0x8000|2 images|<Unknown element>||mif 0|mbm -1",
           };
    // With IDs switched on every row carries them, and the name of an unknown element stays empty
    // because the IDs already identify it.
    QTest::newRow("IDs shown")
        << true
        << QStringList {
               "scalable MajorID: 0x10005A26|MinorID: 0x1000|Entry01.svg|Screen||mif 0|mbm -1",
               "bitmap MajorID: 0x101F86E3|MinorID: 0x1100|Entry02.svg|Pen||mif 1|mbm -1",
               "bitmap MajorID: 0x101F86E3|MinorID: 0x1300||||mif -1|mbm 0",
               "bitmap MajorID: 0x10005A26|MinorID: 0x1400|Image01.bmp|||mif 2|mbm -1",
               "bitmap MajorID: 0x101F86E3|MinorID: 0x1100|Entry02.svg|Pen Arabic-Hebrew|layah|mif 1|mbm -1",
               "animation MajorID: 0x10005A26|MinorID: 0x8000|2 images|||mif 0|mbm -1",
           };
}

// Left out: the scalable item without an image, the skin's own image and the icon's image.
void TestSkinResources::rows()
{
    QFETCH(bool, showIDs);
    QFETCH(QStringList, expected);
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    QCOMPARE(describeAll(*f.session, showIDs), expected);
}

void TestSkinResources::filterAndCategory_data()
{
    // The expected rows are given as minor IDs in hexadecimal. 1100 appears twice because the
    // normal item and its mirrored-layout twin share their IDs.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("minors");
    QTest::newRow("everything") << QString() << QString()
                                << QStringList { "1000", "1100", "1300", "1400", "1100", "8000" };
    // The name filter ignores case and matches from the start of the name: "pe" finds "Pen" and
    // "Pen Arabic-Hebrew", while "hebrew" in the next row finds nothing although the second name
    // contains it.
    QTest::newRow("name") << "pe" << QString() << QStringList { "1100", "1100" };
    QTest::newRow("name word") << "hebrew" << QString() << QStringList {};
    // The filter is compared with the ID text after its "0x", so "13" finds 0x1300 and "300",
    // which sits one digit further on, does not.
    QTest::newRow("ID from its third character") << "13" << QString() << QStringList { "1300" };
    QTest::newRow("ID past its third character") << "300" << QString() << QStringList {};
    QTest::newRow("category") << QString() << "Background" << QStringList { "1000" };
    // Both conditions must hold. The category leaves just the item named Screen, which "pe" does
    // not match.
    QTest::newRow("category and filter") << "pe"
                                         << "Background" << QStringList {};
}

void TestSkinResources::filterAndCategory()
{
    QFETCH(QString, filter);
    QFETCH(QString, category);
    QFETCH(QStringList, minors);
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    const TSkinCategoryTree &tree = TSkinCategoryTree::Resources();
    // -1 stands for no category and lets every row through. A category name that the tree lacks
    // would leave it at -1 too, and the "category" row would then fail by listing all six
    // elements.
    int node = -1;
    for (int i = 0; i < tree.Count() && !category.isEmpty(); ++i)
        if (tree.Record(i).Name == category)
            node = i;
    QStringList shown;
    for (const TSkinResourceRow &row : SkinResourceRows(*f.session, false))
        if (SkinResourceRowMatches(row, filter) && SkinResourceInCategory(row, tree, node))
            shown << QString::number(row.element->MinorID(), 16);
    QCOMPARE(shown, minors);
}

void TestSkinResources::add_data()
{
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("mifIndex");
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("bitmapID"); // what the new element shows
    QTest::addColumn<int>("newImages"); // bitmap items added besides the element
    const int bitmap = int(TSkinResourceKind::Bitmap);
    const int animation = int(TSkinResourceKind::Animation);
    const int scalable = int(TSkinResourceKind::Scalable);
    // The IDs alone decide the kind of the new element: kIndi 0x1500 becomes a bitmap item, kMain
    // 0x1002 a scalable item and kIndi 0x1126 an animation. The bitmap ID follows from the entry,
    // so entry 1 gives 0x4002 and a new file, stored as entry 3, gives 0x4006.
    QTest::newRow("bitmap from a file") << kIndi << 0x1500u << true << -1 << bitmap << 0x4006u << 0;
    QTest::newRow("bitmap from the list") << kIndi << 0x1500u << false << 1 << bitmap << 0x4002u << 0;
    QTest::newRow("scalable from the list") << kMain << 0x1002u << false << 1 << scalable << 0x4002u << 0;
    QTest::newRow("scalable from a file") << kMain << 0x1100u << true << -1 << scalable << 0x4006u << 0;
    // Entry 0 is already shown by the own image 0x1000, so the frame refers to that one and the
    // count of bitmap items stays the same.
    QTest::newRow("animation reuses the own image")
        << kIndi << 0x1126u << false << 0 << animation << 0x4000u << 0;
    // Entry 1 is shown by 0x1100, but that is not an own image. The animation therefore needs a
    // new one with bitmap ID 0x4002.
    QTest::newRow("animation gets a new own image")
        << kIndi << 0x1126u << false << 1 << animation << 0x4002u << 1;
    QTest::newRow("animation from a file") << kIndi << 0x1126u << true << -1 << animation << 0x4006u << 1;
}

void TestSkinResources::add()
{
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(bool, fromFile);
    QFETCH(int, mifIndex);
    QFETCH(int, kind);
    QFETCH(quint32, bitmapID);
    QFETCH(int, newImages);
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    f.write("new.svg", skintheme::kOtherSvg);
    // Counted before the call, because the fixture's elements change with it. A bitmap resource is
    // a bitmap item itself and accounts for one; newImages covers those made on the side for an
    // animation.
    const int images
        = f.session->Elements().Images().Count() + (kind == int(TSkinResourceKind::Bitmap) ? 1 : 0);
    const int mifCount = f.session->Mif().Count();
    // The source is either a file path or the index of an existing entry; the one not used is
    // passed as an empty string or -1.
    TSkinElement *added = AddSkinResource(
        *f.session, { fromFile ? f.path("new.svg") : QString(), major, minor, fromFile ? -1 : mifIndex });
    QVERIFY(added);
    QCOMPARE(added->ID(), (TSkinItemID { major, minor }));
    // An entry picked from the list is shared and not copied, so the MIF grows only when a file
    // comes in.
    QCOMPARE(f.session->Mif().Count(), mifCount + (fromFile ? 1 : 0));

    // What the saved skin holds.
    Reloaded saved(f.skinStream.data());
    TSkinElements &e = saved.elements();
    QCOMPARE(e.Images().Count(), images + newImages);
    if (kind == int(TSkinResourceKind::Bitmap)) {
        QCOMPARE(e.FindImage({ major, minor })->BitmapID(), bitmapID);
    } else if (kind == int(TSkinResourceKind::Scalable)) {
        TScalableItem *item = e.FindScalableItem({ major, minor });
        QVERIFY(item);
        QCOMPARE(e.ScalableItemImage(item), qint64(bitmapID));
        // A new scalable item is written without a mask, 0xFFFFFFFF, for a listed entry and for a
        // file alike.
        QCOMPARE(item->BitmapEffect()->FirstBmpProperty()->MaskID(), 0xFFFFFFFFu);
        // Property 1 of the effect holds the scaling mode. 1 means stretch, which is what a new
        // item starts with; 0 keeps the aspect ratio.
        QCOMPARE(static_cast<TIntProperty *>(item->BitmapEffect()->Property(1))->Value(), 1);
    } else {
        // The new animation is appended, so it is looked up as the last one. The skin already
        // holds 0x8000, and the ID check makes sure this is not that one.
        TBmpAnimItem *anim = e.Animations().Item(e.Animations().Count() - 1);
        QCOMPARE(anim->ID(), (TSkinItemID { major, minor }));
        QCOMPARE(anim->FrameCount(), 1);
        // A frame stores just the IDs of a bitmap item. The lookup proves that the item it names
        // was saved as well and does not dangle.
        const TImageEntry *frame = e.FindImage(anim->Frame(0)->Image);
        QVERIFY(frame);
        QCOMPARE(frame->MajorID(), kOwn);
        QCOMPARE(frame->BitmapID(), bitmapID);
    }
}

void TestSkinResources::addRefusesTakenIDs()
{
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    const QByteArray before = f.skinStream.data();
    // One ID pair belongs to an animation, the other to the scalable item without an image. The
    // second is absent from the resource list, yet its IDs still count as taken.
    for (const TSkinItemID id : { TSkinItemID { kMain, 0x8000 }, TSkinItemID { kMain, 0x1001 } }) {
        try {
            AddSkinResource(*f.session, { QString(), id.Major, id.Minor, 0 });
            QFAIL("taken IDs accepted");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(),
                QStringLiteral("Skin resource with the same Major & Minor IDs already exists"));
        }
    }
    // Identical bytes show that the refusal comes before anything is saved.
    QCOMPARE(f.skinStream.data(), before);
}

void TestSkinResources::addOfAnExistingBitmapItemEditsIt()
{
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    TImageEntry *item = f.session->Elements().FindImage({ kIndi, 0x1300 });
    const int images = f.session->Elements().Images().Count();
    // For a bitmap item, taken IDs mean an edit: the call returns the same element, which moves
    // from MBM bitmap 0 to MIF entry 2, so its bitmap ID becomes 0x4004.
    QCOMPARE(AddSkinResource(*f.session, { QString(), kIndi, 0x1300, 2 }), item);
    QCOMPARE(f.session->Elements().Images().Count(), images);
    QCOMPARE(Reloaded(f.skinStream.data()).elements().FindImage({ kIndi, 0x1300 })->BitmapID(), 0x4004u);
}

// A file that cannot go into the MIF leaves no element behind that shows nothing.
void TestSkinResources::addWithoutImageAddsNothing()
{
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    const QByteArray before = f.skinStream.data();
    QVERIFY_THROWS_EXCEPTION(
        QuillboxError, AddSkinResource(*f.session, { f.path("missing.svg"), kIndi, 0x1500, -1 }));
    // Checked in memory as well as in the stream, since an element left in the session would be
    // written by the next save.
    QVERIFY(!f.session->Elements().FindImage({ kIndi, 0x1500 }));
    QCOMPARE(f.skinStream.data(), before);
}

void TestSkinResources::editBitmapItem_data()
{
    QTest::addColumn<quint32>("minor"); // the item edited
    QTest::addColumn<quint32>("newMinor");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("mifIndex");
    QTest::addColumn<quint32>("bitmapID");
    QTest::addColumn<int>("mifAdded");
    // Choosing a listed entry adds nothing to the MIF, even though the item showed an MBM bitmap
    // before.
    QTest::newRow("new IDs and entry") << 0x1300u << 0x1301u << false << 2 << 0x4004u << 0;
    // 0x1100 shares its entry with the mirrored-layout item, 0x1200 with the skin's own image.
    QTest::newRow("file for a shared entry adds one") << 0x1100u << 0x1100u << true << -1 << 0x4006u << 1;
    // The item has no MIF entry that the file could replace, so one is appended as entry 3, again
    // 0x4006.
    QTest::newRow("file for an MBM bitmap adds an entry") << 0x1300u << 0x1300u << true << -1 << 0x4006u << 1;
}

void TestSkinResources::editBitmapItem()
{
    QFETCH(quint32, minor);
    QFETCH(quint32, newMinor);
    QFETCH(bool, fromFile);
    QFETCH(int, mifIndex);
    QFETCH(quint32, bitmapID);
    QFETCH(int, mifAdded);
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    f.write("new.svg", skintheme::kSvg);
    const int mifCount = f.session->Mif().Count();
    // The lookup is dereferenced without a check, so each data row must name an item that
    // resourceSkin holds under kIndi.
    EditBitmapResource(*f.session, *f.session->Elements().FindImage({ kIndi, minor }),
        { fromFile ? f.path("new.svg") : QString(), kIndi, newMinor, mifIndex });
    QCOMPARE(f.session->Mif().Count(), mifCount + mifAdded);
    Reloaded saved(f.skinStream.data());
    const TImageEntry *item = saved.elements().FindImage({ kIndi, newMinor });
    QVERIFY(item);
    QCOMPARE(item->BitmapID(), bitmapID);
    // With changed IDs the item must have moved: finding the old IDs as well would mean that it
    // was copied.
    if (newMinor != minor)
        QVERIFY(!saved.elements().FindImage({ kIndi, minor }));
}

void TestSkinResources::deleteKeepsSharedBitmapItems()
{
    ThemeFixture f(true, resourceSkin(), threeEntries(), 1, names());
    TSkinElements &e = f.session->Elements();
    // 0x1200 is the icon's image: kept; 0x1300 goes.
    QVERIFY(
        !DeleteSkinResources(*f.session, { e.FindImage({ kIndi, 0x1200 }), e.FindImage({ kIndi, 0x1300 }) }));
    Reloaded saved(f.skinStream.data());
    QVERIFY(saved.elements().FindImage({ kIndi, 0x1200 }));
    QVERIFY(!saved.elements().FindImage({ kIndi, 0x1300 }));
    // Sharing a MIF entry does not hold an item back. 0x1100 shows the same entry as its
    // mirrored-layout twin, and the call still reports that everything went.
    QVERIFY(DeleteSkinResources(*f.session, { e.FindImage({ kIndi, 0x1100 }) }));
}

// The animation takes its image along; a selection that also names that image skips it.
void TestSkinResources::deleteSurvivesCascades()
{
    ThemeFixture f(true,
        list({ image(kIndi, 0x1300, 0x4000, 0x4001), animation(kMain, 0x8000, { { kIndi, 0x1300 } }) }));
    TSkinElements &e = f.session->Elements();
    // The animation stands first on purpose. Deleting it also deletes the image, so the second
    // pointer of the selection refers to an element that is gone by the time its turn comes. The
    // result is still true because nothing was kept.
    QVERIFY(DeleteSkinResources(*f.session, { e.Animations().Item(0), e.FindImage({ kIndi, 0x1300 }) }));
    Reloaded saved(f.skinStream.data());
    QCOMPARE(saved.elements().Images().Count(), 0);
    QCOMPARE(saved.elements().Animations().Count(), 0);
}

namespace {
// 0x1000 shows entry 0, which 0x1001 shows through its parent; 0x1002 alone shows entry 1.
QByteArray scalableSkin()
{
    return list({ scalable(kMain, 0x1000, 0, 0, { bitmapCommand(0x4000) }),
        scalable(kMain, 0x1001, kMain, 0x1000, {}),
        scalable(kMain, 0x1002, 0, 0, { bitmapCommand(0x4002) }) });
}
} // namespace

void TestSkinResources::scalableState()
{
    ThemeFixture f(true, scalableSkin(), threeEntries());
    const TScalableItemState own
        = ScalableItemState(*f.session, *f.session->Elements().FindScalableItem({ kMain, 0x1002 }));
    // Bitmap ID 0x4002 is turned back into entry 1, and mode 0 is read from the item's own effect.
    QCOMPARE(own.mifIndex, 1);
    QCOMPARE(own.mode, 0);
    const TScalableItemState child
        = ScalableItemState(*f.session, *f.session->Elements().FindScalableItem({ kMain, 0x1001 }));
    // The image is found through the parent 0x1000, but the mode is not inherited: -1 says that
    // the item has no effect of its own.
    QCOMPARE(child.mifIndex, 0);
    QCOMPARE(child.mode, -1);
}

void TestSkinResources::scalableApply_data()
{
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("mifIndex");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<quint32>("bitmapID");
    QTest::addColumn<quint32>("maskID");
    QTest::addColumn<int>("mifAdded");
    // The choice equals the current state, so the call returns false. Any difference in image or
    // mode makes it true.
    QTest::newRow("nothing changes") << 0x1002u << false << 1 << 0 << false << 0x4002u << 0x4003u << 0;
    QTest::newRow("stretch, same image") << 0x1002u << false << 1 << 1 << true << 0x4002u << 0x4003u << 0;
    QTest::newRow("other entry") << 0x1002u << false << 0 << 0 << true << 0x4000u << 0x4001u << 0;
    // For an entry with SVG data the mask is the bitmap ID plus one, as in 0x4000 with 0x4001.
    // Entry 2 is a link, so the mask is written as 0xFFFFFFFF.
    QTest::newRow("a link has no mask") << 0x1002u << false << 2 << 0 << true << 0x4004u << 0xFFFFFFFFu << 0;
    // Only 0x1002 shows entry 1, so the file overwrites that entry in place. The count of entries
    // and the bitmap ID 0x4002 stay as they were.
    QTest::newRow("file replaces an own entry")
        << 0x1002u << true << -1 << 0 << true << 0x4002u << 0x4003u << 0;
    // Overwriting entry 0 would change the picture of 0x1001 too. The file becomes entry 3 and
    // only the edited item moves to 0x4006.
    QTest::newRow("file for an entry the child shows adds one")
        << 0x1000u << true << -1 << 0 << true << 0x4006u << 0x4007u << 1;
}

void TestSkinResources::scalableApply()
{
    QFETCH(quint32, minor);
    QFETCH(bool, fromFile);
    QFETCH(int, mifIndex);
    QFETCH(int, mode);
    QFETCH(bool, changed);
    QFETCH(quint32, bitmapID);
    QFETCH(quint32, maskID);
    QFETCH(int, mifAdded);
    ThemeFixture f(true, scalableSkin(), threeEntries());
    // Entry 1 already holds kOtherSvg. The file needs bytes of its own, or replacing that entry
    // would not show up in the comparison of the MIF below.
    f.write("new.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>");
    const int mifCount = f.session->Mif().Count();
    const QByteArray mifBefore = ThemeFixture::fileBytes(f.session->MifCopyPath());
    TScalableItem &item = *f.session->Elements().FindScalableItem({ kMain, minor });
    QCOMPARE(ApplyScalableItemChoice(
                 *f.session, item, { fromFile ? f.path("new.svg") : QString(), mifIndex, mode }),
        changed);
    QCOMPARE(f.session->Mif().Count(), mifCount + mifAdded);
    // Just a file changes the bytes of the MIF copy. Picking another entry or another mode is a
    // matter of the skin alone.
    QCOMPARE(ThemeFixture::fileBytes(f.session->MifCopyPath()) != mifBefore, fromFile);
    Reloaded saved(f.skinStream.data());
    TScalableItem *after = saved.elements().FindScalableItem({ kMain, minor });
    const TBmpProperty *bitmap = after->BitmapEffect()->FirstBmpProperty();
    QCOMPARE(bitmap->BitmapID(), bitmapID);
    QCOMPARE(bitmap->MaskID(), maskID);
    QCOMPARE(static_cast<TIntProperty *>(after->BitmapEffect()->Property(1))->Value(), mode);
}

// Stretching an item drawn through its parent gives it an effect of its own with the mode.
void TestSkinResources::scalableWithoutEffectGetsOne()
{
    ThemeFixture f(true, scalableSkin(), threeEntries());
    TScalableItem &child = *f.session->Elements().FindScalableItem({ kMain, 0x1001 });
    // An empty path with index -1 means that the image is left alone and only the mode is chosen.
    QVERIFY(ApplyScalableItemChoice(*f.session, child, { QString(), -1, 1 }));
    Reloaded saved(f.skinStream.data());
    TScalableItem *after = saved.elements().FindScalableItem({ kMain, 0x1001 });
    // The item is cut loose from its parent, so the bitmap 0x4000 it used to show through it must
    // now stand in its own effect.
    QCOMPARE(after->Parent(), (TSkinItemID { 0, 0 }));
    QVERIFY(after->BitmapEffect());
    QCOMPARE(after->BitmapEffect()->FirstBmpProperty()->BitmapID(), 0x4000u);
    QCOMPARE(ScalableItemState(*f.session, child).mode, 1);
    // A file that cannot go into the MIF leaves the item as it was.
    const QByteArray before = f.skinStream.data();
    // The call asks for mode 0 as well. The unchanged stream shows that the mode is not saved
    // either when the file fails.
    QVERIFY_THROWS_EXCEPTION(
        QuillboxError, ApplyScalableItemChoice(*f.session, child, { f.path("missing.svg"), -1, 0 }));
    QCOMPARE(f.skinStream.data(), before);
    // Keep aspect ratio afterwards writes 0 although the image stays.
    QVERIFY(ApplyScalableItemChoice(*f.session, child, { QString(), 0, 0 }));
    QCOMPARE(ScalableItemState(*f.session, child).mode, 0);
}

void TestSkinResources::majorField_data()
{
    QTest::addColumn<QString>("edited");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("shown"); // "-" when refused
    // The second column tells whether the edit replaced the whole field or only part of it. In a
    // partial edit the "0x" must survive, while a replacement may omit it and gets it added.
    // Accepted digits are shown in upper case.
    QTest::newRow("digit typed") << "0x1a" << false << "0x1A";
    QTest::newRow("deleted back to the prefix") << "0x" << false << "0x";
    QTest::newRow("prefix deleted") << "0" << false << "-";
    QTest::newRow("not hexadecimal") << "0x1g" << false << "-";
    // Eight digits fill a 32-bit ID, so the ninth is refused.
    QTest::newRow("nine digits") << "0x123456789" << false << "-";
    QTest::newRow("digit over the whole field") << "7" << true << "0x7";
    QTest::newRow("everything deleted") << "" << true << "0x";
    QTest::newRow("letter over the whole field") << "g" << true << "-";
    // The prefix is recognised in either case and not doubled: "0X" becomes "0x" and the digits
    // turn to upper case.
    QTest::newRow("pasted with prefix") << "0X10005a26" << true << "0x10005A26";
}

void TestSkinResources::majorField()
{
    QFETCH(QString, edited);
    QFETCH(bool, whole);
    QFETCH(QString, shown);
    // An accepted text starts with "0x", so "-" cannot be mistaken for one and can stand for the
    // empty optional.
    QCOMPARE(MajorFieldText(edited, whole).value_or(QStringLiteral("-")), shown);
}

void TestSkinResources::okChecks_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<int>("mifIndex");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("message");
    const QString noFile = QStringLiteral("Graphics file for the resource either not found or not specified");
    QTest::newRow("list without entry") << true << -1 << ""
                                        << "0x10005A26"
                                        << "Select image entry for the resource";
    // With a file as the source the index is ignored: entry 0 is given here and the missing file
    // is still reported.
    QTest::newRow("no file") << false << 0 << ""
                             << "0x10005A26" << noFile;
    QTest::newRow("missing file") << false << 0 << "/nonexistent/a.svg"
                                  << "0x10005A26" << noFile;
    // A bare prefix is what the field shows when all digits are deleted. It counts as a malformed
    // number, whereas "0x00" below is a valid number whose value is refused.
    QTest::newRow("no major")
        << true << 0 << ""
        << "0x"
        << "Major ID value is incorrect. Only chars 'A'..'F' and digits 0..9 are allowed";
    QTest::newRow("major 0") << true << 0 << ""
                             << "0x00"
                             << "Major ID value must be more than 0";
    // An empty message means that the dialog may close. The file is empty here too, which does not
    // matter when the image comes from the list.
    QTest::newRow("passes") << true << 0 << ""
                            << "0x10005A26"
                            << "";
}

void TestSkinResources::okChecks()
{
    QFETCH(bool, fromList);
    QFETCH(int, mifIndex);
    QFETCH(QString, file);
    QFETCH(QString, major);
    QFETCH(QString, message);
    QCOMPARE(CheckSkinResChoice(fromList, mifIndex, file, major), message);
}

void TestSkinResources::dialogItems()
{
    using namespace skinbuild;
    // A database of its own instead of the shared names(), because the test needs a second element
    // outside the Background category and an icon.
    TSkinItemsDatabase db;
    db.LoadFromBytes(database(
        group(kMain, record(0x1000, "QsnBgScreen", "Screen") + record(0x1400, "QsnFrList", "List frame"))
        + group(0x101F84B6, record(0x10005901, "QgnMenuCale", "Calendar"))));
    const TSkinCategoryTree &tree = TSkinCategoryTree::Resources();
    auto described = [&](int category, const QString &filter) {
        QStringList out;
        for (const TSkinItem *item : SkinResDialogItems(db, tree, category, filter))
            out << item->Description;
        return out;
    };
    // Category -1 sets no limit, yet the Calendar icon is missing: icons are not offered as
    // resources.
    QCOMPARE(described(-1, QString()), (QStringList { "Screen", "List frame" }));
    // Unlike the filter of the resource list, this one matches inside the text. Neither
    // "QsnFrList" nor "List frame" starts with "fr".
    QCOMPARE(described(-1, "fr"), QStringList { "List frame" });
    QCOMPARE(described(1, QString()), QStringList { "Screen" }); // Background
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSkinResources)
#include "tst_skinresources.moc"
