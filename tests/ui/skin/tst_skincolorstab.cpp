// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The Colours tab and the animation dialog on a real theme package, with a skin items database of
// the test's own, whose names, IDs and defaults the checks can predict: colours listed, filtered
// and changed with the component colours following, colour groups added, the theme's animation
// edited (a frame from an SVG file and one from the MIF, a time, a deletion, the mode); the package
// saved and opened again, its SKN, MIF and MBM loading with the edits in them. QUILLBOX_SCREENSHOTS
// saves each state.
#include "app/document/projectnotify.h"
#include "app/skin/skinsession.h"
#include "formats/skinitems.h"
#include "skinpagefixture.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "support/skinitemsbuilder.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/main/filelistbox.h"
#include "ui/skin/bmpanimdialog.h"
#include "ui/skin/colourlist.h"
#include "ui/skin/skincolorsdialog.h"
#include "ui/skin/skincolorstab.h"
#include "ui/skin/skinpage.h"
#include "ui/widgets/linklabel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Drives the Colours tab and the animation dialog through their widgets and checks the result in
// the session's elements as well as on screen. Each test edits a copy of a corpus package, saves
// it under a new name and reads that file through a second window, so the last comparisons cover
// what was written and not what was left in memory. A modal dialog blocks the call that opens it,
// so its handler, path or answer is set up before the step that needs it. The steps of the long
// test build on one another: its later counts and indexes hold only after the earlier edits.
const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");
constexpr quint32 kMajor = 0x10005A26;
constexpr quint32 kTexts = 0x3300;

// Text colours 0-87 (the theme holds 85) named "Text colour n" with IDs "Tn"; line colours 0-14
// (held completely); parent colours 0-1 (not held); components whose first two repeat texts 5 and 6.
QByteArray testDatabase()
{
    QByteArray texts;
    // Each default carries its index in the low byte, so a lookup off by one gives a wrong colour:
    // text 6 has 0x00665506. With 85 colours in the theme, records 85, 86 and 87 are left to be
    // offered.
    for (quint32 i = 0; i < 88; ++i)
        texts += skinbuild::record(
            i, QStringLiteral("T%1").arg(i), QStringLiteral("Text colour %1").arg(i), {}, 0x00665500u + i);
    QByteArray lines;
    for (quint32 i = 0; i < 15; ++i)
        lines += skinbuild::record(i, QStringLiteral("L%1").arg(i), QStringLiteral("Line %1").arg(i), {}, 0);
    QByteArray parents = skinbuild::record(0, "P0", "Parent 0", {}, 0x000000FF)
        + skinbuild::record(1, "P1", "Parent 1", {}, 0x0000FF00);
    QByteArray components;
    // A component is tied to a text colour by an equal ID: component 0 gets "T5" and component 1
    // "T6". The others, "C2" to "C24", match nothing and must stay as they are when a text colour
    // changes.
    for (quint32 i = 0; i < 25; ++i)
        components += skinbuild::record(
            i, i < 2 ? QStringLiteral("T%1").arg(i + 5) : QStringLiteral("C%1").arg(i), "Component", {}, 0);
    const QByteArray colours = skinbuild::colourGroup(kMajor, 0x3000, components, "Components")
        + skinbuild::colourGroup(kMajor, kTexts, texts, "Text colours")
        + skinbuild::colourGroup(kMajor, 0x3400, lines, "Line colours")
        + skinbuild::colourGroup(kMajor, 0x3700, parents, "Parent colours");
    return skinbuild::database({}, colours);
}

// A missing table or an index past its end gives 0xDEAD. Its alpha is zero while qRgb() sets alpha
// to 0xFF, so it can't equal an expected colour by chance.
QRgb tableColour(TSkinSession &session, quint32 minor, int index)
{
    const TColorTableItem *table = session.Elements().FindColorTable({ kMajor, minor });
    return table && index < table->Colors().size() ? table->Colors().at(index).Rgb() : 0xDEADu;
}

// -1 stands for a table that isn't there, which keeps it apart from an empty one with size 0.
int tableSize(TSkinSession &session, quint32 minor)
{
    const TColorTableItem *table = session.Elements().FindColorTable({ kMajor, minor });
    return table ? int(table->Colors().size()) : -1;
}

// The list row of a colour, or -1.
int rowOf(TSkinColorsTab &tab, quint32 minor, int index)
{
    // Only rows now in the list are searched, so a colour hidden by the filter or the category
    // gives -1, and a row number holds only until the list is filled again. The major ID isn't
    // compared.
    for (int row = 0; row < tab.List()->count(); ++row)
        if (tab.ShownRow(row).Table.Minor == minor && tab.ShownRow(row).Index == index)
            return row;
    return -1;
}

} // namespace

class TestSkinColorsTab : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Folder for the package copies, the SVG and the saved files. m_dir deletes its contents when
    // the test object goes.
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QFile database(AppFolders().SkinItemsDatabase);
        // QFile::open() doesn't create folders, so the path has to exist first.
        QVERIFY(QDir().mkpath(QFileInfo(database).absolutePath()));
        QVERIFY(database.open(QIODevice::WriteOnly));
        // The bytes are sure to be on disk only once the QFile closes at the end of this method,
        // before the first test runs.
        database.write(testDatabase());
    }

    // Runs before each test and each data row. The options are shared by the whole program, and a
    // check that fails while they are on leaves its test before they are turned off; the row
    // counts expect them off.
    void init()
    {
        TDialogs::TakeMessages();
        Options().ShowComponentColors = false;
        Options().ShowMajorMinorIDs = false;
    }

    void editColoursAndAnimationThenReopen();
    void colourChangeSurvivesSave_data();
    void colourChangeSurvivesSave();
};

void TestSkinColorsTab::editColoursAndAnimationThenReopen()
{
    REQUIRE_CORPUS();
    const QString path = CopyCorpus(kThemePackage, m_work);
    const QString svg = m_work + QStringLiteral("/frame.svg");
    {
        // The block closes the file, so the SVG is complete before the frame dialog reads it.
        QFile file(svg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                   "<rect width=\"8\" height=\"8\" fill=\"#c03020\"/></svg>");
    }
    // Kept outside the lambdas because the reopened package is compared with the count from before
    // the edits.
    int mifCount = 0;
    TMainF window;
    QVERIFY(ShowPackageFiles(window, path));
    window.EditPackage();
    QVERIFY(ProjectNotify().EditMode());
    // Drops what opening and switching to edit mode reported, so that the list taken after the
    // edits holds their messages only.
    TDialogs::TakeMessages();

    // A check that fails inside the lambda leaves just the lambda; the lines after this call still
    // run.
    QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
        TSkinSession &session = page.Session();
        QVERIFY(session.Database());
        mifCount = session.Mif().Count();
        // A later frame takes its graphic from entry 0, so there must be one.
        QVERIFY(mifCount > 0);
        page.Tabs()->setCurrentWidget(page.ColorsTab());
        TSkinColorsTab &tab = *page.ColorsTab();
        TColourList *list = tab.List();
        QCOMPARE(tab.Categories()->topLevelItem(0)->text(0), QStringLiteral("All Colours"));
        // 245 colours in ten tables, 25 of them the component colours.
        QCOMPARE(list->count(), 220);
        // The text of a row has several lines, the name first; section() cuts that out. The first
        // colour has no record in the test database.
        QCOMPARE(list->item(0)->text().section(u'\n', 0, 0), QStringLiteral("Unknown colour"));
        SaveScreenshot(&contents, QStringLiteral("skincolorstab-all"));

        // Lower case on purpose: the names begin with "Text", so the filter has to ignore case.
        tab.FilterEdit()->setText(QStringLiteral("text colour 5"));
        QCOMPARE(list->count(), 11); // 5 and 50-59
        SaveScreenshot(&contents, QStringLiteral("skincolorstab-filtered"));
        tab.FilterEdit()->clear();
        // The category is found by its name. If it were missing, the selection would stay on all
        // colours and the next count would fail with 220.
        for (int i = 0; i < tab.Categories()->topLevelItemCount(); ++i)
            if (tab.Categories()->topLevelItem(i)->text(0) == QLatin1String("Active Tab Items"))
                tab.Categories()->setCurrentItem(tab.Categories()->topLevelItem(i));
        QCOMPARE(list->count(), 2); // icon colour 7 and text colour 2
        // Back to all colours, as text colour 5 isn't in the category just shown and rowOf() would
        // give -1.
        tab.Categories()->setCurrentItem(tab.Categories()->topLevelItem(0));

        // Enter changes text colour 5; the component colour with its ID follows.
        list->setFocus();
        list->setCurrentRow(rowOf(tab, kTexts, 5));
        chooseColour(QColor(0x12, 0x34, 0x56));
        QTest::keyClick(list, Qt::Key_Return);
        // Return can also press a default button, so the window must still be open after the key.
        QVERIFY(contents.isVisible());
        QCOMPARE(tableColour(session, kTexts, 5), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(tableColour(session, 0x3000, 0), qRgb(0x12, 0x34, 0x56));
        // The row is looked up again because the change may refill the list; the selection has to
        // stay on the same colour.
        QCOMPARE(list->currentRow(), rowOf(tab, kTexts, 5));
        QVERIFY(list->currentItem()->text().contains(QStringLiteral("#123456")));
        // Clear gives text colour 6 its database default, and the component colour follows.
        list->setCurrentRow(rowOf(tab, kTexts, 6));
        // trigger() runs the action without opening the menu, which would wait for the user.
        list->PopupMenu()->findChild<QAction *>("SkinColorsListMenuClearItem")->trigger();
        QCOMPARE(tableColour(session, kTexts, 6), (TSkinColor { 0x00665506, false }.Rgb()));
        QCOMPARE(tableColour(session, 0x3000, 1), (TSkinColor { 0x00665506, false }.Rgb()));

        // With the component colours shown they are listed but never change.
        Options().ShowComponentColors = true;
        Options().ShowMajorMinorIDs = true;
        // The options were set directly, so the tab has to be told. The 25 component rows join the
        // 220 others.
        tab.Refresh();
        QCOMPARE(list->count(), 245);
        const int component = rowOf(tab, 0x3000, 3);
        QVERIFY(component >= 0);
        QVERIFY(!list->RowChangeable(component));
        // The number shown is the index plus one, so index 3 reads "4.". The colour is the theme's
        // own, which the test database can't predict, so it is taken from the table.
        QCOMPARE(list->item(component)->text(),
            QStringLiteral("4. Component\n") + SkinColorHexText(tableColour(session, 0x3000, 3))
                + QStringLiteral("\nMajorID: 0x10005A26  MinorID: 0x3000"));
        list->setCurrentRow(component);
        QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier); // no colour dialog: nothing to answer
        SaveScreenshot(&contents, QStringLiteral("skincolorstab-ids"));
        // No Refresh() here: the list is filled again when the groups are added, and the count
        // after that no longer includes the component colours.
        Options().ShowComponentColors = false;
        Options().ShowMajorMinorIDs = false;

        // Add colour groups: texts 85-87 and the parent colours; the line colours are complete.
        WhenModal(QStringLiteral("SknColorsF"), [&](QWidget *modal) {
            auto *dialog = qobject_cast<TSknColorsF *>(modal);
            QVERIFY(dialog);
            QListWidget *groups = dialog->GroupList();
            QCOMPARE(groups->count(), 2);
            QCOMPARE(groups->item(0)->text(), QStringLiteral("Text colours"));
            // The first group's colours are listed without a selection being made: 88 in the
            // database less 85 in the theme.
            QCOMPARE(dialog->ColourList()->count(), 3);
            groups->item(0)->setCheckState(Qt::Checked);
            groups->item(1)->setCheckState(Qt::Checked);
            SaveScreenshot(dialog, QStringLiteral("skincolorstab-addgroups"));
            click(dialog, "OkBtn");
        });
        // Returns after the dialog has closed, so the tables can be checked at once.
        tab.findChild<TLinkLabel *>("AddSkinColorsL")->Activate();
        QCOMPARE(tableSize(session, kTexts), 88);
        QCOMPARE(tableSize(session, 0x3700), 2);
        // 220 plus 3 text colours and 2 parent colours.
        QCOMPARE(list->count(), 225);
        QCOMPARE(tab.Categories()->currentItem(), tab.Categories()->topLevelItem(0));
        QCOMPARE(contents.focusWidget(), list);

        // The theme's animation (seven frames, cycling): a frame from an SVG file, one from MIF entry
        // 0, frame 2's time, frame 3 deleted, bouncing.
        TBmpAnimItem &animation = *session.Elements().Animations().Item(0);
        QCOMPARE(animation.FrameCount(), 7);
        // Created before its handler so the lambda can refer to it; it is shown only by Execute()
        // below.
        TBmpAnimManF dialog(&contents);
        WhenModal(QStringLiteral("BmpAnimManF"), [&](QWidget *) {
            QTreeWidget *frames = dialog.FrameList();
            QCOMPARE(frames->topLevelItemCount(), 7);
            QVERIFY(dialog.ModeButton(1)->isChecked());
            WhenModal(QStringLiteral("FrameGraphDlg"), [&](QWidget *graphics) {
                TDialogs::QueuePath(svg);
                click(graphics, "BrowseBtn");
                click(graphics, "OkBtn");
            });
            dialog.AddFrame();
            QCOMPARE(frames->topLevelItemCount(), 8);
            // The SVG becomes a new entry at the end of the MIF, so the old count is its index:
            // with 10 entries before, the new one is entry 10.
            QCOMPARE(session.Mif().Count(), mifCount + 1);
            QCOMPARE(frames->topLevelItem(7)->text(2), session.MifEntryName(mifCount));
            WhenModal(QStringLiteral("FrameGraphDlg"), [](QWidget *graphics) {
                child<QRadioButton>(graphics, "FrameGraphExistingBtn")->setChecked(true);
                child<QComboBox>(graphics, "FrameGraphImagesList")->setCurrentIndex(0);
                click(graphics, "OkBtn");
            });
            dialog.AddFrame();
            QCOMPARE(frames->topLevelItemCount(), 9);
            frames->setCurrentItem(frames->topLevelItem(1));
            WhenModal(QStringLiteral("SetAnimTimeDlg"), [](QWidget *timeDialog) {
                child<QSpinBox>(timeDialog, "AnimTimeEdit")->setValue(250);
                click(timeDialog, "OkBtn");
            });
            dialog.SetFrameTime();
            // Row 2 is the third frame. Deleting it moves the two added frames from rows 7 and 8
            // to 6 and 7, while row 1 with the new time stays in place.
            frames->setCurrentItem(frames->topLevelItem(2));
            TDialogs::QueueAnswer(QMessageBox::Yes);
            dialog.DeleteFrame();
            QCOMPARE(frames->topLevelItemCount(), 8);
            QCOMPARE(frames->topLevelItem(1)->text(1), QStringLiteral("250 ms"));
            dialog.ModeButton(2)->setChecked(true);
            SaveScreenshot(&dialog, QStringLiteral("skincolorstab-animation"));
            click(&dialog, "CloseBtn");
        });
        // True because the animation was changed; the same button closes the dialog after
        // reopening, where nothing is changed and the result is false.
        QVERIFY(dialog.Execute(session, animation));
        session.SaveSkin();
        // An exact list: any further message from the edits or from saving the skin fails here.
        QCOMPARE(
            TDialogs::TakeMessages(), QStringList({ "Are you sure you want to delete selected frame?" }));
    }));
    QVERIFY(ProjectNotify().Modified());

    const QString saved = m_work + QStringLiteral("/themepackage-edited.sis");
    TDialogs::QueuePath(saved, 1);
    QVERIFY(window.SavePackageAs());

    TMainF reopened;
    QVERIFY(ShowPackageFiles(reopened, saved));
    QVERIFY(viewSkin(reopened, [&](TFileContF &, TSkinPage &page) {
        TSkinSession &session = page.Session();
        QCOMPARE(session.MifError(), QString());
        QCOMPARE(session.MbmError(), QString());
        QCOMPARE(tableColour(session, kTexts, 5), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(tableColour(session, 0x3000, 0), qRgb(0x12, 0x34, 0x56));
        QCOMPARE(tableSize(session, kTexts), 88);
        QCOMPARE(tableColour(session, 0x3700, 1), qRgb(0, 0xFF, 0));
        TBmpAnimItem &animation = *session.Elements().Animations().Item(0);
        // Seven frames, two added and one deleted.
        QCOMPARE(animation.FrameCount(), 8);
        QCOMPARE(int(animation.PlayMode()), 2);
        QCOMPARE(animation.Frame(1)->Time, 250u);
        QVERIFY(session.Mbm().Count() > 0);
        // Only the SVG added an entry; the frame made from entry 0 shares the graphic that was
        // there.
        QCOMPARE(session.Mif().Count(), mifCount + 1);
        TBmpAnimManF dialog;
        WhenModal(QStringLiteral("BmpAnimManF"), [&](QWidget *) {
            // From the third field on, a row holds the name of its graphic. The two added frames
            // must have kept their order and their graphics.
            QCOMPARE(frameRows(dialog.FrameList()).at(6).section(u'|', 2), session.MifEntryName(mifCount));
            QCOMPARE(frameRows(dialog.FrameList()).at(7).section(u'|', 2), session.MifEntryName(0));
            SaveScreenshot(&dialog, QStringLiteral("skincolorstab-animation-reopened"));
            click(&dialog, "CloseBtn");
        });
        QVERIFY(!dialog.Execute(session, animation));
    }));
}

void TestSkinColorsTab::colourChangeSurvivesSave_data()
{
    QTest::addColumn<QString>("package");
    // Colours listed with the component colours hidden, as init() leaves them.
    QTest::addColumn<int>("rows");
    QTest::newRow("FakeCalls bollywood theme") << QStringLiteral(
        "sis/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__themes_for_testing__bollywood_ntv4zswe.sis")
                                               << 140;
    QTest::newRow("platform theme, second build") << QStringLiteral(
        "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage~2.sis")
                                                  << 220;
}

// The last colour of the list changed by a click on its swatch; saved and opened again.
void TestSkinColorsTab::colourChangeSurvivesSave()
{
    REQUIRE_CORPUS();
    QFETCH(QString, package);
    QFETCH(int, rows);
    const QString path = CopyCorpus(package, m_work);
    TMainF window;
    QVERIFY(ShowPackageFiles(window, path));
    window.EditPackage();
    TDialogs::TakeMessages();
    // Remembers the colour by table and index, which still name it in the reopened package where a
    // row number need not.
    TSkinColorRow changed;
    QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
        page.Tabs()->setCurrentWidget(page.ColorsTab());
        TSkinColorsTab &tab = *page.ColorsTab();
        TColourList *list = tab.List();
        // Also guards the next line, which needs a list that isn't empty.
        QCOMPARE(list->count(), rows);
        const int last = list->count() - 1;
        // The click goes to a point of the viewport, so the row must be scrolled into view before
        // its swatch rectangle is asked for.
        list->scrollToItem(list->item(last));
        changed = tab.ShownRow(last);
        chooseColour(QColor(0x0A, 0x0B, 0x0C));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->SwatchRectOf(last).center());
        QCOMPARE(tableColour(page.Session(), changed.Table.Minor, changed.Index), qRgb(0x0A, 0x0B, 0x0C));
        // The first word of the data row's name goes into the picture's name, so these words have
        // to differ between rows.
        SaveScreenshot(&contents,
            QStringLiteral("skincolorstab-changed-")
                + QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0));
    }));
    QVERIFY(ProjectNotify().Modified());
    const QString saved = m_work + QStringLiteral("/colour-edited.sis");
    // Both data rows save under this name, so the file of the row before is removed. On the first
    // row there is nothing to remove and the result is ignored.
    QFile::remove(saved);
    TDialogs::QueuePath(saved, 1);
    QVERIFY(window.SavePackageAs());
    TMainF reopened;
    QVERIFY(ShowPackageFiles(reopened, saved));
    QVERIFY(viewSkin(reopened, [&](TFileContF &, TSkinPage &page) {
        QCOMPARE(page.Session().MifError(), QString());
        QCOMPARE(page.Session().MbmError(), QString());
        QCOMPARE(tableColour(page.Session(), changed.Table.Minor, changed.Index), qRgb(0x0A, 0x0B, 0x0C));
    }));
}

CORPUS_TEST_MAIN(TestSkinColorsTab)
#include "tst_skincolorstab.moc"
