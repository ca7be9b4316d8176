// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The animation dialog's rows and frame edits on small skins, with a stand-in for the skin's MIF
// that records the image operations asked of it.

#include "app/skin/bmpanimsession.h"
#include "base/error.h"
#include "formats/aknskindesc.h"
#include "formats/tst_skinfixture.h"
#include "support/fakeframeimages.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace skinfixture;

namespace {

constexpr quint32 kIcon = 0xFFFFFFFC;
constexpr quint32 kAnimMajor = 0x10005A26;
constexpr quint32 kAnimMinor = 0x8000;

// One frame as the tests write it: the minor ID of its image, with kIcon implied as major, and its
// time in milliseconds. A time of 0xFFFF makes the frame use the animation's default time.
struct Frame
{
    quint32 minor;
    quint32 time = 125;
};

// Serialises an animation: default time, play mode, a one-byte frame count, then 14 bytes for each
// frame and the attributes. The count byte limits the list to 255 frames; 256 would be written as
// 0.
QByteArray anim(quint32 minor, const QList<Frame> &frames, quint16 mode = 0, quint16 defaultTime = 160)
{
    QByteArray p;
    le::append<quint16>(p, defaultTime);
    le::append<quint16>(p, mode);
    le::append<quint8>(p, quint8(frames.size()));
    for (const Frame &frame : frames) {
        le::append<quint32>(p, kIcon);
        le::append<quint32>(p, frame.minor);
        le::append<quint32>(p, frame.time);
        le::append<quint16>(p, 0);
    }
    p.append(attributes());
    return element(0x00010008, kAnimMajor, minor, p);
}

// The mask ID is the one after the bitmap ID, so MIF entry i takes the pair 0x4000 + 2i and 0x4000
// + 2i + 1. For example, 0x4004 is entry 2 and 0x4012 is entry 9.
QByteArray icon(quint32 minor, quint32 bitmap)
{
    return image(kIcon, minor, bitmap, bitmap + 1);
}

// Main images: 4096 -> MIF 0, 4097 -> MIF 2, 4098 -> an MBM bitmap, 4099 -> MIF 9 (beyond the
// file); a skin item of another major on MIF 1.
QList<QByteArray> mainImages()
{
    return { icon(4096, 0x4000), icon(4097, 0x4004), icon(4098, 0x0003), icon(4099, 0x4012),
        image(0x10005A26, 0x1000, 0x4002, 0x4003) };
}

// Puts the main elements in the skin's list and, only when some are given, adds the legacy ones as
// a separate group after it. The caller owns the returned skin and has to keep it while it uses
// elements or sessions taken from it.
std::unique_ptr<TAknSkinDesc> loadSkin(
    const QList<QByteArray> &elements, const QList<QByteArray> &legacy = {})
{
    QByteArray area = list(elements);
    if (!legacy.isEmpty())
        area += group(0x0001000D, legacy);
    return loadedSkin(skin(area));
}

// Joins the columns of each row with a bar, as in "2|200 ms|c": the frame's number counted from 1,
// its time, and the picture, which is empty when there is none to show.
QStringList rows(const TBmpAnimSession &session)
{
    QStringList out;
    for (int i = 0; i < session.FrameCount(); ++i)
        out << session.FrameRow(i).join(u'|');
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name, which then runs once for each row.
class TestBmpAnimSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameRows();
    void graphicsChecks_data();
    void graphicsChecks();
    void addAndReplace_data();
    void addAndReplace();
    void legacyAnimationUsesLegacyImages();
    void deleteFrames();
    void frameTime();
    void playMode();
    void failedAddStillReportsTheChange();
};

void TestBmpAnimSession::frameRows()
{
    FakeFrameImages images;
    // The second frame has time 0xFFFF and so shows the default of 200. The last three have no
    // picture for different reasons: 4098 points to an MBM bitmap, 4099 to an entry beyond the
    // MIF, and no image item has minor ID 5000.
    const auto desc = loadSkin(mainImages()
        + QList<QByteArray> {
            anim(kAnimMinor, { { 4096 }, { 4097, 0xFFFF }, { 4098, 40 }, { 4099 }, { 5000 } }, 0, 200) });
    TBmpAnimSession session(desc->Elements(), *desc->Elements().Animations().Item(0), images);
    QCOMPARE(
        rows(session), QStringList({ "1|125 ms|a", "2|200 ms|c", "3|40 ms|", "4|125 ms|", "5|125 ms|" }));
    QCOMPARE(session.FrameMifIndex(1), 2);
    QCOMPARE(session.FrameTimeForEdit(1), 200);
}

void TestBmpAnimSession::graphicsChecks_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("file"); // "present" is made in a temporary folder
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");

    const QString noEntry = QStringLiteral("Select image entry of the frame");
    const QString noFile = QStringLiteral("Graphics file of the frame either not found or not specified");
    // With three entries the valid indexes are 0 to 2, so 3 is the first one refused and 2 the
    // last accepted. The file rows keep -1 to show that the index does not matter once a file is
    // chosen. An empty message means the choice is accepted.
    QTest::newRow("list without entry") << false << "" << -1 << noEntry;
    QTest::newRow("list beyond entries") << false << "" << 3 << noEntry;
    QTest::newRow("list entry") << false << "" << 2 << "";
    QTest::newRow("no file") << true << "" << -1 << noFile;
    QTest::newRow("missing file") << true << "missing.svg" << -1 << noFile;
    QTest::newRow("file") << true << "present" << -1 << "";
}

void TestBmpAnimSession::graphicsChecks()
{
    QFETCH(bool, fromFile);
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, message);

    QTemporaryDir dir;
    // An empty name has to stay an empty path, because filePath would turn it into the path of the
    // folder itself, which exists.
    QString path = file.isEmpty() ? QString() : dir.filePath(file);
    // The file is closed when this block ends, so it is on disk before the check looks for it.
    if (file == QLatin1String("present")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("<svg/>");
    }
    QCOMPARE(FrameGraphicsError({ fromFile, path, index }, 3), message);
}

void TestBmpAnimSession::addAndReplace_data()
{
    QTest::addColumn<bool>("replace"); // of the first frame (image 4096, MIF 0)
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("frames"); // image minor and bitmap ID of each frame
    QTest::addColumn<QStringList>("operations");

    const QStringList before { "4096 4000", "4097 4004" };
    // Entry 1 is already shown by an item, but one of another major ID, so it is not reused. A new
    // icon item is made with the next free minor ID, 4098, and bitmap ID 0x4000 + 2 * 1 = 0x4002.
    QTest::newRow("add from an entry no icon item shows")
        << false << false << 1 << false << true << (before + QStringList { "4098 4002" }) << QStringList();
    // Item 4097 already shows entry 2, so the new frame points to it and no second item is made.
    QTest::newRow("add from an entry an icon item shows")
        << false << false << 2 << false << true << (before + QStringList { "4097 4004" }) << QStringList();
    // The file becomes a new MIF entry after the existing three, at index 3, which gives bitmap ID
    // 0x4006.
    QTest::newRow("add from a file") << false << true << -1 << false << true
                                     << (before + QStringList { "4098 4006" })
                                     << QStringList { "add frame.svg" };
    // The attempt is still recorded as an operation, but neither the frames nor the change flag
    // may be affected.
    QTest::newRow("add from a file that fails")
        << false << true << -1 << true << false << before << QStringList { "add frame.svg" };
    QTest::newRow("replace with the entry it shows")
        << true << false << 0 << false << false << before << QStringList();
    QTest::newRow("replace with another entry")
        << true << false << 2 << false << true << QStringList { "4097 4004", "4097 4004" } << QStringList();
    // The new item gets 4098 and does not take over 4096, although the replaced frame was the only
    // one showing that image.
    QTest::newRow("replace from a file")
        << true << true << -1 << false << true << QStringList { "4098 4006", "4097 4004" }
        << QStringList { "add frame.svg" };
}

void TestBmpAnimSession::addAndReplace()
{
    QFETCH(bool, replace);
    QFETCH(bool, fromFile);
    QFETCH(int, index);
    QFETCH(bool, fail);
    QFETCH(bool, changed);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, operations);

    FakeFrameImages images;
    images.Fail = fail;
    const auto desc = loadSkin({ icon(4096, 0x4000), icon(4097, 0x4004),
        image(0x10005A26, 0x1000, 0x4002, 0x4003), anim(kAnimMinor, { { 4096 }, { 4097 } }) });
    TSkinElements &elements = desc->Elements();
    TBmpAnimSession session(elements, *elements.Animations().Item(0), images);
    const TFrameGraphics graphics { fromFile, fromFile ? QStringLiteral("/some/frame.svg") : QString(),
        index };
    // Tells apart two cases that both return false: a graphics file that could not be added sets
    // it, while an edit that changes nothing, such as choosing the entry already shown, leaves it
    // false.
    bool imageFailed = false;
    const bool result = replace ? session.ReplaceFrame(0, graphics, &imageFailed)
                                : session.AddFrame(graphics, &imageFailed);
    QCOMPARE(result, changed);
    QCOMPARE(session.Changed(), changed);
    QCOMPARE(imageFailed, fail);
    QCOMPARE(images.Operations, operations);

    TBmpAnimItem &animation = *elements.Animations().Item(0);
    QStringList shown;
    // Each frame is followed to its image item, so a frame left pointing to a missing item fails
    // here, as does one that was given the item of the other major ID.
    for (int i = 0; i < animation.FrameCount(); ++i) {
        const TImageEntry *item = session.FindImage(animation.Frame(i)->Image);
        QVERIFY(item);
        QCOMPARE(item->MajorID(), kIcon);
        shown << QStringLiteral("%1 %2").arg(item->MinorID()).arg(item->BitmapID(), 0, 16);
    }
    QCOMPARE(shown, frames);
    // An added frame starts at 125 ms, not at the animation's default of 160.
    if (!replace && changed)
        QCOMPARE(animation.Frame(animation.FrameCount() - 1)->Time, 125u);
    verifyPositions(elements);
}

void TestBmpAnimSession::legacyAnimationUsesLegacyImages()
{
    FakeFrameImages images;
    // The same pair names MIF 0 in the main group and MIF 1 in the legacy group.
    const auto desc
        = loadSkin({ icon(4096, 0x4000) }, { icon(4096, 0x4002), anim(kAnimMinor, { { 4096 } }) });
    TSkinElements &elements = desc->Elements();
    QCOMPARE(elements.LegacyAnimations().Count(), 1);
    TBmpAnimSession session(elements, *elements.LegacyAnimations().Item(0), images);
    QVERIFY(session.IsLegacy());
    QCOMPARE(rows(session), QStringList({ "1|125 ms|b" }));

    // The new item has to go into the legacy images, leaving the main count at 1. Entry 2 gives
    // bitmap ID 0x4004, and 4097 is the next minor ID after the group's own 4096.
    QVERIFY(session.AddFrame({ false, {}, 2 }));
    QCOMPARE(elements.Images().Count(), 1);
    QCOMPARE(elements.LegacyImages().Count(), 2);
    QCOMPARE(elements.LegacyImages().Item(1)->BitmapID(), 0x4004u);
    QCOMPARE(elements.LegacyImages().Item(1)->MinorID(), 4097u);
    QCOMPARE(rows(session), QStringList({ "1|125 ms|b", "2|125 ms|c" }));
    verifyPositions(elements);
}

void TestBmpAnimSession::deleteFrames()
{
    FakeFrameImages images;
    const auto desc = loadSkin({ icon(4096, 0x4000), icon(4097, 0x4002), icon(4098, 0x4004),
        anim(kAnimMinor, { { 4096, 10 }, { 4097, 20 }, { 4098, 30 } }), anim(kAnimMinor + 1, { { 4098 } }) });
    TSkinElements &elements = desc->Elements();
    // This session is on the second animation, whose single frame may not be deleted. That
    // animation also shares image 4098 with the first one, which matters for the second deletion
    // below.
    TBmpAnimSession single(elements, *elements.Animations().Item(1), images);
    QCOMPARE(single.DeleteRefusal(),
        QStringLiteral(
            "The resource must have at least one frame. To remove all frames close this window and "
            "delete the resource entirely"));

    TBmpAnimSession session(elements, *elements.Animations().Item(0), images);
    QCOMPARE(session.DeleteRefusal(), QString());
    // Removes the middle frame; the rows after it move up and are renumbered, so index 1 then
    // means the frame that was third.
    session.DeleteFrame(1);
    QVERIFY(session.Changed());
    QCOMPARE(rows(session), QStringList({ "1|10 ms|a", "2|30 ms|c" }));
    QVERIFY(!session.FindImage({ kIcon, 4097 })); // nothing else showed it
    session.DeleteFrame(1);
    QVERIFY(session.FindImage({ kIcon, 4098 })); // the other animation still shows it
    QVERIFY(!session.DeleteRefusal().isEmpty());
    verifyPositions(elements);
}

void TestBmpAnimSession::frameTime()
{
    FakeFrameImages images;
    const auto desc
        = loadSkin({ icon(4096, 0x4000), anim(kAnimMinor, { { 4096, 0xFFFF }, { 4096, 125 } }, 0, 160) });
    TSkinElements &elements = desc->Elements();
    TBmpAnimSession session(elements, *elements.Animations().Item(0), images);
    // A frame on the default time opens with that time and keeps the default when it is confirmed.
    QCOMPARE(session.FrameTimeForEdit(0), 160);
    // SetFrameTime returns true only when it changes something. Confirming 160 must leave the
    // stored 0xFFFF alone, and the second frame already has 125, so the session still counts as
    // unchanged after both calls.
    QVERIFY(!session.SetFrameTime(0, 160));
    QCOMPARE(elements.Animations().Item(0)->Frame(0)->Time, 0xFFFFu);
    QVERIFY(!session.SetFrameTime(1, 125));
    QVERIFY(!session.Changed());
    QVERIFY(session.SetFrameTime(1, 32767));
    // A different time replaces the 0xFFFF marker, so the frame no longer takes the default.
    QVERIFY(session.SetFrameTime(0, 1));
    QCOMPARE(rows(session), QStringList({ "1|1 ms|a", "2|32767 ms|a" }));
    verifyPositions(elements);
}

void TestBmpAnimSession::playMode()
{
    FakeFrameImages images;
    const auto desc = loadSkin(
        { icon(4096, 0x4000), anim(kAnimMinor, { { 4096 } }, 0), anim(kAnimMinor + 1, { { 4096 } }, 7) });
    TSkinElements &elements = desc->Elements();
    TBmpAnimSession play(elements, *elements.Animations().Item(0), images);
    QCOMPARE(play.PlayModeChoice(), 0);
    play.SetPlayModeChoice(0);
    QVERIFY(!play.Changed());
    play.SetPlayModeChoice(1);
    QVERIFY(play.Changed());
    QCOMPARE(int(elements.Animations().Item(0)->PlayMode()), 1);

    // Mode 7 matches none of the dialog's choices and is reported as -1. Passing that -1 back must
    // keep the stored 7. The change flag belongs to each session, so the earlier edit through the
    // other one does not show here.
    TBmpAnimSession other(elements, *elements.Animations().Item(1), images);
    QCOMPARE(other.PlayModeChoice(), -1);
    other.SetPlayModeChoice(-1);
    QVERIFY(!other.Changed());
    QCOMPARE(int(elements.Animations().Item(1)->PlayMode()), 7);
    verifyPositions(elements);
}

// A full animation refuses a 256th frame after the frame's new bitmap item was written: the dialog
// must still report a change, so that the caller saves what is in the skin.
void TestBmpAnimSession::failedAddStillReportsTheChange()
{
    FakeFrameImages images;
    const auto desc = loadSkin({ icon(4096, 0x4000), anim(kAnimMinor, QList<Frame>(255, Frame { 4096 })) });
    TSkinElements &elements = desc->Elements();
    TBmpAnimSession session(elements, *elements.Animations().Item(0), images);
    // Entry 1 is used because no icon item shows it yet, so an item has to be written before the
    // frame is refused. Entry 0 would reuse item 4096 and leave nothing new in the skin.
    // Afterwards there are two images but still 255 frames.
    QVERIFY_THROWS_EXCEPTION(QuillboxError, session.AddFrame({ false, {}, 1 }));
    QVERIFY(session.Changed());
    QCOMPARE(elements.Images().Count(), 2);
    QCOMPARE(session.FrameCount(), 255);
    verifyPositions(elements);
}

// Runs the tests with a QCoreApplication, so they need no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBmpAnimSession)
#include "tst_bmpanimsession.moc"
