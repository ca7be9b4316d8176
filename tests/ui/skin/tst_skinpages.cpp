// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The skin pages of the file contents window on real theme packages: the SKN opened from the main
// window in edit mode, renamed, moved to another installation folder, application icons added,
// replaced and deleted from SVG and BMP files; the package saved and opened again, its SKN, MIF
// and MBM still loading with the edits in them. QUILLBOX_SCREENSHOTS=folder saves each state.

#include "../main/mainwindowfixture.h"
#include "app/contents/filecontents.h"
#include "app/document/projectnotify.h"
#include "app/skin/skinsession.h"
#include "formats/aknskindesc.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "skinpagefixture.h"
#include "support/corpus.h"
#include "support/formatsbmp.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/main/filelistbox.h"
#include "ui/skin/skinappicondialog.h"
#include "ui/skin/skinappiconstab.h"
#include "ui/skin/skinitemlist.h"
#include "ui/skin/skinnamestab.h"
#include "ui/skin/skinpage.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/uidedit.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Drives the skin window through its real widgets and then checks what reached the package. The
// package tests copy a corpus package into one work folder, show it in a TMainF and pass viewSkin
// a lambda that works on the page; checks placed after viewSkin look at what closing the window
// left in the package. Data goes from the page's fields and icon list into TSkinSession, and from
// there into the package's entries. Answers to modal dialogs, chosen paths and message replies
// have to be queued before the call that asks for them, because that call blocks. The message and
// opened-path queues in TDialogs are shared by the tests, so they are emptied before each one.
const QString kBollywood = QStringLiteral(
    "sis/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__themes_for_testing__bollywood_ntv4zswe.sis");
const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// the result with bytes that are not empty, so both cases fail there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the first match in BlockEntries order, ignoring case, or null. The entry belongs to the
// package shown in the window, so use the pointer only while that package is open.
TSISFileDescription *entryEndingWith(TMainF &window, const QString &suffix)
{
    for (TSISFileDescription *entry :
        tree::BlockEntries(window.Package()->Contents().Controller().InstallBlock))
        if (entry->Target.Text.endsWith(suffix, Qt::CaseInsensitive))
            return entry;
    return nullptr;
}

// Keeps the order of BlockEntries, so two lists taken before and after an edit can be compared
// position by position.
QStringList targets(TMainF &window)
{
    QStringList list;
    for (TSISFileDescription *entry :
        tree::BlockEntries(window.Package()->Contents().Controller().InstallBlock))
        list << entry->Target.Text;
    return list;
}

// Extracts the entry into a folder of its own and reads it back before the folder is removed on
// return. A null entry and a failed extraction both give an empty array, so check for that before
// comparing two results: two failures would look equal.
QByteArray entryBytes(TMainF &window, TSISFileDescription *entry)
{
    QTemporaryDir dir;
    if (!entry || !window.Package()->Contents().ExtractEntry(*entry, dir.filePath(QStringLiteral("entry"))))
        return {};
    return readFile(dir.filePath(QStringLiteral("entry")));
}

// extractIconImages compares extracted files with these bytes exactly, so the text also serves as
// the expected output.
const QByteArray kSvg
    = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
      "<circle cx=\"16\" cy=\"16\" r=\"14\" fill=\"#e01060\"/></svg>";

// Returns the path even if the file could not be written; the failure then shows where the file is
// used. The QFile closes on return, so the whole content is on disk before a dialog reads it.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// The UIDs of the skin's application icons, in skin order.
QList<quint32> iconUids(TSkinSession &session)
{
    QList<quint32> uids;
    TAppIcons &icons = session.Elements().AppIcons();
    for (int i = 0; i < icons.Count(); ++i)
        uids << icons.Item(i)->AppUID();
    return uids;
}

// Runs the application icon dialog that `open` brings up: the UID, then a file chosen through
// Browse (or, with an empty file, the first existing icon), then OK.
void answerIconDialog(
    quint32 uid, const QString &file, const QString &shot, const std::function<void()> &open)
{
    // The handler is set up before open() runs, since open() does not return until the dialog is
    // closed. It captures by value, so it does not depend on how long the caller's arguments live.
    WhenModal(QStringLiteral("SkinAppIconPropsF"), [=](QWidget *dialog) {
        auto *props = qobject_cast<TSkinAppIconPropsF *>(dialog);
        if (!props)
            return;
        props->UidEdit()->SetUID(uid);
        if (file.isEmpty()) {
            props->ExistingOption()->setChecked(true);
            props->ExistingList()->setCurrentIndex(0);
        } else {
            // The path must be waiting before Browse is clicked, as the click asks for it at once.
            // The file option is not touched here because a dialog for a new icon starts with it
            // checked, which iconDialogChecks verifies.
            TDialogs::QueuePath(file);
            click(dialog, "BrowseBtn");
        }
        SaveScreenshot(dialog, shot);
        click(dialog, "OkBtn");
    });
    open();
}

// The temporary copies of skin images left in the temporary folder.
QStringList skinCopies()
{
    // Matches names that begin with a digit and end in .mif or .mbm in lower case: "12theme.mif"
    // counts, "theme.mif" does not. Tests expect an empty list once the skin window has closed.
    return TempFiles().filter(QRegularExpression(QStringLiteral("^\\d+.*\\.(mif|mbm)$")));
}

} // namespace

// QtTest runs the private slots in the order they are declared. The package tests each take a new
// copy and a new TMainF, so an edit made in one is not the starting point of the next; only the
// folder and the TDialogs queues are shared.
class TestSkinPages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by SetUpProgramAndWork and used as a path prefix without a trailing slash, so file names
    // are appended with a leading "/".
    QString m_work;

private Q_SLOTS:
    // An empty string means the setup succeeded. If a check fails here, QtTest runs none of the
    // tests, so they need not check the folder or the item names again.
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(UseShippedSkinItems()); // application and item names
    }

    // QtTest calls this before each test. Messages or paths left by a test that stopped halfway
    // would otherwise turn up in the exact comparisons of the next one.
    void init()
    {
        TDialogs::TakeMessages();
        TDialogs::TakeOpenedPaths();
    }

    // View mode: the four tabs over the theme's skin, nothing editable, nothing changes.
    void viewModeShowsTheSkinReadOnly()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        // QVERIFY and QCOMPARE return from the function they stand in, which here is the lambda.
        // After a failure inside it the rest of the lambda is skipped, but the code below viewSkin
        // still runs.
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            // The tab count is checked before the loop, so widget(i) is not null for the four
            // indices used there.
            QTabWidget *tabs = page.Tabs();
            QCOMPARE(tabs->count(), 4);
            const QStringList names = { QStringLiteral("SkinNamesTab"), QStringLiteral("SkinAppIconsTab"),
                QStringLiteral("SkinResTab"), QStringLiteral("SkinColorsTab") };
            const QStringList captions = { QStringLiteral("Names"), QStringLiteral("Application icons"),
                QStringLiteral("Resources"), QStringLiteral("Colours") };
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(tabs->widget(i)->objectName(), names.at(i));
                QCOMPARE(tabs->tabText(i), captions.at(i));
            }
            TSkinNamesTab *namesTab = page.NamesTab();
            QCOMPARE(namesTab->NameEdit()->text(), QStringLiteral("fresh_beta_2-11"));
            QCOMPARE(namesTab->PathEdit()->text(), QStringLiteral("011fe14e87d4f21f"));
            QCOMPARE(namesTab->MifEdit()->text().toLower(), QStringLiteral("themepackage.mif"));
            QVERIFY(namesTab->NameEdit()->isReadOnly());
            QVERIFY(!namesTab->GenerateButton()->isEnabled());
            QVERIFY(namesTab->HelpLabel()->text().contains(QStringLiteral("Tools->Edit package")));
            // This theme installs each image file once; the theme in editsReachTheSavedPackage
            // installs each of them twice.
            QCOMPARE(page.Session().MifTargets().size(), 1);
            QCOMPARE(page.Session().MbmTargets().size(), 1);
            QVERIFY(page.Session().Mif().Count() > 0);
            QVERIFY(page.Session().Database());
            SaveScreenshot(&contents, QStringLiteral("skinpages-view-names"));
        }));
        // Opening and closing the window in view mode must not mark the project as changed, and
        // closing must remove the copies made of the MIF and MBM.
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(skinCopies(), QStringList());
    }

    // Edit mode on a theme whose MIF and MBM are installed in an IF and in an ELSE block: the
    // skin renamed and moved, icons added from SVG and BMP, one replaced and one deleted. The
    // saved package opens again with the edits, every target under the new folder and both copies
    // of each image file alike.
    void editsReachTheSavedPackage()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kBollywood, m_work);
        const QString svg = writeFile(m_work + QStringLiteral("/icon.svg"), kSvg);
        // MakeBmp24 gets one colour per pixel, so the list length has to be width times height: 16
        // * 16 = 256.
        const QString bmp = writeFile(
            m_work + QStringLiteral("/icon.bmp"), MakeBmp24(16, 16, QList<quint32>(256, 0x2080F0)));
        const QString oldFolder = QStringLiteral("239885d668cbc0b5");
        const QString newFolder = QStringLiteral("a1b2c3d5e6f70819");
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        // Edit mode has to be on before the skin window opens, since the page's fields are
        // read-only otherwise. Messages raised by the switch are dropped, so later checks see only
        // those of the skin page.
        window.EditPackage();
        TDialogs::TakeMessages();
        // These stand outside the lambda because the reopened package is compared with them
        // further down.
        QList<quint32> uids;
        int mifCount = 0;
        int mbmCount = 0;
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinSession &session = page.Session();
            QCOMPARE(session.MifTargets().size(), 2);
            QCOMPARE(session.MbmTargets().size(), 2);
            uids = iconUids(session);
            mifCount = session.Mif().Count();
            mbmCount = session.Mbm().Count();
            page.Tabs()->setCurrentWidget(page.AppIconsTab());
            TSkinAppIconsTab *tab = page.AppIconsTab();
            QCOMPARE(tab->List()->count(), uids.size());
            // arg() replaces every %1 in one go, so one number fills both the shown and the total
            // count: 3 icons would give "Icons: 3/3".
            QCOMPARE(tab->CountLabel()->text(), QStringLiteral("Icons: %1/%1").arg(uids.size()));
            SaveScreenshot(&contents, QStringLiteral("skinpages-edit-icons"));

            // Add from SVG and from BMP.
            answerIconDialog(
                0x10009991, svg, QStringLiteral("skinpages-icon-dialog-svg"), [&] { tab->AddIcon(); });
            // AddIcon leaves the new icon selected, and that is how the test gets hold of it.
            QCOMPARE(tab->SelectedIcons().value(0)->AppUID(), 0x10009991u);
            // The list shows the icon's picture.
            QVERIFY(!tab->List()->item(0)->data(TSkinItemList::kPictureRole).value<QPixmap>().isNull());
            answerIconDialog(
                0x10009992, bmp, QStringLiteral("skinpages-icon-dialog-bmp"), [&] { tab->AddIcon(); });
            // extractIconImages finds exactly two icons after adding two to this same theme, so
            // uids is empty here and the new icons take rows 0 and 1.
            QCOMPARE(iconUids(session).size(), uids.size() + 2);
            QVERIFY(!tab->List()->item(1)->data(TSkinItemList::kPictureRole).value<QPixmap>().isNull());
            SaveScreenshot(&contents, QStringLiteral("skinpages-edit-icons-added"));
            // The SVG takes one MIF entry. The BMP takes one MBM bitmap and one MIF entry that
            // links to it, hence two more MIF entries but only one more bitmap.
            QCOMPARE(session.Mif().Count(), mifCount + 2);
            QCOMPARE(session.Mbm().Count(), mbmCount + 1);
            // Adding a UID that has an icon replaces its image: no third icon. The image was the
            // icon's own, a link to the MBM, so a new SVG entry takes its place.
            answerIconDialog(
                0x10009992, svg, QStringLiteral("skinpages-icon-dialog-replace"), [&] { tab->AddIcon(); });
            // The new SVG goes to the end of the MIF and the old link entry stays where it is, so
            // the MIF grows to mifCount + 3 while the number of icons stands still.
            QCOMPARE(iconUids(session).size(), uids.size() + 2);
            QCOMPARE(session.Mif().Count(), mifCount + 3);
            // The icon found under the UID and the selected one must be the same object, which
            // shows that the existing icon was changed and then selected.
            QCOMPARE(session.Elements().FindAppIcon(0x10009992), tab->SelectedIcons().value(0));
            // Delete the icon added from SVG, after the question.
            tab->SelectIcon(session.Elements().FindAppIcon(0x10009991));
            // DeleteIcons asks its question while it runs, so the answer has to be queued first.
            TDialogs::QueueAnswer(QMessageBox::Yes);
            tab->DeleteIcons();
            QVERIFY(TDialogs::TakeMessages().contains(QStringLiteral("Delete selected icon(s)?")));
            QVERIFY(!session.Elements().FindAppIcon(0x10009991));
            QCOMPARE(tab->List()->count(), uids.size() + 1);
            // The prefix would fit both added UIDs, but 0x10009991 was deleted above, so one row
            // is left. The filter changes only the first number of the label; the second stays the
            // total, giving "Icons: 1/1" for this theme.
            tab->FilterEdit()->setText(QStringLiteral("0x1000999"));
            QCOMPARE(tab->List()->count(), 1);
            QCOMPARE(tab->CountLabel()->text(), QStringLiteral("Icons: 1/%1").arg(uids.size() + 1));
            SaveScreenshot(&contents, QStringLiteral("skinpages-edit-icons-filtered"));
            tab->FilterEdit()->clear();
            SaveScreenshot(&contents, QStringLiteral("skinpages-edit-icons-changed"));

            // Names: rename and move; taken when the window closes.
            page.Tabs()->setCurrentWidget(page.NamesTab());
            // Setting the text changes only the fields; the session takes the values when the
            // window closes. The path is entered as 0xA1B2C3D5E6F70819 and must be stored as
            // a1b2c3d5e6f70819, without the prefix and in lower case.
            page.NamesTab()->NameEdit()->setText(QStringLiteral("Bollywood renamed"));
            page.NamesTab()->PathEdit()->setText(QStringLiteral("0x") + newFolder.toUpper());
            SaveScreenshot(&contents, QStringLiteral("skinpages-edit-names"));
        }));
        QVERIFY(ProjectNotify().Modified());
        QCOMPARE(skinCopies(), QStringList());
        // No target may keep the old folder and all of them must hold the new one. The check for
        // the .ini target also proves that the list is not empty, in which case the two
        // comparisons would hold trivially.
        const QStringList after = targets(window);
        QCOMPARE(after.filter(oldFolder), QStringList());
        QCOMPARE(after.filter(newFolder).size(), after.size());
        QVERIFY(after.contains(QStringLiteral("!:\\private\\10207114\\import\\%1\\%1.ini").arg(newFolder)));
        // Both copies of each image file carry the same bytes.
        const QByteArray mif = entryBytes(window,
            entryEndingWith(window,
                QStringLiteral("resource\\skins\\") + newFolder + QStringLiteral("\\themepackage.mif")));
        const QByteArray mifElse = entryBytes(window,
            entryEndingWith(
                window, QStringLiteral("import\\") + newFolder + QStringLiteral("\\themepackage.mif")));
        // entryBytes gives an empty array for a missing entry, so without this check two missing
        // files would pass as equal copies.
        QVERIFY(!mif.isEmpty());
        QCOMPARE(mifElse, mif);

        const QString saved = SaveAsIn(window, m_work, QStringLiteral("bollywood-edited.sis"));
        QVERIFY(!saved.isEmpty());
        // A second main window reads the saved file, so nothing that lives only in the first
        // window's memory can satisfy the checks below.
        TMainF reopened;
        QVERIFY(ShowPackageFiles(reopened, saved));
        QVERIFY(viewSkin(reopened, [&](TFileContF &contents, TSkinPage &page) {
            TSkinSession &session = page.Session();
            QCOMPARE(session.Skin().Name(), QStringLiteral("Bollywood renamed"));
            QCOMPARE(session.Skin().InstallFolder(), newFolder);
            QCOMPARE(session.MifTargets().size(), 2);
            QCOMPARE(session.MbmTargets().size(), 2);
            QVERIFY(session.MifError().isEmpty() && session.MbmError().isEmpty());
            QCOMPARE(session.Mif().Count(), mifCount + 3);
            QCOMPARE(session.Mbm().Count(), mbmCount + 1);
            // The icon 0x10009991 was deleted before saving, so only 0x10009992 follows the
            // original icons, and the order must be the same.
            QList<quint32> expected = uids;
            expected << 0x10009992;
            QCOMPARE(iconUids(session), expected);
            TAppIcon *replaced = session.Elements().FindAppIcon(0x10009992);
            // The added entries are mifCount for the first SVG, mifCount + 1 for the link to the
            // bitmap and mifCount + 2 for the replacing SVG. Deleting the first icon did not
            // remove its entry, or this index would have moved down by one.
            QCOMPARE(AppIconMifIndex(session, *replaced), mifCount + 2);
            page.Tabs()->setCurrentWidget(page.AppIconsTab());
            SaveScreenshot(&contents, QStringLiteral("skinpages-reopened-icons"));
        }));
    }

    // A path that is not hexadecimal keeps the window open with the focus on it; a mended one
    // closes it. Generate gives a new folder at once, the package's targets following.
    void installPathChecksAndGenerate()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        window.EditPackage();
        TDialogs::TakeMessages();
        QString generated;
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinNamesTab *names = page.NamesTab();
            QVERIFY(!names->NameEdit()->isReadOnly());
            QVERIFY(!names->HelpLabel()->text().contains(QStringLiteral("Tools->Edit package")));
            // The third character is the first one that is not a hexadecimal digit, and the
            // message must name it.
            names->PathEdit()->setText(QStringLiteral("a1g2"));
            click(&contents, "CloseBtn");
            QVERIFY(contents.isVisible());
            QCOMPARE(TDialogs::TakeMessages(),
                QStringList { QStringLiteral(
                    "The installation path may hold only the digits 0-9 and the letters a-f, not \"g\"") });
            // The window's own focusWidget() is asked rather than the application's, so the check
            // does not depend on the window being active.
            QCOMPARE(contents.focusWidget(), names->PathEdit());
            names->PathEdit()->clear();
            click(&contents, "CloseBtn");
            QVERIFY(contents.isVisible());
            QCOMPARE(TDialogs::TakeMessages(),
                QStringList { QStringLiteral("Enter the relative installation path of the skin") });
            // After an empty path is refused, the field shows the stored folder again.
            QCOMPARE(names->PathEdit()->text(), QStringLiteral("011fe14e87d4f21f"));
            SaveScreenshot(&contents, QStringLiteral("skinpages-path-refused"));
            click(names, "SkinRandPathBtn");
            // The folder has 16 digits and is in the session as soon as the button is clicked,
            // unlike typed text, which waits for the window to close.
            generated = names->PathEdit()->text();
            QCOMPARE(generated.size(), 16);
            QCOMPARE(page.Session().Skin().InstallFolder(), generated);
            SaveScreenshot(&contents, QStringLiteral("skinpages-path-generated"));
        }));
        QVERIFY(ProjectNotify().Modified());
        // Four targets of this package lie under the skin's folder; all four must have moved and
        // none may still name the old folder.
        QCOMPARE(targets(window).filter(generated).size(), 4);
        QCOMPARE(targets(window).filter(QStringLiteral("011fe14e87d4f21f")), QStringList());
    }

    // The icon dialog's checks and the application list it opens.
    void iconDialogChecks()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        window.EditPackage();
        TDialogs::TakeMessages();
        QVERIFY(viewSkin(window, [&](TFileContF &, TSkinPage &page) {
            // The dialog is built here and shown with show(), not run modally, so the test can
            // call accept() itself. A refused accept() leaves it visible, which is what the
            // isVisible() checks rely on.
            TSkinAppIconPropsF dialog(page.Session(), nullptr, &page);
            QVERIFY(dialog.FileOption()->isChecked());
            QVERIFY(!dialog.ExistingList()->isEnabled());
            dialog.show();
            dialog.accept();
            QVERIFY(dialog.isVisible());
            QCOMPARE(TDialogs::TakeMessages(), QStringList { QStringLiteral("Choose icon file") });
            dialog.ExistingOption()->setChecked(true);
            QVERIFY(dialog.ExistingList()->isEnabled());
            QVERIFY(!dialog.FileEdit()->isEnabled());
            // Clears the combo box's current entry, so that accept() meets a list option with
            // nothing chosen.
            dialog.ExistingList()->setCurrentIndex(-1);
            dialog.accept();
            QVERIFY(dialog.isVisible());
            QCOMPARE(TDialogs::TakeMessages(),
                QStringList { QStringLiteral("Choose an icon from the list first") });
            // "Choose from list..." fills the UID from the application list.
            WhenModal(QStringLiteral("AppBaseF"), [](QWidget *list) {
                auto *tree = list->findChild<QTreeWidget *>();
                tree->setCurrentItem(tree->topLevelItem(0));
                click(list, "AppBaseFSelectBtn");
            });
            click(&dialog, "SknAppIconFromListBtn");
            // The chosen application must give a UID that is not zero and that the session's
            // database can turn into a name.
            QVERIFY(dialog.UidEdit()->UID() != 0);
            QVERIFY(!ApplicationName(page.Session().Database(), dialog.UidEdit()->UID()).isEmpty());
            SaveScreenshot(&dialog, QStringLiteral("skinpages-icon-dialog-checks"));
            dialog.reject();
        }));
    }

    // "Extract image..." from the icon list: one icon through the save dialog, the whole list
    // (Ctrl+A) into a new folder that is opened afterwards, named after the applications.
    void extractIconImages()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kBollywood, m_work);
        const QString svg = writeFile(m_work + QStringLiteral("/extract.svg"), kSvg);
        const QString bmp = writeFile(
            m_work + QStringLiteral("/extract.bmp"), MakeBmp24(8, 8, QList<quint32>(64, 0xF0A020)));
        // An 8 by 8 picture needs 64 colours.
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        window.EditPackage();
        TDialogs::TakeMessages();
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            page.Tabs()->setCurrentWidget(page.AppIconsTab());
            TSkinAppIconsTab *tab = page.AppIconsTab();
            answerIconDialog(0x10005901, svg, QString(), [&] { tab->AddIcon(); });
            answerIconDialog(0x10005903, bmp, QString(), [&] { tab->AddIcon(); });
            QCOMPARE(tab->List()->count(), 2);
            // The name is looked up rather than written out, because the names of extracted files
            // are expected to follow it.
            const QString calendar = ApplicationName(page.Session().Database(), 0x10005901);
            QVERIFY(!calendar.isEmpty());

            tab->SelectIcon(page.Session().Elements().FindAppIcon(0x10005901));
            // Enter on the row opens its icon dialog, as Ctrl+R does.
            bool opened = false;
            // The flag is captured by reference and proves that the key press opened the dialog.
            // Cancel leaves the icon as it was.
            WhenModal(QStringLiteral("SkinAppIconPropsF"), [&](QWidget *dialog) {
                opened = true;
                click(dialog, "CancelBtn");
            });
            tab->List()->setFocus();
            QTest::keyClick(tab->List(), Qt::Key_Return);
            QVERIFY(opened);
            QVERIFY(tab->List()->EditAction()->isEnabled());
            QVERIFY(tab->List()->ExtractAction()->isEnabled());
            // With one icon selected the queued path is taken as a file name; with several, as
            // below, it is taken as a folder.
            const QString one = m_work + QStringLiteral("/one.svg");
            TDialogs::QueuePath(one);
            tab->List()->ExtractAction()->trigger();
            // The SVG must come back byte for byte, so storing it in the MIF and extracting it may
            // not rewrite it.
            QCOMPARE(readFile(one), kSvg);

            tab->List()->setFocus();
            QTest::keyClick(tab->List(), Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(tab->SelectedIcons().size(), 2);
            SaveScreenshot(&contents, QStringLiteral("skinpages-extract-selection"));
            // Neither "extracted" nor "icons" is made beforehand; the extraction has to create
            // both levels.
            const QString folder = m_work + QStringLiteral("/extracted/icons");
            TDialogs::QueuePath(folder);
            QTest::keyClick(tab->List(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(TDialogs::TakeOpenedPaths(), QStringList { folder });
            const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
            QCOMPARE(files.size(), 2);
            // value(0) gives an empty string when no SVG was written, so the next check fails with
            // a message instead of reading outside the list.
            const QString svgFile = files.filter(QStringLiteral(".svg")).value(0);
            // Compares only the first four letters of the name, in lower case: a name such as
            // "Calendar" would have to give a file starting with "cale".
            QVERIFY2(svgFile.startsWith(calendar.toLower().left(4)), qPrintable(svgFile));
            QCOMPARE(readFile(folder + u'/' + svgFile), kSvg);
            const QImage picture(folder + u'/' + files.filter(QStringLiteral(".bmp")).value(0));
            QCOMPARE(picture.size(), QSize(8, 8));
            // pixel() includes the alpha byte, for example 0xFFF0A020, so it is masked off before
            // the colour is compared.
            QCOMPARE(picture.pixel(3, 3) & 0xFFFFFF, 0xF0A020u);
            QVERIFY(TDialogs::TakeMessages().isEmpty());
        }));
    }

    // View mode: the icon list shows the skin's icons, nothing that changes them is enabled.
    void viewModeIconList()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            page.Tabs()->setCurrentWidget(page.AppIconsTab());
            TSkinAppIconsTab *tab = page.AppIconsTab();
            const int icons = page.Session().Elements().AppIcons().Count();
            QCOMPARE(tab->List()->count(), icons);
            QCOMPARE(tab->CountLabel()->text(), QStringLiteral("Icons: %1/%1").arg(icons));
            QVERIFY(!tab->findChild<TLinkLabel *>("AddAppSkinIconL")->isEnabled());
            // Rows are selected first, so that Edit and Delete being off comes from the view mode
            // and not from an empty selection. Extract changes nothing in the skin and stays on.
            tab->List()->selectAll();
            QVERIFY(!tab->List()->EditAction()->isEnabled());
            QVERIFY(!tab->List()->DeleteAction()->isEnabled());
            QVERIFY(tab->List()->ExtractAction()->isEnabled());
            tab->AddIcon(); // refused without a dialog
            QCOMPARE(page.Session().Elements().AppIcons().Count(), icons);
            SaveScreenshot(&contents, QStringLiteral("skinpages-view-icons"));
        }));
        QVERIFY(!ProjectNotify().Modified());
    }

    // The close step on the file names: a new MIF name is stored in the skin and the package's
    // entries of the MIF take it, so the skin still finds its pictures; a name differing only in
    // case, and an emptied skin name, change nothing.
    void resourceFileNamesAndEmptyName()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kThemePackage, m_work);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        window.EditPackage();
        TDialogs::TakeMessages();
        const QStringList before = targets(window);
        QString mbm;
        QVERIFY(viewSkin(window, [&](TFileContF &contents, TSkinPage &page) {
            TSkinNamesTab *names = page.NamesTab();
            // Kept to check later that the stored name still has its original case, since only an
            // upper-case form is typed below.
            mbm = names->MbmEdit()->text();
            names->NameEdit()->clear();
            names->MbmEdit()->setText(mbm.toUpper());
            names->MifEdit()->setText(QStringLiteral("renamed.mif"));
            SaveScreenshot(&contents, QStringLiteral("skinpages-file-names"));
        }));
        QVERIFY(ProjectNotify().Modified());
        // The expected list is built from the old one and compared as a whole, so a change to any
        // other target, or to their order, fails too. The leading backslash ties the match to the
        // complete file name.
        QStringList renamed = before;
        renamed.replaceInStrings(QStringLiteral("\\themepackage.mif"), QStringLiteral("\\renamed.mif"));
        // Makes sure that the replacement found something; otherwise the expected list would
        // simply say that nothing changed.
        QVERIFY(renamed != before);
        QCOMPARE(targets(window), renamed);
        // Opens the skin again from the same package without saving in between, so the values come
        // from what the first window stored when it closed.
        QVERIFY(viewSkin(window, [&](TFileContF &, TSkinPage &page) {
            TSkinSession &session = page.Session();
            QCOMPARE(session.Skin().Name(), QStringLiteral("fresh_beta_2-11"));
            QCOMPARE(session.Skin().MBMFileName, mbm);
            QCOMPARE(session.Skin().MIFFileName, QStringLiteral("renamed.mif"));
            QCOMPARE(session.MifTargets().size(), 1);
            QVERIFY(session.Mif().Count() > 0);
            QCOMPARE(session.MbmTargets().size(), 1);
        }));
    }

    // A skin that cannot be read shows its bytes with the message, as other formats do.
    void damagedSkinShowsItsBytes()
    {
        QBuffer stream;
        // The data is set before the buffer is opened, because QBuffer ignores setData() while it
        // is open.
        stream.setData(QByteArray(40, 'x'));
        stream.open(QIODevice::ReadWrite);
        TFileContF contents;
        bool shown = false;
        WhenModal(QStringLiteral("FileContF"), [&](QWidget *) {
            shown = true;
            QCOMPARE(contents.LoadError(), QStringLiteral("Skin is corrupted"));
            QVERIFY(!qobject_cast<TSkinPage *>(contents.Page()));
            QVERIFY(contents.findChild<QLabel *>("LoadErrorL"));
            SaveScreenshot(&contents, QStringLiteral("skinpages-damaged"));
            click(&contents, "CloseBtn");
        });
        QVERIFY(!contents.ShowFileContents(stream, nullptr, true, TContentPage::Skin));
        // The checks on the window live in the handler, so they would not run if no window came
        // up; this flag catches that case.
        QVERIFY(shown);
        QCOMPARE(stream.data(), QByteArray(40, 'x'));
    }
};

// The class has Q_OBJECT but is defined in a .cpp file, so the moc output included below is needed
// for the test to link.
CORPUS_TEST_MAIN(TestSkinPages)
#include "tst_skinpages.moc"
