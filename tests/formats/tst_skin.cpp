// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The skin element model: reading every element kind, additions, deletions with their cascades,
// in-place setters, minor ID allocation, and positions that stay right after every edit.

#include "formats/aknskindesc.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "tst_skinfixture.h"

#include <QDirIterator>
#include <QtTest>
#include <functional>

using namespace skinfixture;

namespace {

constexpr quint32 kMajor = 0x10005A26;
// A second major beside kMajor, so that lookups and ID allocation have to tell majors apart.
// realSkins() writes the same value as a literal.
constexpr quint32 kLocal = 0xFFFFFFFC;

// A skin with one element of every kind, and legacy and mirrored-layout groups.
QByteArray fullSkin()
{
    // Tests address these elements by index and rely on who shows whom. The icon shows image
    // 0x1001, the frame element shows 0x1000 and 0x1002, the animation shows 0x1002 and then
    // 0x1001, and the second scalable item has the first as its parent. An image list with major
    // 0x101F84B6 is read as an application icon, one with kMajor as a frame element.
    return skin(list({ image(kMajor, 0x1000, 0x4000, 0x4001), image(kLocal, 0x1001, 3, 4),
                    image(kLocal, 0x1002, 5, 6), imageList(0x101F84B6, 0x10005901, { { kLocal, 0x1001 } }),
                    imageList(kMajor, 0x2000, { { kMajor, 0x1000 }, { kLocal, 0x1002 } }),
                    colorTable(kMajor, 0x3300, { 0x00FF901E, 0x000000FF, 0x00332211 }),
                    animation(0x100056C6, 0x1042, { { kLocal, 0x1002 }, { kLocal, 0x1001 } }),
                    string(0x101FD651, 0x1000, QStringLiteral("false")),
                    scalable(kMajor, 0x5000, 0, 0, { bitmapCommand(0x4002) }),
                    scalable(kMajor, 0x5001, kMajor, 0x5000, {}) })
        + group(0x0001000D,
            { image(kMajor, 0x1200, 0x4010, 0x4011), imageList(kMajor, 0x2100, { { kMajor, 0x1200 } }) })
        + group(0x0001000F, { image(kMajor, 0x1300, 0x4020, 0x4021) }));
}

// Loads a skin from bytes and keeps it for editing. The constructor lets a load error through,
// which loadError() and damagedSkinsFailCleanly() depend on.
struct Loaded
{
    explicit Loaded(const QByteArray &bytes)
    {
        // This buffer is gone when the constructor returns, so later edits have to work on bytes
        // that desc holds itself.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        desc.LoadFromStream(buffer);
    }
    TSkinElements &elements() { return desc.Elements(); }
    QByteArray bytes() const { return desc.Bytes(); }
    TAknSkinDesc desc;
};

// Building the object is the whole test: an empty result means that the skin loaded.
QString loadError(const QByteArray &bytes)
{
    try {
        Loaded skin(bytes);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

// Offsets of the bytes in which two buffers of equal size differ.
QList<int> changedBytes(const QByteArray &a, const QByteArray &b)
{
    // Compares only the common length. A change in size goes unnoticed here, so
    // settersRewriteOwnBytes() checks the size separately.
    QList<int> changed;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            changed.append(i);
    return changed;
}

} // namespace

class TestSkin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void palette_data();
    void palette();
    void bitmapIdConvention();
    void readsEveryKind();
    void newImageInEmptySkin();
    void colourForms_data();
    void colourForms();
    void editsKeepPositions_data();
    void editsKeepPositions();
    void appIconMovesLaterElements();
    void minorIdAllocation_data();
    void minorIdAllocation();
    void deletionCascades();
    void legacyDeletionCascades();
    void settersRewriteOwnBytes_data();
    void settersRewriteOwnBytes();
    void scalableItemImage();
    void unreadablePropertyIsDropped();
    void hostileChunks_data();
    void hostileChunks();
    void realSkins();
    void realSkinCounts_data();
    void realSkinCounts();
    void damagedSkinsFailCleanly();
};

void TestSkin::palette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    // Entries 0 to 215 form a cube with six levels per channel, from 255 down to 0 in steps of 51.
    // The blue channel changes fastest and red slowest. Index 7 is 0 * 36 + 1 * 6 + 1, which gives
    // 255, 204, 204.
    QTest::newRow("first is white") << 0 << qRgb(255, 255, 255);
    QTest::newRow("third byte steps first") << 1 << qRgb(255, 255, 204);
    QTest::newRow("second byte after six") << 7 << qRgb(255, 204, 204);
    QTest::newRow("first byte after 36") << 36 << qRgb(204, 255, 255);
    // 215 is 5 * 36 + 5 * 6 + 5, the lowest level in all three channels. The ten greys follow it.
    QTest::newRow("last of the cube is black") << 215 << qRgb(0, 0, 0);
    QTest::newRow("first grey") << 216 << qRgb(238, 238, 238);
    QTest::newRow("last grey") << 225 << qRgb(17, 17, 17);
}

void TestSkin::palette()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QCOMPARE(TColorPalette::Instance().Entry(index), colour);
}

void TestSkin::bitmapIdConvention()
{
    // From 0x4000 on, each icon takes two IDs, the bitmap's and then the mask's. The icon index is
    // half the distance: (0x4006 - 0x4000) / 2 = 3, and back again 0x4000 + 2 * 3 = 0x4006.
    QVERIFY(!skinimage::IsMifID(0x3FFF));
    QVERIFY(skinimage::IsMifID(0x4000));
    QCOMPARE(skinimage::MifIconIndex(0x4000), 0);
    QCOMPARE(skinimage::MifIconIndex(0x4001), 0); // the mask of icon 0
    QCOMPARE(skinimage::MifIconIndex(0x4006), 3);
    QCOMPARE(skinimage::MifBitmapID(3), 0x4006u);
}

void TestSkin::readsEveryKind()
{
    Loaded skin(fullSkin());
    TSkinElements &e = skin.elements();
    QCOMPARE(e.Images().Count(), 3);
    QCOMPARE(e.Images().Item(0)->BitmapID(), 0x4000u);
    QCOMPARE(e.Images().Item(0)->MaskID(), 0x4001u);
    QCOMPARE(e.AppIcons().Count(), 1);
    QCOMPARE(e.AppIcons().Item(0)->AppUID(), 0x10005901u);
    QCOMPARE(e.AppIcons().Item(0)->Image(), (TSkinItemID { kLocal, 0x1001 }));
    QCOMPARE(e.Frames().Count(), 1);
    QCOMPARE(e.Frames().Item(0)->Images().size(), 2);
    QCOMPARE(e.ColorTables().Count(), 1);
    // The fixture writes colours with red in the lowest byte: 0x00FF901E is red 0x1E, green 0x90,
    // blue 0xFF.
    QCOMPARE(e.ColorTables().Item(0)->Colors().at(0).Rgb(), qRgb(0x1E, 0x90, 0xFF));
    QCOMPARE(e.Animations().Count(), 1);
    QCOMPARE(e.Animations().Item(0)->FrameCount(), 2);
    QCOMPARE(e.Animations().Item(0)->PlayMode(), quint16(1));
    QCOMPARE(e.Strings().Item(0)->Value(), QStringLiteral("false"));
    QCOMPARE(e.ScalableItems().Count(), 2);
    // The command has a bitmap property at index 0 and an integer one at index 1. The setter tests
    // use those indexes.
    QCOMPARE(e.ScalableItems().Item(0)->Command(0)->PropertyCount(), 2);
    QCOMPARE(e.LegacyImages().Count(), 1);
    QCOMPARE(e.LegacyFrames().Count(), 1);
    QCOMPARE(e.LayAHImages().Count(), 1);
    QCOMPARE(e.FindAppIcon(0x10005901), e.AppIcons().Item(0));
    // Bitmap ID 5 belongs to the third image, so the search goes by the stored bitmap ID and not
    // by the element's major and minor.
    QCOMPARE(e.FindImageByBitmapID(5), e.Images().Item(2));
    QCOMPARE(e.FindColorTable({ kMajor, 0x3300 }), e.ColorTables().Item(0));
    QVERIFY(!e.FindImage({ kMajor, 0x1200 })); // lookups cover the main chunk
}

void TestSkin::newImageInEmptySkin()
{
    Loaded skin(emptySkin());
    TSkinElements &e = skin.elements();
    const QByteArray before = skin.bytes();
    const quint32 mainLength = e.MainLength();
    // No mask is passed. The expected bytes below have mask 8 for bitmap 7, so AddImage takes the
    // ID after the bitmap's.
    TImageEntry *added = e.AddImage(kMajor, 0x1234, 7);
    QCOMPARE(added->Length(), 54u);
    QCOMPARE(skin.bytes().size(), before.size() + 54);
    // The main chunk's own length has to grow with the element, or the next load would end the
    // chunk too early.
    QCOMPARE(e.MainLength(), mainLength + 54);
    QCOMPARE(e.ElementCount(), 1u);
    QCOMPARE(skin.bytes().mid(added->Position(), 54), image(kMajor, 0x1234, 7, 8));
    verifyPositions(e);
}

void TestSkin::colourForms_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QByteArray>("entry");
    // A colour takes six bytes. A cube colour is stored as its palette index followed by zeros,
    // any other as two ff bytes, then red, green, blue and a zero.
    QTest::newRow("palette entry 7") << qRgb(255, 204, 204) << QByteArray::fromHex("070000000000");
    QTest::newRow("palette entry 0") << qRgb(255, 255, 255) << QByteArray::fromHex("000000000000");
    // This grey is palette entry 216, yet it is written directly: the search for an index stops at
    // the cube.
    QTest::newRow("grey entries are not used") << qRgb(238, 238, 238) << QByteArray::fromHex("ffffeeeeee00");
    QTest::newRow("direct colour") << qRgb(0x12, 0x34, 0x56) << QByteArray::fromHex("ffff12345600");
}

void TestSkin::colourForms()
{
    QFETCH(QRgb, colour);
    QFETCH(QByteArray, entry);
    Loaded skin(emptySkin());
    TColorTableItem *table = skin.elements().AddColours({ kMajor, 0x3300 }, { colour });
    // A table takes 43 bytes and each colour 6 more, so one colour makes 49 and two make 55.
    QCOMPARE(table->Length(), 43u + 6);
    // The count byte is at 16 within the element and the first colour right after it, at 17.
    QCOMPARE(skin.bytes().mid(table->Position() + 17, 6), entry);
    QCOMPARE(table->Colors().at(0).Rgb(), colour);
    // A second colour grows the same table.
    QCOMPARE(skin.elements().AddColours({ kMajor, 0x3300 }, { qRgb(1, 2, 3) }), table);
    QCOMPARE(table->Length(), 43u + 12);
    QCOMPARE(quint8(skin.bytes()[table->Position() + 16]), quint8(2));
    verifyPositions(skin.elements());
}

using Edit = std::function<void(TSkinElements &)>;
// Lets the test tables carry an edit as a column, so that each row brings its own function to run.
Q_DECLARE_METATYPE(Edit)

void TestSkin::editsKeepPositions_data()
{
    QTest::addColumn<Edit>("edit");
    // The change in file size that each edit must cause, negative for deletions. It covers
    // everything the edit removes along with its element.
    QTest::addColumn<int>("growth");
    QTest::newRow("image") << Edit([](TSkinElements &e) { e.AddImage(kMajor, 0, 9); }) << 54;
    QTest::newRow("image into legacy group")
        << Edit([](TSkinElements &e) { e.AddImage(kMajor, 0, 9, &e.LegacyImages()); }) << 54;
    QTest::newRow("image into mirrored group")
        << Edit([](TSkinElements &e) { e.AddImage(kMajor, 0, 9, &e.LayAHImages()); }) << 54;
    QTest::newRow("application icon") << Edit([](TSkinElements &e) {
        e.AddAppIcon(0x10005902, { kLocal, 0x1001 });
    }) << 51;
    // Two colours in a new table: 43 + 2 * 6 = 55.
    QTest::newRow("new colour table") << Edit([](TSkinElements &e) {
        e.AddColours({ kMajor, 0x3400 }, { 1, 2 });
    }) << 55;
    QTest::newRow("colours into a table") << Edit([](TSkinElements &e) {
        e.AddColours({ kMajor, 0x3300 }, { 1 });
    }) << 6;
    QTest::newRow("animation") << Edit([](TSkinElements &e) {
        e.AddAnimation({ 0x100056C6, 0x2000 }, { kLocal, 0x1001 });
    }) << 61;
    QTest::newRow("animation frame") << Edit([](TSkinElements &e) {
        e.AddFrame(e.Animations().Item(0), { kLocal, 0x1001 }, 200);
    }) << 14;
    QTest::newRow("scalable item") << Edit([](TSkinElements &e) {
        e.AddScalableItem({ kMajor, 0x5002 });
    }) << 35;
    // Item 1 has no command of its own, only a parent, so the whole command is added here.
    QTest::newRow("bitmap effect") << Edit([](TSkinElements &e) {
        e.AddBitmapEffect(e.ScalableItems().Item(1), 0x4004, 0x4005, 1);
    }) << 55;
    // The frame element still refers to this image. Deleting an image takes only its own 54 bytes
    // and leaves the elements that show it.
    QTest::newRow("delete first image")
        << Edit([](TSkinElements &e) { e.DeleteElement(e.Images().Item(0)); }) << -54;
    // The table has three colours: 43 + 3 * 6 = 61.
    QTest::newRow("delete colour table")
        << Edit([](TSkinElements &e) { e.DeleteElement(e.ColorTables().Item(0)); }) << -61;
    QTest::newRow("delete legacy image")
        << Edit([](TSkinElements &e) { e.DeleteElement(e.LegacyImages().Item(0)); }) << -54;
    // The item itself takes 35 bytes and its one bitmap command 55, 90 together.
    QTest::newRow("delete scalable item")
        << Edit([](TSkinElements &e) { e.DeleteElement(e.ScalableItems().Item(0)); }) << -90;
    // Frame 1 shows image 0x1001, which the application icon shows as well. The image stays and
    // only the 14 bytes of the frame go.
    QTest::newRow("delete frame, image still shown")
        << Edit([](TSkinElements &e) { e.DeleteFrame(e.Animations().Item(0)->Frame(1)); }) << -14;
    QTest::newRow("add then delete image")
        << Edit([](TSkinElements &e) { e.DeleteElement(e.AddImage(kMajor, 0, 9)); }) << 0;
}

void TestSkin::editsKeepPositions()
{
    QFETCH(Edit, edit);
    QFETCH(int, growth);
    Loaded skin(fullSkin());
    const QByteArray before = skin.bytes();
    edit(skin.elements());
    QCOMPARE(skin.bytes().size(), before.size() + growth);
    verifyPositions(skin.elements());
    // A second edit after the first relies on the corrected positions.
    skin.elements().AddImage(kLocal, 0, 11);
    // SetParent writes in place at the item's recorded position. After two size changes that
    // position is right only if both edits corrected it.
    skin.elements().ScalableItems().Item(0)->SetParent({ kMajor, 0x7777 });
    verifyPositions(skin.elements());
    // The whole file still loads, with the new element count.
    Loaded reread(skin.desc.Bytes());
    // Compares the model kept in memory with one read afresh from the bytes. An edit that updated
    // only one of the two is caught here.
    QCOMPARE(describe(reread.elements()), describe(skin.elements()));
    // Only the row that adds and deletes an image has no growth. Of the three images and the two
    // added, one is gone, which leaves four.
    if (growth == 0)
        QCOMPARE(skin.elements().Images().Count(), 4);
}

void TestSkin::appIconMovesLaterElements()
{
    Loaded skin(fullSkin());
    TSkinElements &e = skin.elements();
    // Positions are noted before the edit, since the elements themselves are updated by it.
    const qint64 frame = e.Frames().Item(0)->Position();
    const qint64 table = e.ColorTables().Item(0)->Position();
    const qint64 animation = e.Animations().Item(0)->Position();
    const qint64 string = e.Strings().Item(0)->Position();
    const qint64 scalable = e.ScalableItems().Item(0)->Position();
    const qint64 image = e.Images().Item(0)->Position();
    e.AddAppIcon(0x10005902, { kLocal, 0x1002 });
    // The new icon goes in behind the images and before the frame elements, so the first image
    // stays put while everything from the frames on moves by the icon's 51 bytes.
    QCOMPARE(e.Images().Item(0)->Position(), image);
    QCOMPARE(e.Frames().Item(0)->Position(), frame + 51);
    QCOMPARE(e.ColorTables().Item(0)->Position(), table + 51);
    QCOMPARE(e.Animations().Item(0)->Position(), animation + 51);
    QCOMPARE(e.Strings().Item(0)->Position(), string + 51);
    QCOMPARE(e.ScalableItems().Item(0)->Position(), scalable + 51);
    // A later edit writes where the moved element now is.
    e.ColorTables().Item(0)->SetColor(0, qRgb(9, 8, 7));
    Loaded reread(skin.bytes());
    QCOMPARE(reread.elements().ColorTables().Item(0)->Colors().at(0).Rgb(), qRgb(9, 8, 7));
    QCOMPARE(reread.elements().AppIcons().Item(1)->AppUID(), 0x10005902u);
}

void TestSkin::minorIdAllocation_data()
{
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    // The next minor is one above the largest in use for that major, but at least 4096. Here 4200
    // and 4100 give 4201, while a largest minor of 5 gives 4096 and not 6.
    QTest::newRow("largest minor 4200")
        << list({ image(kMajor, 4200, 1, 2), image(kMajor, 4100, 3, 4) }) << kMajor << 4201u;
    // The count is kept for each major separately: kMajor reaching 4200 does not affect kLocal.
    QTest::newRow("major not yet used") << list({ image(kMajor, 4200, 1, 2) }) << kLocal << 4096u;
    QTest::newRow("small minors start at 4096") << list({ image(kMajor, 5, 1, 2) }) << kMajor << 4096u;
    // Main and legacy elements share one numbering, so the larger 5000 decides and the result is
    // 5001.
    QTest::newRow("legacy items count too")
        << list({ image(kMajor, 4200, 1, 2) }) + group(0x0001000D, { image(kMajor, 5000, 1, 2) }) << kMajor
        << 5001u;
    QTest::newRow("mirrored items count too")
        << list({}) + group(0x0001000F, { image(kLocal, 4500, 1, 2) }) << kLocal << 4501u;
}

void TestSkin::minorIdAllocation()
{
    QFETCH(QByteArray, area);
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    Loaded loaded(skinfixture::skin(area));
    // Asking for an ID does not reserve it: AddImage with minor 0 allocates again and must arrive
    // at the same number.
    QCOMPARE(loaded.elements().AllocateMinorID(major), minor);
    QCOMPARE(loaded.elements().AddImage(major, 0, 20)->MinorID(), minor);
}

void TestSkin::deletionCascades()
{
    // Image 0x1001 is shown by icons 5901 and 5902, 0x1002 by the first two frames, and 0x1003 by
    // icon 5903 and the last frame. The steps below depend on one another, as each removes one
    // more user of an image.
    Loaded loaded(skinfixture::skin(list({ image(kLocal, 0x1001, 1, 2), image(kLocal, 0x1002, 3, 4),
        image(kLocal, 0x1003, 5, 6), imageList(0x101F84B6, 0x10005901, { { kLocal, 0x1001 } }),
        imageList(0x101F84B6, 0x10005902, { { kLocal, 0x1001 } }),
        imageList(0x101F84B6, 0x10005903, { { kLocal, 0x1003 } }),
        animation(0x100056C6, 0x1042, { { kLocal, 0x1002 }, { kLocal, 0x1002 }, { kLocal, 0x1003 } }) })));
    TSkinElements &e = loaded.elements();

    // Two icons share one bitmap item: it stays while one of them shows it.
    e.DeleteElement(e.FindAppIcon(0x10005901));
    QVERIFY(e.FindImage({ kLocal, 0x1001 }));
    e.DeleteElement(e.FindAppIcon(0x10005902));
    QVERIFY(!e.FindImage({ kLocal, 0x1001 }));
    verifyPositions(e);

    // An icon's item that an animation frame shows stays.
    e.DeleteElement(e.FindAppIcon(0x10005903));
    QVERIFY(e.FindImage({ kLocal, 0x1003 }));

    // A frame takes its image along only when no other frame shows it.
    TBmpAnimItem *animation = e.Animations().Item(0);
    // Frames 0 and 1 both show 0x1002, so the image has to survive the loss of the first.
    e.DeleteFrame(animation->Frame(0));
    QVERIFY(e.FindImage({ kLocal, 0x1002 }));
    QCOMPARE(animation->FrameCount(), 2);
    verifyPositions(e);

    // The whole animation takes every image nothing else shows.
    e.DeleteElement(animation);
    // 0x1002 and 0x1003 both go with the animation. The icon that also showed 0x1003 was deleted
    // above, so nothing holds it any more.
    QCOMPARE(e.Images().Count(), 0);
    QCOMPARE(e.ElementCount(), 0u);
    verifyPositions(e);
}

// A legacy animation's frames show legacy bitmap items: those go with them, and a main item with
// the same pair stays.
void TestSkin::legacyDeletionCascades()
{
    // The pair { kLocal, 0x1005 } exists twice, in the main chunk and in the legacy group. A
    // cascade that looked for it in the wrong place would delete the main image.
    Loaded loaded(skinfixture::skin(list({ image(kLocal, 0x1005, 1, 2) })
        + group(0x0001000D,
            { image(kLocal, 0x1005, 7, 8), image(kLocal, 0x1006, 9, 10),
                animation(0x100056C6, 0x1042, { { kLocal, 0x1005 }, { kLocal, 0x1006 } }) })));
    TSkinElements &e = loaded.elements();
    e.DeleteFrame(e.LegacyAnimations().Item(0)->Frame(0));
    QCOMPARE(e.Images().Count(), 1);
    QCOMPARE(e.LegacyImages().Count(), 1);
    // The legacy 0x1005 went with its frame. 0x1006 stays because the remaining frame still shows
    // it.
    QCOMPARE(e.LegacyImages().Item(0)->MinorID(), 0x1006u);
    verifyPositions(e);
    e.DeleteElement(e.LegacyAnimations().Item(0));
    QCOMPARE(e.LegacyImages().Count(), 0);
    QCOMPARE(e.Images().Count(), 1);
    verifyPositions(e);
}

void TestSkin::settersRewriteOwnBytes_data()
{
    // One row holds an edit, a call that sets the value fullSkin() already has, and the number of
    // bytes that the edit must change.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Edit>("same");
    QTest::addColumn<int>("changed");
    // Looks the image up when the edit runs. No skin exists yet while the rows are being built.
    auto image = [](TSkinElements &e) { return e.Images().Item(0); };
    // Stored bytes 00 10 become FF 1F, so two differ.
    QTest::newRow("minor ID") << Edit([=](TSkinElements &e) { image(e)->SetMinorID(0x1FFF); })
                              << Edit([=](TSkinElements &e) { image(e)->SetMinorID(0x1000); }) << 2;
    // From 0x10005A26 to 0x101F86E3 the top byte 0x10 stays the same and the other three change.
    QTest::newRow("major ID") << Edit([=](TSkinElements &e) { image(e)->SetMajorID(0x101F86E3); })
                              << Edit([=](TSkinElements &e) { image(e)->SetMajorID(kMajor); }) << 3;
    // The mask follows the bitmap from 0x4001 to 0x4101. One byte changes in each ID.
    QTest::newRow("bitmap ID moves the mask")
        << Edit([=](TSkinElements &e) { image(e)->SetBitmapID(0x4100); })
        << Edit([=](TSkinElements &e) { image(e)->SetBitmapID(0x4000); }) << 2;
    QTest::newRow("application icon image") << Edit([](TSkinElements &e) {
        e.AppIcons().Item(0)->SetImage({ kLocal, 0x1002 });
    }) << Edit([](TSkinElements &e) {
        e.AppIcons().Item(0)->SetImage({ kLocal, 0x1001 });
    }) << 1;
    QTest::newRow("play mode") << Edit([](TSkinElements &e) { e.Animations().Item(0)->SetPlayMode(2); })
                               << Edit([](TSkinElements &e) { e.Animations().Item(0)->SetPlayMode(1); }) << 1;
    // 125 is 0x007D and 300 is 0x012C, so both bytes of the time change.
    QTest::newRow("frame time") << Edit([](TSkinElements &e) {
        auto *a = e.Animations().Item(0);
        a->SetFrameTime(a->Frame(1), 300);
    }) << Edit([](TSkinElements &e) {
        auto *a = e.Animations().Item(0);
        a->SetFrameTime(a->Frame(1), 125);
    }) << 2;
    // All four bytes of the major differ between kLocal and kMajor, and the minor goes from 0x1002
    // to 0x1000 with one more byte.
    QTest::newRow("frame image") << Edit([](TSkinElements &e) {
        auto *a = e.Animations().Item(0);
        a->SetFrameImage(a->Frame(0), { kMajor, 0x1000 });
    }) << Edit([](TSkinElements &e) {
        auto *a = e.Animations().Item(0);
        a->SetFrameImage(a->Frame(0), { kLocal, 0x1002 });
    }) << 5;
    QTest::newRow("scalable parent") << Edit([](TSkinElements &e) {
        e.ScalableItems().Item(1)->SetParent({ kMajor, 0x5003 });
    }) << Edit([](TSkinElements &e) {
        e.ScalableItems().Item(1)->SetParent({ kMajor, 0x5000 });
    }) << 1;
    QTest::newRow("colour") << Edit([](TSkinElements &e) {
        e.ColorTables().Item(0)->SetColor(2, qRgb(1, 2, 3));
    }) << Edit([](TSkinElements &e) { e.ColorTables().Item(0)->SetColor(2, qRgb(0x11, 0x22, 0x33)); })
                            << 3;
    // Red is also a palette entry: stored directly it is still the same colour, and stays as stored.
    auto red = Edit([](TSkinElements &e) { e.ColorTables().Item(0)->SetColor(1, qRgb(255, 0, 0)); });
    // Edit and same are one function here, and neither call may change a byte. Writing red as a
    // palette index would show up as a difference.
    QTest::newRow("same colour in the other form") << red << red << 0;
    QTest::newRow("bitmap property") << Edit([](TSkinElements &e) {
        auto *item = e.ScalableItems().Item(0);
        item->SetBitmapProperty(item->Command(0)->FirstBmpProperty(), 0x4010, 0x4011);
    }) << Edit([](TSkinElements &e) {
        auto *item = e.ScalableItems().Item(0);
        item->SetBitmapProperty(item->Command(0)->FirstBmpProperty(), 0x4002, 0x4003);
    }) << 2;
    QTest::newRow("integer property") << Edit([](TSkinElements &e) {
        auto *item = e.ScalableItems().Item(0);
        // The cast is unchecked and holds only because property 1 of the fixture's bitmap command
        // is an integer.
        item->SetIntValue(static_cast<TIntProperty *>(item->Command(0)->Property(1)), 3);
    }) << Edit([](TSkinElements &e) {
        auto *item = e.ScalableItems().Item(0);
        item->SetIntValue(static_cast<TIntProperty *>(item->Command(0)->Property(1)), 0);
    }) << 1;
}

void TestSkin::settersRewriteOwnBytes()
{
    QFETCH(Edit, edit);
    QFETCH(Edit, same);
    QFETCH(int, changed);
    Loaded skin(fullSkin());
    const QByteArray before = skin.bytes();
    // Setting the current value must write nothing new. After the edit the same call has to bring
    // back the original bytes, so each setter is tested in both directions.
    same(skin.elements());
    QCOMPARE(skin.bytes(), before);
    edit(skin.elements());
    QCOMPARE(changedBytes(before, skin.bytes()).size(), changed);
    QCOMPARE(skin.bytes().size(), before.size());
    verifyPositions(skin.elements());
    same(skin.elements());
    QCOMPARE(skin.bytes(), before);
}

void TestSkin::scalableItemImage()
{
    // Item 0 has its own bitmap, item 1 takes it from its parent, items 2 and 3 name each other as
    // parent, and item 4 names a parent that is not in the skin.
    Loaded loaded(skinfixture::skin(list({ scalable(kMajor, 0x5000, 0, 0, { bitmapCommand(0x4002) }),
        scalable(kMajor, 0x5001, kMajor, 0x5000, {}), scalable(kMajor, 0x5002, kMajor, 0x5003, {}),
        scalable(kMajor, 0x5003, kMajor, 0x5002, {}),
        scalable(kMajor, 0x5004, 0xFFFFFFFF, 0xFFFFFFFF, {}) })));
    TSkinElements &e = loaded.elements();
    // The result is a 64-bit number, so -1 for no image cannot be mistaken for a 32-bit bitmap ID.
    QCOMPARE(e.ScalableItemImage(e.ScalableItems().Item(0)), qint64(0x4002));
    QCOMPARE(e.ScalableItemImage(e.ScalableItems().Item(1)), qint64(0x4002)); // through its parent
    QCOMPARE(e.ScalableItemImage(e.ScalableItems().Item(2)), qint64(-1)); // parents in a loop
    QCOMPARE(e.ScalableItemImage(e.ScalableItems().Item(4)), qint64(-1));
    // Once the item has a bitmap of its own, the missing parent no longer matters.
    e.AddBitmapEffect(e.ScalableItems().Item(4), 0x4008, 0x4009, 0);
    QCOMPARE(e.ScalableItemImage(e.ScalableItems().Item(4)), qint64(0x4008));
    verifyPositions(e);
}

void TestSkin::unreadablePropertyIsDropped()
{
    QByteArray command = bitmapCommand(0x4002);
    // The bitmap property's name claims 9 characters in a 20-byte property.
    qToLittleEndian<quint16>(9, command.data() + 24);
    Loaded loaded(skinfixture::skin(list({ scalable(kMajor, 0x5000, 0, 0, { command }) })));
    const TEffectCommand *read = loaded.elements().ScalableItems().Item(0)->Command(0);
    // One property is lost and the rest of the skin still loads. The property after the bad one is
    // still found and moves up to index 0.
    QCOMPARE(read->PropertyCount(), 1);
    QCOMPARE(read->Property(0)->Name(), QStringLiteral("ms"));
    QVERIFY(!read->FirstBmpProperty());
}

void TestSkin::hostileChunks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = fullSkin();
    // Finds the main chunk by its type, 0x00010003 stored low byte first. The chunk's length comes
    // in the four bytes before the type, hence the - 4. The other chunks and elements below are
    // located in the same way.
    const int main = good.indexOf(QByteArray::fromHex("03000100")) - 4;
    // Returns a copy with one 32-bit word overwritten. The size stays the same, so each row
    // differs from a good skin only in the word it names.
    auto patched = [&](int at, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    // The first element starts 13 bytes into the main chunk. It is the 54-byte image 0x1000.
    const int firstElement = main + 13;
    QTest::newRow("main chunk of 13 bytes") << patched(main, 13);
    // Close to the largest signed 32-bit number: adding a position of 16 or more to it in 32 bits
    // would overflow.
    QTest::newRow("main chunk longer than the stream") << patched(main, 0x7FFFFFF0);
    QTest::newRow("main chunk not ending in F5")
        << patched(main, quint32(qFromLittleEndian<quint32>(good.constData() + main) - 1));
    QTest::newRow("main chunk of another type") << patched(main + 4, 0x00010004);
    QTest::newRow("element longer than the main chunk") << patched(firstElement, 0x10000);
    // One less than the image's real 54 bytes, so the end falls on the byte before the closing F5.
    QTest::newRow("element not ending in F5") << patched(firstElement, 53);
    // A length of 4 covers nothing but the length field itself.
    QTest::newRow("element shorter than its header") << patched(firstElement, 4);
    QTest::newRow("attribute block beyond its element") << patched(firstElement + 28, 200);
    const int table = good.indexOf(QByteArray::fromHex("05000100")) - 4;
    // 200 colours would need 1200 bytes, while the whole table has 61.
    QTest::newRow("colour count beyond its element") << [&] {
        QByteArray bytes = good;
        bytes[table + 16] = char(200);
        return bytes;
    }();
    const int anim = good.indexOf(QByteArray::fromHex("08000100")) - 4;
    QTest::newRow("frame count beyond its element") << [&] {
        QByteArray bytes = good;
        // Byte 20 is the frame count. At 14 bytes a frame, 255 frames would need 3570 bytes.
        bytes[anim + 20] = char(255);
        return bytes;
    }();
    const int string = good.indexOf(QByteArray::fromHex("0c000100")) - 4;
    QTest::newRow("string longer than its element") << [&] {
        QByteArray bytes = good;
        qToLittleEndian<quint16>(0xFFFF, bytes.data() + string + 16);
        return bytes;
    }();
    const int command = good.indexOf(QByteArray::fromHex("11000100")) - 4;
    QTest::newRow("command longer than its item") << patched(command, 0x1000);
    QTest::newRow("command count beyond its item") << [&] {
        QByteArray bytes = good;
        // The command count is the 16-bit word right before the item's first command.
        qToLittleEndian<quint16>(0xFFFF, bytes.data() + command - 2);
        return bytes;
    }();
    const int legacy = good.indexOf(QByteArray::fromHex("0d000100")) - 4;
    QTest::newRow("group longer than the stream") << patched(legacy, 0x7FFFFFF0);
    // A loader that steps ahead by the stored length would never move on from a length of zero.
    QTest::newRow("group of zero length") << patched(legacy, 0);
    QTest::newRow("group list longer than its group") << patched(legacy + 14, 0x800);
    QTest::newRow("palette colour with a tail") << [&] {
        QByteArray bytes = good;
        // Palette index 7 with a byte set where colourForms() expects zeros. It replaces the first
        // colour of the table, six bytes for six, so the lengths still fit.
        const QByteArray entry = QByteArray::fromHex("070000000100");
        bytes.replace(table + 17, 6, entry);
        return bytes;
    }();
}

void TestSkin::hostileChunks()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(loadError(bytes), kSkinFormatMessage);
}

void TestSkin::realSkins()
{
    REQUIRE_CORPUS();
    // Every real skin loads; adding and deleting one element of each kind gives its bytes back.
    int files = 0;
    QDirIterator it(
        CorpusPath("skn"), { QStringLiteral("*.skn") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        TAknSkinDesc desc;
        desc.LoadFromFile(path);
        TSkinElements &e = desc.Elements();
        QVERIFY2(e.Images().Count() > 100, qPrintable(path));
        QVERIFY(e.ScalableItems().Count() > 0);
        // At most, not equal: ElementCount() also covers elements of unknown kinds, which appear
        // in none of these lists.
        QCOMPARE(
            quint32(e.Images().Count() + e.AppIcons().Count() + e.Frames().Count() + e.ColorTables().Count()
                + e.Animations().Count() + e.Strings().Count() + e.ScalableItems().Count())
                <= e.ElementCount(),
            true);
        const QByteArray original = desc.Bytes();

        e.DeleteElement(e.AddImage(0xFFFFFFFC, 0, 0x4100));
        e.DeleteElement(e.AddImage(0x10005A26, 0, 0x4100, &e.LegacyImages()));
        // The image pair must not name an item of the skin that nothing else shows. The cascade
        // would delete that item with the icon, and the bytes would not come back. The same holds
        // for the animation's frames below.
        e.DeleteElement(e.AddAppIcon(0x20000001, { 0x12345678, 1 }));
        e.DeleteElement(e.AddScalableItem({ 0x10005A26, 0x9999 }));
        TColorTableItem *table = e.AddColours({ 0x10005A26, 0x9998 }, { qRgb(1, 2, 3) });
        e.DeleteElement(table);
        // The second frame, added next, makes the animation grow after its creation, so the
        // deletion has to remove the grown length.
        TBmpAnimItem *animation = e.AddAnimation({ 0x100056C6, 0x9997 }, { 0x12345678, 2 });
        e.AddFrame(animation, { 0x12345678, 3 }, 100);
        e.DeleteElement(animation);
        // One comparison covers all the pairs above. An addition that is not fully undone shows up
        // here, whichever kind it was.
        QCOMPARE(desc.Bytes(), original);

        TImageEntry *image = e.AddImage(0xFFFFFFFC, 0, 0x4100);
        // The check above that there is at least one scalable item makes this index valid.
        TScalableItem *item = e.ScalableItems().Item(e.ScalableItems().Count() - 1);
        e.AddBitmapEffect(item, image->BitmapID(), image->MaskID(), 0);
        verifyPositions(e);
        ++files;
    }
    // An exact count, which also catches a corpus folder that is missing or empty, where the loop
    // would pass without testing anything.
    QCOMPARE(files, 8);
}

void TestSkin::realSkinCounts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("counts");
    // Images, icons, frames, colour tables, animations, strings, scalable items; legacy images,
    // frames, animations; mirrored images and frames.
    QTest::newRow("haze, with two mirrored groups")
        << QStringLiteral(
               "skn/SymbianSource__oss.FCL.sf.mw.uiresources/skins__AknSkinContent__srcdata__haze__haze.skn")
        << QList<int> { 1518, 74, 32, 6, 15, 1, 15, 30, 3, 3, 138, 6 };
    QTest::newRow("bollywood, with unknown elements at the end")
        << QStringLiteral(
               "skn/extracted-from-sis/DrJukka__Symbian_Codes__bollywood_ntv4zswe_ea3c1318__themepackage.skn")
        << QList<int> { 246, 0, 0, 6, 0, 0, 16, 3, 0, 0, 6, 0 };
}

void TestSkin::realSkinCounts()
{
    REQUIRE_CORPUS();
    QFETCH(QString, file);
    QFETCH(QList<int>, counts);
    TAknSkinDesc desc;
    desc.LoadFromFile(CorpusPath(file));
    TSkinElements &e = desc.Elements();
    // The order has to match the one described for the counts column, since the lists are compared
    // by place.
    const QList<int> actual = { e.Images().Count(), e.AppIcons().Count(), e.Frames().Count(),
        e.ColorTables().Count(), e.Animations().Count(), e.Strings().Count(), e.ScalableItems().Count(),
        e.LegacyImages().Count(), e.LegacyFrames().Count(), e.LegacyAnimations().Count(),
        e.LayAHImages().Count(), e.LayAHFrames().Count() };
    QCOMPARE(actual, counts);
}

void TestSkin::damagedSkinsFailCleanly()
{
    // Random damage to a skin either loads, and then edits keep it consistent, or gives the
    // format's message; never anything else.
    const QByteArray good = fullSkin();
    // A fixed seed, so the same 1500 damaged skins are tried on every run.
    QRandomGenerator random(1234);
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = good;
        // Changes one to three bytes and leaves the size as it is. A random value may equal the
        // old byte, so a round can also leave the skin undamaged.
        for (int n = 1 + int(random.bounded(3)); n > 0; --n)
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        try {
            Loaded skin(bytes);
            TSkinElements &e = skin.elements();
            // The edits are inside the try block as well, because damage that loading let through
            // may only be noticed by an edit, which may then report the skin as corrupted.
            e.AddImage(kLocal, 0, 1);
            // Damage can turn an element into another kind, so there may be no animation or icon
            // left to delete.
            if (e.Animations().Count() > 0)
                e.DeleteElement(e.Animations().Item(0));
            if (e.AppIcons().Count() > 0)
                e.DeleteElement(e.AppIcons().Item(0));
            verifyPositions(e);
            // Counts the rounds that got through loading, edits and the position check. If there
            // were none, the edits would have gone untested.
            ++loaded;
        } catch (const QuillboxError &error) {
            QVERIFY2(error.message() == kSkinFormatMessage || error.message() == kSkinCorruptedMessage,
                qPrintable(error.message()));
        }
    }
    QVERIFY(loaded > 0);
}

CORPUS_TEST_GUILESS_MAIN(TestSkin)
#include "tst_skin.moc"
