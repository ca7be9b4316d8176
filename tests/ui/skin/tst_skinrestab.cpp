// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The Resources tab of the skin page on a real theme package: the list with the theme's pictures,
// a bitmap resource added from a BMP file and edited, a scalable item given a new image and the
// stretch mode, deletions (a piece of a frame refused as sharable), then the package saved and
// opened again with its SKN, MIF and MBM loading and the edits in them. QUILLBOX_SCREENSHOTS=folder
// saves each state.

#include "app/document/projectnotify.h"
#include "app/skin/scalableitemedit.h"
#include "app/skin/skinsession.h"
#include "formats/mif.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"
#include "skinpagefixture.h"
#include "support/corpus.h"
#include "support/formatsbmp.h"
#include "support/screenshot.h"
#include "ui/skin/scalableitemdialog.h"
#include "ui/skin/skinitemlist.h"
#include "ui/skin/skinresdialog.h"
#include "ui/skin/skinrestab.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/uidedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Exercises the resource list and its dialogs by the same clicks and keys a person uses. Most
// tests open a theme in a TMainF, reach the Resources tab through showResources inside a viewSkin
// lambda, and find rows by element ID rather than by fixed position, since an edit can rebuild the
// list. Changes go through the dialogs into TSkinSession and its MIF, MBM and elements, and
// closing the window carries them to the package. A dialog's handler has to be set up before the
// call that opens it. resourceDialogRules needs no package and runs the resource dialog on its
// own.
const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");
// Major ID given to the items these tests create or move; together with the minors below it forms
// the full ID of an item.
constexpr quint32 kIndi = 0x101F86E3;
constexpr quint32 kAddedMinor = 0x7777; // not among the theme's items
// Belongs to the resource that is added and deleted again, so it must be absent from the saved
// package.
constexpr quint32 kDroppedMinor = 0x7778;

// Looks only at the rows shown at present, so an item hidden by the category or the search gives
// -1. The index also fits List()->item(), but look it up again after an edit.
int rowOf(TSkinResTab &tab, const std::function<bool(const TSkinResourceRow &)> &match)
{
    for (int i = 0; i < tab.ShownCount(); ++i)
        if (match(tab.ShownRow(i)))
            return i;
    return -1;
}

// Compares the whole ID, major and minor. Rows with layAH set are passed over even if their ID
// matches, so such an item gives -1 when it has no other row.
int rowOfID(TSkinResTab &tab, quint32 major, quint32 minor)
{
    return rowOf(tab, [&](const TSkinResourceRow &row) {
        return row.element->ID() == TSkinItemID { major, minor } && !row.layAH;
    });
}

// Events are processed after the resize so that the layout is settled before keys are sent or
// screenshots taken. The tab belongs to the page, so the reference is good only inside the
// viewSkin lambda.
TSkinResTab &showResources(TFileContF &contents, TSkinPage &page)
{
    page.Tabs()->setCurrentWidget(page.ResTab());
    contents.resize(900, 600);
    QCoreApplication::processEvents();
    return *page.ResTab();
}

// Fills the resource dialog with IDs and either a file or a MIF entry, and presses OK.
void answerResourceDialog(
    quint32 major, quint32 minor, const QString &file, int mifIndex, const QString &shot)
{
    // Only prepares the answer and returns at once; the caller then calls AddResource or
    // EditResource. The arguments are captured by value because they are gone by the time the
    // dialog appears.
    WhenModal(QStringLiteral("SkinResF"), [=](QWidget *modal) {
        auto *dialog = qobject_cast<TSkinResF *>(modal);
        QVERIFY(dialog);
        // Pads the number to eight digits, so 0x101F86E3 is entered as "0x101F86E3" and a small
        // major would get leading zeros.
        dialog->MajorEdit()->setText(QString::asprintf("0x%.8X", major));
        dialog->MinorEdit()->SetUID(minor);
        // An empty file name selects the image list, and only then is mifIndex used; callers that
        // pass a file give -1 for it.
        if (file.isEmpty()) {
            dialog->ListOption()->setChecked(true);
            dialog->Images()->setCurrentIndex(mifIndex);
        } else {
            dialog->FileOption()->setChecked(true);
            dialog->FileEdit()->setText(file);
        }
        SaveScreenshot(dialog, shot);
        click(dialog, "OkBtn");
    });
}

} // namespace

// The slots run in the order they are declared. Tests that use a theme take their own copy and
// main window, so they do not build on each other's edits.
class TestSkinResTab : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(UseShippedSkinItems()); // application and item names
    }

    // Empties only the messages. The opened paths are emptied in the test that counts them, just
    // before the step being counted.
    void init() { TDialogs::TakeMessages(); }

    // Gives viewModeListsTheTheme one run per theme. The "shot" value also names the folder for
    // the extracted images, so it must differ between rows or the file counts would mix.
    void viewModeListsTheTheme_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("shot");
        QTest::newRow("platform theme") << kThemePackage << QStringLiteral("skinrestab-view");
        QTest::newRow("FakeCalls theme") << QStringLiteral(
            "sis/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__themes_for_testing__bollywood_ntv4zswe.sis")
                                         << QStringLiteral("skinrestab-view-fakecalls");
    }

    // View mode: the theme's resources with names and pictures; nothing can change.
    void viewModeListsTheTheme()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(QString, shot);
        const QString path = CopyCorpus(package, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinResTab &tab = showResources(contents, page);
            // Other tests reach these two categories by position, "All Resources" at 0 and
            // "Background" at 1, so their order matters beyond this check.
            QCOMPARE(tab.Categories()->topLevelItem(0)->text(0), QStringLiteral("All Resources"));
            QCOMPARE(tab.Categories()->topLevelItem(1)->text(0), QStringLiteral("Background"));
            // Keeps the loop below from passing on an empty list and guarantees that row 2,
            // selected further down, exists.
            QVERIFY(tab.ShownCount() > 10);
            // Every picture is drawn: MBM bitmaps (also behind MIF links), NVG and binary SVG alike.
            for (int i = 0; i < tab.ShownCount(); ++i) {
                const TSkinResourceRow &row = tab.ShownRow(i);
                // A row has an image if either index is 0 or more; both are negative otherwise.
                // The comparison works both ways, so a picture on a row without an image fails as
                // well.
                const bool image = row.mbmIndex >= 0 || row.mifIndex >= 0;
                const bool drawn
                    = !tab.List()->item(i)->data(TSkinItemList::kPictureRole).value<QPixmap>().isNull();
                QVERIFY2(drawn == image, qPrintable(row.imageName));
            }
            QVERIFY(!tab.findChild<QWidget *>("AddSkinResL")->isEnabled());
            SaveScreenshot(&contents, shot);

            // Ctrl+A selects every row; Ctrl+S writes the images of the selection into a folder.
            tab.List()->setFocus();
            QTest::keyClick(tab.List(), Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(tab.List()->SelectedRows().size(), tab.ShownCount());
            // SelectRow drops the selection made by Ctrl+A and row 2 is then added to it, which
            // leaves two rows and therefore two files to expect.
            tab.List()->SelectRow(0);
            tab.List()->item(2)->setSelected(true);
            const QString folder = m_work + u'/' + shot + QStringLiteral("-images");
            // Clears earlier paths, so the single path counted below is the folder opened by this
            // extraction.
            TDialogs::TakeOpenedPaths();
            TDialogs::QueuePath(folder);
            QTest::keyClick(tab.List(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
            QCOMPARE(TDialogs::TakeOpenedPaths().size(), 1);

            // A category keeps only its items; the search narrows further.
            const int all = tab.ShownCount();
            tab.Categories()->setCurrentItem(tab.Categories()->topLevelItem(1));
            QVERIFY(tab.ShownCount() > 0 && tab.ShownCount() < all);
            SaveScreenshot(&contents, shot + QStringLiteral("-background"));
            // The search works within the chosen category, so the test goes back to all resources
            // first.
            tab.Categories()->setCurrentItem(tab.Categories()->topLevelItem(0));
            tab.FilterEdit()->setText(QStringLiteral("0x20"));
            // The minor ID is formatted in lower case with at least two digits: 0x2001 gives
            // "0x2001" and passes, 0x1201 does not.
            for (int i = 0; i < tab.ShownCount(); ++i)
                QVERIFY(QString::asprintf("0x%.2x", tab.ShownRow(i).element->MinorID()).startsWith("0x20"));
            SaveScreenshot(&contents, shot + QStringLiteral("-search"));
        }));
        QVERIFY(!ProjectNotify().Modified());
    }

    // The resource dialog as a person types into it: the major field's rules, the list filling the
    // IDs and typed IDs finding the item again, and the OK checks in their order.
    void resourceDialogRules()
    {
        // The database comes straight from the program's file and the image list is empty, so the
        // dialog can be run without a theme. The variables below carry values into Execute and its
        // results back out.
        TSkinItemsDatabase database;
        database.LoadFromFile(AppFolders().SkinItemsDatabase);
        TMifEntries noImages;
        TSkinResF dialog;
        QString file;
        quint32 minor = 0;
        quint32 major = 0;
        int mifIndex = -1;
        const QString svg = m_work + QStringLiteral("/rules.svg");
        {
            // The file closes at the end of this block, so its content is on disk when the dialog
            // looks for it.
            QFile f(svg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
        }
        // Nothing in this handler runs until Execute is called below; it then plays the whole
        // conversation and ends by pressing OK.
        WhenModal(QStringLiteral("SkinResF"), [&](QWidget *) {
            QVERIFY(dialog.Categories()->isEnabled());
            TMajorIdEdit *majorEdit = dialog.MajorEdit();
            majorEdit->setFocus();
            QCOMPARE(majorEdit->text(), QStringLiteral("0x00000000"));
            // The whole text is selected, yet typing replaces only the digits: "0x00000000"
            // becomes "0x1". Of the three Backspaces the first removes the 1 and the other two
            // must leave the prefix alone.
            majorEdit->selectAll();
            QTest::keyClick(majorEdit, Qt::Key_1);
            QCOMPARE(majorEdit->text(), QStringLiteral("0x1"));
            QTest::keyClick(majorEdit, Qt::Key_Backspace);
            QTest::keyClick(majorEdit, Qt::Key_Backspace);
            QTest::keyClick(majorEdit, Qt::Key_Backspace);
            QCOMPARE(majorEdit->text(), QStringLiteral("0x"));
            // The "g" is dropped because it is not a hexadecimal digit, and the "a" is turned into
            // upper case.
            QTest::keyClicks(majorEdit, QStringLiteral("g1a"));
            QCOMPARE(majorEdit->text(), QStringLiteral("0x1A"));

            // Background lists the screen backgrounds; choosing one fills both IDs.
            dialog.Categories()->setCurrentItem(dialog.Categories()->topLevelItem(1));
            QListWidget *items = dialog.Items();
            QVERIFY(items->count() >= 2);
            QCOMPARE(items->item(1)->text(), QStringLiteral("QsnBgScreenIdle"));
            // Selecting the row must write both ID fields, the major 0x10005A26 and the minor
            // 0x1001.
            items->setCurrentRow(1);
            QCOMPARE(majorEdit->text(), QStringLiteral("0x10005A26"));
            QCOMPARE(dialog.MinorEdit()->UID(), 0x1001u);
            SaveScreenshot(&dialog, QStringLiteral("skinresdialog-item-chosen"));

            // Typing the other item's minor selects it.
            dialog.MinorEdit()->setFocus();
            dialog.MinorEdit()->selectAll();
            // The digits are read as hexadecimal without a prefix. With the major unchanged, minor
            // 0x1000 belongs to the item in row 0, so the list selection has to follow the field.
            QTest::keyClicks(dialog.MinorEdit(), QStringLiteral("1000"));
            QCOMPARE(dialog.MinorEdit()->UID(), 0x1000u);
            QCOMPARE(items->currentRow(), 0);

            // OK: no entry to choose, no file, a missing file, no major, a major of 0.
            TDialogs::TakeMessages();
            // Each step mends the fault that the previous OK reported and leaves the next one in
            // place, so the five messages show the order of the checks. They are collected and
            // compared in one go at the end.
            dialog.ListOption()->setChecked(true);
            click(&dialog, "OkBtn");
            dialog.FileOption()->setChecked(true);
            click(&dialog, "OkBtn");
            // A name that leads to no file gets the same message as an empty field, so that text
            // appears twice in the list.
            dialog.FileEdit()->setText(m_work + QStringLiteral("/none.svg"));
            click(&dialog, "OkBtn");
            dialog.FileEdit()->setText(svg);
            // Deleting everything leaves "0x", which counts as an incorrect value; typing 0 after
            // it makes a valid number that is refused for being zero.
            majorEdit->selectAll();
            QTest::keyClick(majorEdit, Qt::Key_Delete);
            QCOMPARE(majorEdit->text(), QStringLiteral("0x"));
            click(&dialog, "OkBtn");
            QTest::keyClick(majorEdit, Qt::Key_0);
            click(&dialog, "OkBtn");
            QCOMPARE(TDialogs::TakeMessages(),
                (QStringList { "Select image entry for the resource",
                    "Graphics file for the resource either not found or not specified",
                    "Graphics file for the resource either not found or not specified",
                    "Major ID value is incorrect. Only chars 'A'..'F' and digits 0..9 are allowed",
                    "Major ID value must be more than 0" }));
            QVERIFY(dialog.isVisible());
            majorEdit->selectAll();
            // Lower-case digits are typed here, and Execute must return 0x101F86E3. The minor was
            // not touched again, so it is still 0x1000.
            QTest::keyClicks(majorEdit, QStringLiteral("101f86e3"));
            SaveScreenshot(&dialog, QStringLiteral("skinresdialog-typed"));
            click(&dialog, "OkBtn");
        });
        // Runs the handler above and returns true only after its last OK was accepted. An image
        // taken from a file leaves mifIndex at -1.
        QVERIFY(dialog.Execute(noImages, &database, file, minor, major, mifIndex));
        QCOMPARE(major, 0x101F86E3u);
        QCOMPARE(minor, 0x1000u);
        QCOMPARE(file, svg);
        QCOMPARE(mifIndex, -1);

        // Opened on a known pair: its category and item are selected and the file field has the focus.
        major = 0x10005A26;
        minor = 0x1001;
        WhenModal(QStringLiteral("SkinResF"), [&](QWidget *) {
            QCOMPARE(dialog.Categories()->currentItem()->text(0), QStringLiteral("Background"));
            QCOMPARE(dialog.Items()->currentItem()->text(), QStringLiteral("QsnBgScreenIdle"));
            QVERIFY(dialog.FilterEdit()->text().isEmpty());
            QCOMPARE(dialog.FileEdit()->text(), svg);
            QCOMPARE(QApplication::focusWidget(), dialog.FileEdit());
            click(&dialog, "CancelBtn");
        });
        // Cancel makes Execute return false.
        QVERIFY(!dialog.Execute(noImages, &database, file, minor, major, mifIndex));

        // Without a database the tree is disabled and no items are listed.
        WhenModal(QStringLiteral("SkinResF"), [&](QWidget *) {
            QVERIFY(!dialog.Categories()->isEnabled());
            QCOMPARE(dialog.Items()->count(), 0);
            SaveScreenshot(&dialog, QStringLiteral("skinresdialog-no-database"));
            click(&dialog, "CancelBtn");
        });
        QVERIFY(!dialog.Execute(noImages, nullptr, file, minor, major, mifIndex));
    }

    // Tab walks the tab as it is laid out: the tree, the tasks below it that can run, the search,
    // the list.
    void tabOrderFollowsTheLayout()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        // Tab skips disabled widgets, so the order depends on which tasks can run; edit mode is
        // what enables adding.
        window.EditPackage();
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinResTab &tab = showResources(contents, page);
            tab.Categories()->setFocus();
            QStringList order;
            for (int i = 0; i < 3; ++i) {
                // Each key goes to the widget that has the focus now, so every round moves one
                // stop further.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order << QApplication::focusWidget()->objectName();
            }
            QCOMPARE(order, QStringList({ "AddSkinResL", "SkinResListFilterEdit", "SkinResList" }));
            // With a row selected the replace task can run as well, so it becomes the stop after
            // the add task. Without a selection Tab went from there straight to the search.
            tab.List()->SelectRow(0);
            tab.Categories()->setFocus();
            QTest::keyClick(tab.Categories(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ReplaceSkinResL"));
        }));
    }

    // An item edited out of the chosen category stays selected under "All Resources".
    void editedItemOutsideItsCategory()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        window.EditPackage();
        QVERIFY(ProjectNotify().EditMode());
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinResTab &tab = showResources(contents, page);
            // An exact match without the recursive flag looks only at top-level items. value(0)
            // gives null if there is none, which the next check catches before child(0) is used.
            QTreeWidgetItem *highlights
                = tab.Categories()->findItems(QStringLiteral("Highlights"), Qt::MatchExactly).value(0);
            QVERIFY(highlights);
            tab.Categories()->setCurrentItem(highlights->child(0)); // List Highlight
            const int corner = rowOfID(tab, 0x10005A26, 0x1401); // QsnFrListCornerTl
            QVERIFY(corner >= 0);
            tab.List()->SelectRow(corner);
            // The new ID pair does not belong to the chosen category, so the edited row would
            // vanish from view if the category stayed.
            answerResourceDialog(kIndi, 0x7779, QString(), 0, QStringLiteral("skinresdialog-move-out"));
            tab.EditResource();
            // The tab must switch to the first category itself, since the test never selects it.
            QCOMPARE(tab.Categories()->currentItem(), tab.Categories()->topLevelItem(0));
            const int moved = rowOfID(tab, kIndi, 0x7779);
            QVERIFY(moved >= 0);
            QCOMPARE(tab.List()->SelectedRows(), QList<int> { moved });
            SaveScreenshot(&contents, QStringLiteral("skinrestab-moved-out-of-category"));
        }));
    }

    // Makes one edit of each kind in a single window session, saves, and reopens the file in a new
    // main window. The order matters: later steps use the MIF and MBM entries of earlier ones, and
    // the final counts are taken after the last edit.
    void editSaveAndReopen()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        const QString bmp = m_work + QStringLiteral("/new.bmp");
        const QString svg = m_work + QStringLiteral("/new.svg");
        {
            QFile f(bmp);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A 4 by 4 bitmap needs 16 colours. Both files close at the end of this block, before
            // the dialogs read them.
            f.write(MakeBmp24(4, 4, QList<quint32>(16, 0x3080C0)));
            QFile g(svg);
            QVERIFY(g.open(QIODevice::WriteOnly));
            g.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><circle cx=\"8\" "
                    "cy=\"8\" r=\"7\" fill=\"orange\"/></svg>");
        }
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        window.EditPackage();
        QVERIFY(ProjectNotify().EditMode());
        TDialogs::TakeMessages();

        // Kept outside the lambda for the comparison after reopening. IDs are stored rather than
        // element pointers, because the reopened skin has objects of its own.
        int mifCount = 0;
        int mbmCount = 0;
        TSkinItemID scalableID;
        TSkinItemID sharedID;
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinResTab &tab = showResources(contents, page);
            TSkinSession &session = page.Session();
            const int mbmBefore = session.Mbm().Count();
            const int before = tab.ShownCount();

            // A bitmap item from a BMP: a new MBM bitmap behind a new MIF link.
            answerResourceDialog(kIndi, kAddedMinor, bmp, -1, QStringLiteral("skinresdialog-add-file"));
            tab.AddResource();
            QCOMPARE(tab.ShownCount(), before + 1);
            const int added = rowOfID(tab, kIndi, kAddedMinor);
            QVERIFY(added >= 0);
            QCOMPARE(tab.List()->SelectedRows(), QList<int> { added });
            QCOMPARE(session.Mbm().Count(), mbmBefore + 1);
            // The name counts bitmaps from 1: with 5 bitmaps before, the new one is "Image06.bmp".
            // It is named after the bitmap even though the item reaches it through a MIF link.
            QCOMPARE(tab.ShownRow(added).imageName, QString::asprintf("Image%.2d.bmp", mbmBefore + 1));
            QVERIFY(!tab.List()->item(added)->data(TSkinItemList::kPictureRole).value<QPixmap>().isNull());
            SaveScreenshot(&contents, QStringLiteral("skinrestab-added"));

            // Edit: the dialog comes prefilled; the item is pointed at MIF entry 0.
            WhenModal(QStringLiteral("SkinResF"), [&](QWidget *modal) {
                auto *dialog = qobject_cast<TSkinResF *>(modal);
                QCOMPARE(dialog->MajorEdit()->text(), QStringLiteral("0x101F86E3"));
                QCOMPARE(dialog->MinorEdit()->UID(), kAddedMinor);
                QVERIFY(dialog->ListOption()->isChecked());
                // The link made for the BMP was appended, so it is the last MIF entry and the one
                // the dialog must preselect.
                QCOMPARE(dialog->Images()->currentIndex(), session.Mif().Count() - 1);
                dialog->Images()->setCurrentIndex(0);
                SaveScreenshot(dialog, QStringLiteral("skinresdialog-edit"));
                click(dialog, "OkBtn");
            });
            tab.EditResource();
            // The row is looked up again because the edit may have refilled the list.
            const int edited = rowOfID(tab, kIndi, kAddedMinor);
            QCOMPARE(tab.List()->SelectedRows(), QList<int> { edited });
            // MIF entry 0 is stored in the item as bitmap ID 0x4000, so this shows that the choice
            // in the dialog reached the element.
            QCOMPARE(static_cast<TImageEntry *>(tab.ShownRow(edited).element)->BitmapID(), 0x4000u);
            SaveScreenshot(&contents, QStringLiteral("skinrestab-edited"));

            // A second resource from the list, deleted again below.
            answerResourceDialog(
                kIndi, kDroppedMinor, QString(), 1, QStringLiteral("skinresdialog-add-list"));
            tab.AddResource();
            QVERIFY(rowOfID(tab, kIndi, kDroppedMinor) >= 0);

            // A scalable item: a new SVG image and "Stretch".
            const int scalable = rowOf(
                tab, [](const TSkinResourceRow &row) { return row.kind == TSkinResourceKind::Scalable; });
            QVERIFY(scalable >= 0);
            // The cast relies on the row's kind, which was just matched as Scalable. The pointer
            // is used again after EditResource, so the edit has to change this element in place
            // and not replace it.
            auto *item = static_cast<TScalableItem *>(tab.ShownRow(scalable).element);
            scalableID = item->ID();
            tab.List()->SelectRow(scalable);
            WhenModal(QStringLiteral("ScalableItemEditDlg"), [&](QWidget *modal) {
                auto *dialog = qobject_cast<TScalableItemEditDlg *>(modal);
                QVERIFY(dialog->ListOption()->isChecked());
                dialog->FileOption()->setChecked(true);
                dialog->FileEdit()->setText(svg);
                dialog->Stretch()->setChecked(true);
                SaveScreenshot(dialog, QStringLiteral("scalableitemdialog-stretch"));
                click(dialog, "OkBtn");
            });
            tab.EditResource();
            const TScalableItemState state = ScalableItemState(session, *item);
            // Mode 1 is what the "Stretch" option sets. The image index must be valid before the
            // entry is read in the next checks.
            QCOMPARE(state.mode, 1);
            QVERIFY(state.mifIndex >= 0);
            QVERIFY(session.Mif().Entry(state.mifIndex).DataKind == KindSvg);
            SaveScreenshot(&contents, QStringLiteral("skinrestab-scalable-edited"));

            // An animation opens the animation dialog.
            const int animation = rowOf(
                tab, [](const TSkinResourceRow &row) { return row.kind == TSkinResourceKind::Animation; });
            QVERIFY(animation >= 0);
            tab.List()->SelectRow(animation);
            // Shows that Ctrl+R really opened the dialog; without it the test would pass if the
            // key did nothing.
            bool animationShown = false;
            WhenModal(QStringLiteral("BmpAnimManF"), [&](QWidget *modal) {
                animationShown = true;
                SaveScreenshot(modal, QStringLiteral("skinrestab-animation-dialog"));
                click(modal, "CloseBtn");
            });
            QTest::keyClick(tab.List(), Qt::Key_R, Qt::ControlModifier);
            QVERIFY(animationShown);

            // A piece of a frame is shared: refused.
            const int shared = rowOf(tab, [&](const TSkinResourceRow &row) {
                return row.kind == TSkinResourceKind::Bitmap
                    && session.Elements().ImageUsers(row.element->ID()) > 0;
            });
            QVERIFY(shared >= 0);
            sharedID = tab.ShownRow(shared).element->ID();
            tab.List()->SelectRow(shared);
            TDialogs::TakeMessages();
            // The question is answered with Yes, so it is the sharing rule and not the answer that
            // keeps the resource. Both messages must come, the question first.
            TDialogs::QueueAnswer(QMessageBox::Yes);
            tab.DeleteResources();
            QCOMPARE(TDialogs::TakeMessages(),
                (QStringList {
                    "Delete selected element(s)?", "Some resources are sharable and cannot be deleted" }));
            QVERIFY(
                rowOf(tab, [&](const TSkinResourceRow &row) { return row.element->ID() == sharedID; }) >= 0);

            // The second new resource goes (with Del on the list).
            tab.List()->SelectRow(rowOfID(tab, kIndi, kDroppedMinor));
            TDialogs::QueueAnswer(QMessageBox::Yes);
            tab.List()->setFocus();
            QTest::keyClick(tab.List(), Qt::Key_Delete);
            QCOMPARE(rowOfID(tab, kIndi, kDroppedMinor), -1);
            SaveScreenshot(&contents, QStringLiteral("skinrestab-deleted"));
            // Taken after the last change, so the reopened files must hold exactly these numbers
            // of entries.
            mifCount = session.Mif().Count();
            mbmCount = session.Mbm().Count();
        }));
        QVERIFY(ProjectNotify().Modified());

        const QString saved = m_work + QStringLiteral("/edited-theme.sis");
        // Removes any older file of that name, so that what is opened below can only come from
        // this save.
        QFile::remove(saved);
        TDialogs::QueuePath(saved, 1);
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.ClosePackage());

        // A new main window loads the saved file, so the checks cannot be met by state left in the
        // first one.
        TMainF reopened;
        QVERIFY(ShowPackageFiles(reopened, saved));
        QVERIFY(viewSkin(reopened, [&](TFileContF &contents, TSkinPage &page) {
            TSkinResTab &tab = showResources(contents, page);
            TSkinSession &session = page.Session();
            QCOMPARE(session.Mif().Count(), mifCount);
            QCOMPARE(session.Mbm().Count(), mbmCount);
            TSkinElements &e = session.Elements();
            // The null check comes first because a failed QVERIFY leaves the lambda before the
            // next line uses the pointer.
            QVERIFY(e.FindImage({ kIndi, kAddedMinor }));
            QCOMPARE(e.FindImage({ kIndi, kAddedMinor })->BitmapID(), 0x4000u);
            QVERIFY(!e.FindImage({ kIndi, kDroppedMinor }));
            // The resource whose deletion was refused must still be in the saved skin, while the
            // dropped one must be gone.
            QVERIFY(e.FindImage(sharedID));
            TScalableItem *item = e.FindScalableItem(scalableID);
            QVERIFY(item);
            // The stretch mode is worked out again from the reopened session, so it has to be
            // present in the saved skin data.
            QCOMPARE(ScalableItemState(session, *item).mode, 1);
            tab.List()->SelectRow(rowOfID(tab, kIndi, kAddedMinor));
            SaveScreenshot(&contents, QStringLiteral("skinrestab-reopened"));
        }));
    }
};

CORPUS_TEST_MAIN(TestSkinResTab)
#include "tst_skinrestab.moc"
