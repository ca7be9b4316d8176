// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The colour group and animation dialogs driven as a person would, on small skins and databases
// built in memory: groups offered, a colour changed through the colour dialog (by Ctrl+R and by a
// click on the swatch), OK and Cancel; frames added, replaced, timed and deleted, the play mode.

#include "app/contents/filecontents.h"
#include "app/skin/skincolorsync.h"
#include "app/skin/skinsession.h"
#include "formats/aknskindesc.h"
#include "formats/skinitems.h"
#include "formats/tst_skinfixture.h"
#include "skindialogfixture.h"
#include "support/fakeframeimages.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "support/skinitemsbuilder.h"
#include "ui/skin/bmpanimdialog.h"
#include "ui/skin/colourlist.h"
#include "ui/skin/framegraphicsdialog.h"
#include "ui/skin/skincolorsdialog.h"
#include "ui/skin/skincolorstab.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace skinfixture;
using namespace uitest;

namespace {

// Major id shared by the colour tables, colour groups and animations built here; a minor id such
// as 0x3300 picks one of them.
constexpr quint32 kMajor = 0x10005A26;
constexpr quint32 kIcon = 0xFFFFFFFC;

// Records are numbered from 0 and record i holds the value 0x102030 * (i + 1), so no two colours
// of a group are equal. Record 6 of group 0x3300 is named "G3300C6" and holds 0x102030 * 7.
QByteArray colourRecords(quint32 group, int count)
{
    QByteArray records;
    for (int i = 0; i < count; ++i)
        records += skinbuild::record(quint32(i), QStringLiteral("G%1C%2").arg(group, 0, 16).arg(i),
            QStringLiteral("Colour %1 of %2").arg(i).arg(group, 0, 16), {}, 0x102030u * quint32(i + 1));
    return records;
}

// Texts 0-7 and lines 0-1; the components repeat text colour 6.
std::unique_ptr<TSkinItemsDatabase> database()
{
    // The component record has text colour 6's name, "G3300C6", but a value of its own, 0x000001.
    // The name is what ties the two together, so it must keep matching what colourRecords()
    // generates.
    const QByteArray colours = skinbuild::colourGroup(kMajor, 0x3000,
                                   skinbuild::record(0, QStringLiteral("G3300C6"), "Component", {}, 0x000001),
                                   QStringLiteral("Components"))
        + skinbuild::colourGroup(kMajor, 0x3300, colourRecords(0x3300, 8), QStringLiteral("Text colours"))
        + skinbuild::colourGroup(kMajor, 0x3400, colourRecords(0x3400, 2), QStringLiteral("Line colours"));
    auto db = std::make_unique<TSkinItemsDatabase>();
    db->LoadFromBytes(skinbuild::database({}, colours));
    return db;
}

// Gives an empty list when the skin has no such table, so a missing table shows up as a failed
// comparison and not as a null access.
QList<QRgb> tableColours(TSkinElements &elements, quint32 minor)
{
    QList<QRgb> colours;
    if (const TColorTableItem *table = elements.FindColorTable({ kMajor, minor }))
        for (const TSkinColor &colour : table->Colors())
            colours.append(colour.Rgb());
    return colours;
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// The dialogs block inside Execute(), so each test first registers a WhenModal handler that drives
// the dialog and closes it, then calls Execute() and checks the result. The same order holds for
// nested dialogs: the handler or queued answer comes before the click or key that needs it.
class TestSkinColorDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TDialogs::SetUnattended(true); }
    // Drops messages left by the test before, which would otherwise turn up in the next
    // TakeMessages() comparison.
    void init() { TDialogs::TakeMessages(); }

    void colourGroupsOfferedAndAdded();
    void colourGroupsCancelled();
    void animationFramesEdited();
    void frameGraphicsChecks();
    void colourTabWithoutDatabase_data();
    void colourTabWithoutDatabase();
};

// The skin already holds text colours 0-4 of 8, so the dialog offers 5, 6 and 7. List row r
// therefore stands for colour r + 5: row 1 is colour 6, the one the component repeats.
void TestSkinColorDialogs::colourGroupsOfferedAndAdded()
{
    const auto db = database();
    const auto desc = loadedSkin(skin(list({ colorTable(kMajor, 0x3300, { 1, 2, 3, 4, 5 }) })));
    TSkinElements &elements = desc->Elements();
    TSknColorsF dialog;
    // A failing QCOMPARE in the handler returns from the lambda, not from the test. The flag is
    // set after the handler's last comparison, so it proves that they were all reached and passed.
    bool checked = false;
    WhenModal(QStringLiteral("SknColorsF"), [&](QWidget *) {
        // The database's component group is not offered, although it comes first there and the
        // skin has no table for it.
        QCOMPARE(listTexts(dialog.GroupList()), QStringList({ "Text colours", "Line colours" }));
        TColourList *colours = dialog.ColourList();
        QCOMPARE(
            listTexts(colours), QStringList({ "Colour 5 of 3300", "Colour 6 of 3300", "Colour 7 of 3300" }));
        SaveScreenshot(&dialog, QStringLiteral("skincolorsdialog-offered"));

        // The hand shows over the swatch only.
        const QRect swatch = colours->SwatchRectOf(1);
        // Positions are in viewport coordinates, as an item view gets its mouse events through its
        // viewport.
        QTest::mouseMove(colours->viewport(), swatch.center());
        QCOMPARE(colours->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(colours->viewport(), QPoint(10, swatch.center().y()));
        QCOMPARE(colours->viewport()->cursor().shape(), Qt::ArrowCursor);

        // A click on the swatch changes row 1; Ctrl+R on row 2 too, and Clear puts row 2 back.
        chooseColour(QColor(0x12, 0x34, 0x56));
        QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, swatch.center());
        // Changing a colour ticks its group without a click on the check box.
        QCOMPARE(dialog.GroupList()->item(0)->checkState(), Qt::Checked);
        colours->setCurrentRow(2);
        // The shortcut acts on the current row, and the list takes the focus first as it would for
        // a person typing.
        colours->setFocus();
        chooseColour(QColor(0xAB, 0xCD, 0xEF));
        QTest::keyClick(colours, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(colours->item(2)->data(TColourList::kColourRole).value<QColor>(), QColor(0xAB, 0xCD, 0xEF));
        // The right button opens the pop-up menu beside the pointer; its Clear puts row 2 back.
        const QPoint at = colours->visualItemRect(colours->item(2)).center();
        // The event carries the same point twice, in viewport and in screen coordinates; the menu
        // position checked below is derived from the screen one.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, colours->viewport()->mapToGlobal(at));
        QApplication::sendEvent(colours->viewport(), &menuEvent);
        QMenu *menu = colours->PopupMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), colours->viewport()->mapToGlobal(at) + QPoint(5, 5));
        SaveScreenshot(menu, QStringLiteral("skincolorsdialog-menu"));
        // trigger() runs the action but does not close the menu, hence the explicit close() after
        // it.
        menu->findChild<QAction *>("SkinColorsListMenuClearItem")->trigger();
        menu->close();
        // Row 2 is colour 7, and record 7 holds 0x102030 * (7 + 1), which is where the factor 8
        // comes from.
        QCOMPARE(
            colours->item(2)->data(TColourList::kColourRole).value<QColor>(), SkinValueColour(0x102030u * 8));
        SaveScreenshot(&dialog, QStringLiteral("skincolorsdialog-changed"));

        // A double click on a row's text changes it too.
        chooseColour(QColor(0x01, 0x02, 0x03));
        // The swatch centre lies in row 1, so 32 pixels higher is row 0, and x = 20 is on the
        // text, left of the swatch. The offset depends on the row height; the check of the current
        // row catches a click that lands elsewhere.
        QTest::mouseDClick(colours->viewport(), Qt::LeftButton, {}, QPoint(20, swatch.center().y() - 32));
        QCOMPARE(colours->currentRow(), 0);
        QCOMPARE(colours->item(0)->data(TColourList::kColourRole).value<QColor>(), QColor(0x01, 0x02, 0x03));

        // The line colours are checked by hand.
        dialog.GroupList()->item(1)->setCheckState(Qt::Checked);
        // The check mark decides whether a group is added, the current row whose colours are
        // listed. Both line colours appear because the skin has no 0x3400 table yet.
        dialog.GroupList()->setCurrentRow(1);
        QCOMPARE(listTexts(colours), QStringList({ "Colour 0 of 3400", "Colour 1 of 3400" }));
        checked = true;
        click(&dialog, "OkBtn");
    });
    QVERIFY(dialog.Execute(elements.ColorTables(), *db));
    QVERIFY(checked);
    const QList<QRgb> texts = tableColours(elements, 0x3300);
    // The 5 colours the skin had plus the 3 offered.
    QCOMPARE(texts.size(), 8);
    QCOMPARE(texts.at(6), qRgb(0x12, 0x34, 0x56));
    // The cleared colour 7 is still added, with its database value: Clear undoes the change but
    // does not leave the colour out.
    QCOMPARE(texts.at(7), (TSkinColor { 0x102030u * 8, false }.Rgb()));
    QCOMPARE(tableColours(elements, 0x3400).size(), 2);
    // The component colour that repeats text colour 6 follows it.
    QCOMPARE(tableColours(elements, 0x3000), QList<QRgb>({ qRgb(0x12, 0x34, 0x56) }));
    verifyPositions(elements);
}

// A changed colour and a ticked group stay in the dialog until OK: after Cancel, Execute() returns
// false and the skin's bytes are the same as before.
void TestSkinColorDialogs::colourGroupsCancelled()
{
    const auto db = database();
    const auto desc = loadedSkin(skin(list({})));
    const QByteArray before = desc->Bytes();
    TSknColorsF dialog;
    WhenModal(QStringLiteral("SknColorsF"), [&](QWidget *) {
        dialog.ColourList()->setCurrentRow(0);
        chooseColour(Qt::red);
        // Calls the change directly on the current row, here colour 0, since an empty skin has
        // none of the group's colours.
        dialog.ChangeColour();
        QCOMPARE(dialog.GroupList()->item(0)->checkState(), Qt::Checked);
        click(&dialog, "CancelBtn");
    });
    QVERIFY(!dialog.Execute(desc->Elements().ColorTables(), *db));
    QCOMPARE(desc->Bytes(), before);
}

// Frame list, step by step: a, b; add c: a, b, c; replace frame 1: b, b, c; frame 2 set to 300 ms
// and deleted: b, c. The image ids checked after Execute() follow from that last state.
void TestSkinColorDialogs::animationFramesEdited()
{
    FakeFrameImages images;
    // Entries take two bitmap ids each: a is 0x4000 and 0x4001, b is 0x4002 and 0x4003. Entry c,
    // index 2, thus starts at 0x4004, and no icon item refers to it yet.
    const auto desc
        = loadedSkin(skin(list({ image(kIcon, 4096, 0x4000, 0x4001), image(kIcon, 4097, 0x4002, 0x4003),
            animation(kMajor, 0x8000, { { kIcon, 4096 }, { kIcon, 4097 } }) })));
    TSkinElements &elements = desc->Elements();
    TBmpAnimItem &anim = *elements.Animations().Item(0);
    TBmpAnimManF dialog;
    bool done = false;
    WhenModal(QStringLiteral("BmpAnimManF"), [&](QWidget *) {
        QTreeWidget *frames = dialog.FrameList();
        QCOMPARE(frameRows(frames), QStringList({ "1|125 ms|a", "2|125 ms|b" }));
        QVERIFY(dialog.ModeButton(1)->isChecked()); // the fixture's animations cycle
        // No frame is selected when the dialog opens, so there is nothing to delete.
        QVERIFY(!dialog.findChild<QWidget *>("DeleteAnimFrameL")->isEnabled());
        SaveScreenshot(&dialog, QStringLiteral("bmpanimdialog-opened"));

        // Add a frame from MIF entry c.
        WhenModal(QStringLiteral("FrameGraphDlg"), [](QWidget *graphics) {
            child<QRadioButton>(graphics, "FrameGraphExistingBtn")->setChecked(true);
            child<QComboBox>(graphics, "FrameGraphImagesList")->setCurrentIndex(2);
            SaveScreenshot(graphics, QStringLiteral("bmpanimdialog-framegraphics"));
            click(graphics, "OkBtn");
        });
        // Activate() returns once the graphics dialog has closed, so the rows can be compared at
        // once. The new frame goes to the end with the same 125 ms as the others.
        dialog.findChild<TLinkLabel *>("AddAnimFrameL")->Activate();
        QCOMPARE(frameRows(frames), QStringList({ "1|125 ms|a", "2|125 ms|b", "3|125 ms|c" }));

        // Ctrl+R on frame 1 opens the graphics dialog on its entry; replace it with entry b.
        frames->setCurrentItem(frames->topLevelItem(0));
        QVERIFY(dialog.findChild<QWidget *>("DeleteAnimFrameL")->isEnabled());
        WhenModal(QStringLiteral("FrameGraphDlg"), [](QWidget *graphics) {
            QVERIFY(child<QRadioButton>(graphics, "FrameGraphNewFileBtn")->isChecked());
            auto *list = child<QComboBox>(graphics, "FrameGraphImagesList");
            QCOMPARE(list->currentIndex(), 0);
            // The list already stands on the frame's entry but is disabled while the file option
            // is chosen, so the option is switched before another entry is picked.
            QVERIFY(!list->isEnabled());
            child<QRadioButton>(graphics, "FrameGraphExistingBtn")->setChecked(true);
            list->setCurrentIndex(1);
            click(graphics, "OkBtn");
        });
        QTest::keyClick(frames, Qt::Key_R, Qt::ControlModifier);
        // Replacing the image keeps the frame's time.
        QCOMPARE(frameRows(frames).first(), QStringLiteral("1|125 ms|b"));

        // Enter sets frame 2's time; the dialog's field takes the typed digits.
        frames->setCurrentItem(frames->topLevelItem(1));
        WhenModal(QStringLiteral("SetAnimTimeDlg"), [](QWidget *timeDialog) {
            auto *edit = child<QSpinBox>(timeDialog, "AnimTimeEdit");
            QCOMPARE(edit->value(), 125);
            // With the old 125 selected, typing replaces it. The x is refused, so "3x00" gives
            // 300.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("3x00"));
            SaveScreenshot(timeDialog, QStringLiteral("bmpanimdialog-frametime"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::keyClick(frames, Qt::Key_Return);
        QCOMPARE(frameRows(frames).at(1), QStringLiteral("2|300 ms|b"));

        // Del asks, and No keeps the frame; Yes deletes it and renumbers.
        TDialogs::QueueAnswer(QMessageBox::No);
        // The answer has to be queued before the key press, because the question is asked while
        // the key is handled.
        QTest::keyClick(frames, Qt::Key_Delete);
        QCOMPARE(frames->topLevelItemCount(), 3);
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QTest::keyClick(frames, Qt::Key_Delete);
        QCOMPARE(frameRows(frames), QStringList({ "1|125 ms|b", "2|125 ms|c" }));
        // The question was recorded twice, once for No and once for Yes.
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList(2, QStringLiteral("Are you sure you want to delete selected frame?")));

        dialog.ModeButton(2)->setChecked(true);
        SaveScreenshot(&dialog, QStringLiteral("bmpanimdialog-edited"));
        done = true;
        click(&dialog, "CloseBtn");
    });
    // True means that the animation was changed; this dialog has no cancelling way out here, as
    // Close and Esc both keep the edits.
    QVERIFY(dialog.Execute(elements, anim, images));
    QVERIFY(done);
    QCOMPARE(int(anim.PlayMode()), 2);
    QCOMPARE(anim.FrameCount(), 2);
    QCOMPARE(anim.Frame(0)->Image, (TSkinItemID { kIcon, 4097 }));
    // Entry c had no icon item: one was made for it.
    QCOMPARE(anim.Frame(1)->Image, (TSkinItemID { kIcon, 4098 }));
    // The new item takes the minor id after 4096 and 4097, and entry c's first bitmap id.
    QCOMPARE(elements.FindImage({ kIcon, 4098 })->BitmapID(), 0x4004u);
    verifyPositions(elements);

    // Opened again and closed untouched: nothing changed.
    WhenModal(QStringLiteral("BmpAnimManF"), [&](QWidget *) {
        QVERIFY(dialog.ModeButton(2)->isChecked());
        click(&dialog, "CloseBtn");
    });
    QVERIFY(!dialog.Execute(elements, anim, images));
    // Esc closes it too, and the mode chosen is still written.
    WhenModal(QStringLiteral("BmpAnimManF"), [&](QWidget *) {
        dialog.ModeButton(0)->setChecked(true);
        QTest::keyClick(dialog.FrameList(), Qt::Key_Escape);
    });
    QVERIFY(dialog.Execute(elements, anim, images));
    QCOMPARE(int(anim.PlayMode()), 0);
}

// OK with incomplete input reports a message and leaves the dialog open, so one run can go through
// three refusals before Cancel. The messages are compared at the end, in the order they were
// raised.
void TestSkinColorDialogs::frameGraphicsChecks()
{
    FakeFrameImages images;
    TFrameGraphDlg dialog;
    TFrameGraphics graphics;
    WhenModal(QStringLiteral("FrameGraphDlg"), [&](QWidget *) {
        click(&dialog, "OkBtn"); // no file
        dialog.ExistingOption()->setChecked(true);
        click(&dialog, "OkBtn"); // no entry
        QVERIFY(dialog.isVisible());
        dialog.FileOption()->setChecked(true);
        // Queued before the click, as the path is the answer to the file dialog that Browse would
        // open.
        TDialogs::QueuePath(QStringLiteral("/nowhere/frame.svg"));
        click(&dialog, "BrowseBtn");
        QCOMPARE(dialog.FileEdit()->text(), QStringLiteral("/nowhere/frame.svg"));
        click(&dialog, "OkBtn"); // a file that does not exist
        QVERIFY(dialog.isVisible());
        click(&dialog, "CancelBtn");
    });
    // An index of -1 means no entry is preselected, which the second refusal depends on.
    QVERIFY(!dialog.Execute(images, -1, graphics));
    const QString noFile = QStringLiteral("Graphics file of the frame either not found or not specified");
    QCOMPARE(TDialogs::TakeMessages(),
        QStringList({ noFile, QStringLiteral("Select image entry of the frame"), noFile }));
}

void TestSkinColorDialogs::colourTabWithoutDatabase_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("edit mode") << true;
    QTest::newRow("view mode") << false;
}

// A loose skin without a database: every colour is unknown; in edit mode "Add colour groups" says
// why it cannot offer anything, in view mode nothing can change.
void TestSkinColorDialogs::colourTabWithoutDatabase()
{
    QFETCH(bool, editable);
    QBuffer stream;
    stream.setData(skin(list({ colorTable(kMajor, 0x3300, { 0x112233, 0x445566 }) })));
    // Opened for writing in both rows, so view mode comes from the editable flag alone. The locals
    // go in reverse order: tab, session, file, then the buffer under them.
    QVERIFY(stream.open(QIODevice::ReadWrite));
    TFileContents file(stream, nullptr, editable);
    TSkinSession session(file, nullptr, QDir::tempPath(), nullptr);
    TSkinColorsTab tab(session, nullptr);
    tab.resize(560, 400);
    tab.show();
    QCOMPARE(tab.List()->count(), 2);
    // The lowest byte of a stored value is red: 0x445566 is red 66, green 55, blue 44, shown as
    // #665544.
    QCOMPARE(tab.List()->item(1)->text(), QStringLiteral("Unknown colour\n#665544"));
    QCOMPARE(tab.List()->RowChangeable(1), editable);
    QCOMPARE(tab.findChild<TLinkLabel *>("AddSkinColorsL")->isEnabled(), editable);
    SaveScreenshot(&tab, QStringLiteral("skincolorstab-nodatabase-") + (editable ? "edit" : "view"));
    // Called directly because the link is disabled in view mode; this shows that the method itself
    // also does nothing there, not even report a message.
    tab.AddColourGroups();
    QCOMPARE(TDialogs::TakeMessages(),
        editable
            ? QStringList { "The skin items database could not be loaded, so no colour groups are known. "
                            "Colour groups cannot be added" }
            : QStringList());
    QVERIFY(!file.Modified());
}

// The test class is declared in this .cpp, so its moc output has to be included here for the
// Q_OBJECT code to be compiled and linked.
QTEST_MAIN(TestSkinColorDialogs)
#include "tst_skincolordialogs.moc"
