// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// What a screen reader finds, through Qt's accessibility interface: every control of the main
// window and of every dialog has a name of its own (not just the value it holds), and the
// information view's values are read with their captions. Saves accessibility-*.png of each
// window it walks.

#include "app/skin/skinresources.h"
#include "mainwindowfixture.h"
#include "sis/sisfile.h"
#include "support/accessiblecontrols.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/main/aboutdialog.h"
#include "ui/main/filelistbox.h"
#include "ui/sign/certdialog.h"
#include "ui/skin/skinappiconstab.h"
#include "ui/skin/skincolorstab.h"
#include "ui/skin/skinitemlist.h"
#include "ui/skin/skinpage.h"
#include "ui/skin/skinrestab.h"
#include "ui/widgets/linklabel.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Handles the pending events, saves the picture, then lists the controls without a name. QVERIFY2
// returns from this function only, so a caller goes on after a failure unless it asks
// QTest::currentTestFailed(). The picture is saved before the check and so exists for a failed
// walk too.
void checkNamed(QWidget *window, const QString &shot)
{
    QCoreApplication::processEvents();
    SaveScreenshot(window, QStringLiteral("accessibility-") + shot);
    const QStringList unnamed = UnnamedControls(window);
    QVERIFY2(unnamed.isEmpty(), qPrintable(shot + QStringLiteral(": no name for\n") + unnamed.join(u'\n')));
}

// Runs the command and walks the dialog of that name it opens, each page of its tabs in turn;
// inner then runs on the dialog (for the dialogs it opens), and the dialog is closed.
void checkDialog(const QString &name, const QString &shot, const std::function<void()> &command,
    const std::function<void(QWidget *)> &inner = {})
{
    // Set by the callback through a reference to this stack frame, so the callback has to run
    // before checkDialog returns.
    bool shown = false;
    // Registered before command() runs, because a command that opens a modal dialog does not
    // return until that dialog is closed. Calls can nest: inner may call checkDialog for a further
    // dialog while this one is still open.
    WhenModal(name, [&](QWidget *dialog) {
        shown = true;
        checkNamed(dialog, shot);
        // The walk above covers the page the dialog opens on, taken to be index 0, so this loop
        // starts at 1. The shot names count from 1: three tabs with the shot "names" give "names",
        // "names-page2" and "names-page3".
        for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>())
            for (int page = 1; page < tabs->count() && !QTest::currentTestFailed(); ++page) {
                tabs->setCurrentIndex(page);
                checkNamed(dialog, QStringLiteral("%1-page%2").arg(shot).arg(page + 1));
            }
        // After a failed walk the inner dialogs are skipped, but the closing below still runs;
        // otherwise command() would go on waiting for the dialog.
        if (inner && !QTest::currentTestFailed())
            inner(dialog);
        // inner may have closed the dialog already, as checkContents does, so only a visible one
        // is rejected. Rejecting leaves the dialog by its cancel path, not by accepting what it
        // holds.
        if (auto *modal = qobject_cast<QDialog *>(dialog); modal && modal->isVisible())
            modal->reject();
    });
    command();
    // Without this a command that opened nothing would pass, since the checks are all inside the
    // callback.
    QVERIFY2(shown, qPrintable(name + QStringLiteral(" did not open")));
}

const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");
const QString kSdlTest = QStringLiteral(
    "sis/JigokuMaster__symbian-sdl-libs/SDL-1.2.13__symbian__sdltest__sis__sdltest_gcce.sis");

// Shows the file of the window's list whose target ends with suffix in the contents window and
// walks it; inner then runs on it before it closes.
void checkContents(TMainF &window, const QString &suffix, const QString &shot,
    const std::function<void(TFileContF *)> &inner = {})
{
    // FileTitles reads the model from row 0 upwards, so a position in this list is also the row in
    // FileModel().
    const QStringList titles = FileTitles(window);
    int row = -1;
    // There is no break, so the last match wins: for "a.exe", "b.txt", "c.exe" and the suffix
    // ".exe", row ends as 2. Case is ignored, and row stays -1 when nothing matches, which the
    // check below reports with the suffix.
    for (int i = 0; i < titles.size(); ++i)
        if (titles.at(i).endsWith(suffix, Qt::CaseInsensitive))
            row = i;
    QVERIFY2(row >= 0, qPrintable(suffix));
    // Drops a selection left by an earlier call on the same window before the wanted row becomes
    // the current one.
    window.FileList()->clearSelection();
    window.FileList()->setCurrentIndex(window.FileModel()->index(row));
    checkDialog(
        QStringLiteral("FileContF"), shot,
        [&] { window.findChild<QPushButton *>("ViewDetailsBtn")->click(); },
        [&](QWidget *contents) {
            if (inner)
                inner(qobject_cast<TFileContF *>(contents));
            // Closes through the window's own button. The callback in checkDialog then finds it
            // hidden and does not reject it. A QVERIFY that fails in inner leaves only inner, so
            // this still runs.
            if (contents->isVisible())
                click(contents, "CloseBtn");
        });
}

const QString kManyParts = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                          "installationservices__swi__test__tsishelper__data__test1.sis");

} // namespace

// The tests share one program folder, made once in initTestCase and removed with m_dir. Each test
// builds its own windows, but the modified flag behind ProjectNotify() and the language in effect
// do not belong to a window, so a test that changes them sets them back at its end.
class TestAccessibility : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        // An empty string means success; any other text is the reason and becomes the failure
        // message. Qt Test does not run the tests when initTestCase fails.
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Walks one window through its states in order: no package, each view of an opened package, a
    // filtered list, edit mode, and each field editor. The later steps build on the earlier ones,
    // so their order matters.
    void mainWindow()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        checkNamed(&window, QStringLiteral("main-empty"));
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        for (int view : { TMainF::InfoView, TMainF::ContentsView, TMainF::PkgTextView }) {
            window.ShowView(view);
            checkNamed(&window, QStringLiteral("main-view%1").arg(view));
        }
        // The filter's clear button shows once there is text to clear.
        window.ShowView(TMainF::ContentsView);
        auto *filter = window.findChild<QLineEdit *>("FileFilterEdit");
        QTest::keyClicks(filter, "sys");
        // Makes sure the button is really showing, so that the walk below cannot pass merely
        // because it was absent.
        QVERIFY(filter->findChild<QToolButton *>("FileFilterClearBtn")->isVisible());
        checkNamed(&window, QStringLiteral("main-filtered"));
        // Empties the filter again so that the edit mode walks see the whole list.
        filter->clear();
        window.EditPackage();
        // Takes the messages that starting to edit may have left with the unattended dialogs;
        // their text is not checked here.
        TDialogs::TakeMessages();
        for (int view : { TMainF::InfoView, TMainF::ContentsView }) {
            window.ShowView(view);
            checkNamed(&window, QStringLiteral("main-edit-view%1").arg(view));
        }
        // The editors of the fields in edit mode.
        window.ShowView(TMainF::InfoView);
        // Clicking a field opens its editor in place. CommitEdit ends it before the next field is
        // clicked, so each picture, such as "main-editing-VersionValue", belongs to one editor.
        for (const char *field : { "PkgUIDValue", "CreationDateValue", "InstallTypeValue", "VersionValue" }) {
            QTest::mouseClick(window.Summary()->Field(QLatin1String(field)), Qt::LeftButton);
            checkNamed(&window, QStringLiteral("main-editing-%1").arg(QLatin1String(field)));
            window.Summary()->CommitEdit();
        }
        // The commits above can mark the package as modified. The flag is cleared so that the
        // window goes away with nothing counted as unsaved.
        ProjectNotify().SetModified(false);
    }

    // The dialogs of the main window and those they open in turn.
    void packageDialogs()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kManyParts)));
        window.EditPackage();
        TDialogs::TakeMessages();
        // PropsF serves the names, the vendor names and the devices; the field passed to EditField
        // decides which. The shot name therefore has to differ where the dialog name does not.
        checkDialog(
            QStringLiteral("PropsF"), QStringLiteral("names"),
            [&] { window.EditField(QStringLiteral("PkgNameValue")); },
            [](QWidget *dialog) {
                // Runs while PropsF is still open. The click returns once NameEntryF has been
                // closed, and only then is PropsF closed in its turn.
                checkDialog(QStringLiteral("NameEntryF"), QStringLiteral("name-entry"),
                    [&] { click(dialog, "AddNameBtn"); });
            });
        checkDialog(QStringLiteral("PropsF"), QStringLiteral("vendor-names"),
            [&] { window.EditField(QStringLiteral("VendorNameValue")); });
        checkDialog(
            QStringLiteral("PropsF"), QStringLiteral("devices"),
            [&] { window.EditField(QStringLiteral("TargetDevicesValue")); },
            [](QWidget *dialog) {
                checkDialog(QStringLiteral("DeviceEntryF"), QStringLiteral("device-entry"),
                    [&] { click(dialog, "AddDependBtn"); });
            });
        checkDialog(QStringLiteral("PkgVerF"), QStringLiteral("version"),
            [&] { window.EditField(QStringLiteral("VersionValue")); });
        checkDialog(
            QStringLiteral("SoftDepF"), QStringLiteral("dependencies"),
            [&] { window.EditField(QStringLiteral("DependenciesValue")); },
            [](QWidget *dialog) {
                checkDialog(QStringLiteral("QueryTextF"), QStringLiteral("dependency-name"),
                    [&] { click(dialog, "AddSoftDepBtn"); });
            });
        checkDialog(QStringLiteral("PkgOptsF"), QStringLiteral("options"),
            [&] { window.EditField(QStringLiteral("OptionsValue")); });
        checkDialog(QStringLiteral("SignPkgF"), QStringLiteral("signing"), [&] { window.SignPackage(); });

        window.ShowView(TMainF::ContentsView);
        // The file commands below work on the list, so the contents view is shown and a row made
        // current before they run.
        window.FileList()->setCurrentIndex(window.FileModel()->index(0));
        checkDialog(
            QStringLiteral("FPEditF"), QStringLiteral("file-entry"), [&] { window.EditFileEntryCommand(); });
        checkDialog(QStringLiteral("EmbedPkgF"), QStringLiteral("embed"),
            [&] { window.EmbedPackageEntryCommand(CorpusPath(kHelloSis)); });
        window.FileList()->selectAll();
        checkDialog(QStringLiteral("DriveLetterF"), QStringLiteral("drive-letter"),
            [&] { window.ChangeDriveLetterOther(); });
        checkDialog(QStringLiteral("NewFromFolderF"), QStringLiteral("new-from-folder"),
            [&] { window.NewFromFolder(); });
        checkDialog(QStringLiteral("S60ThemeF"), QStringLiteral("theme"), [&] { window.NewThemePackage(); });
        checkDialog(QStringLiteral("ConsoleF"), QStringLiteral("console"),
            [&] { window.findChild<QAction *>("ConsoleAction")->trigger(); });
        // Cleared before the next OpenPackage, so that the package being left does not count as
        // modified.
        ProjectNotify().SetModified(false);

        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        TDialogs::TakeMessages();
        checkDialog(
            QStringLiteral("PropsF"), QStringLiteral("devices"),
            [&] { window.EditField(QStringLiteral("TargetDevicesValue")); },
            [](QWidget *dialog) {
                // checkDialog has already walked the dialog as it opened. This second walk sees it
                // with the first device selected.
                auto *list = child<QTreeWidget>(dialog, "DevicesList");
                list->setCurrentItem(list->topLevelItem(0));
                checkNamed(dialog, QStringLiteral("devices-selected"));
            });
        ProjectNotify().SetModified(false);

        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        checkDialog(QStringLiteral("ExractPkgF"), QStringLiteral("extract-options"),
            [&] { window.ExtractComponent(1); });
        checkDialog(
            QStringLiteral("SuppPlatF"), QStringLiteral("platforms"), [&] { window.NewEmptyPackage(); });
        ProjectNotify().SetModified(false);
    }

    // The file contents window on each kind of page, and the dialogs its pages open.
    void contentsWindow()
    {
        REQUIRE_CORPUS();
        // QFile::copy does not overwrite, so this succeeds once for a program folder. It comes
        // before the skin pages are opened, which is where application and item names are needed.
        QVERIFY(UseShippedSkinItems());
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        TDialogs::TakeMessages();
        window.ShowView(TMainF::ContentsView);
        // The suffix picks the file and thereby the kind of page shown. The files come from three
        // packages, opened one after another in the same window.
        checkContents(
            window, QStringLiteral(".exe"), QStringLiteral("contents-e32"), [](TFileContF *contents) {
                checkDialog(QStringLiteral("UidQueryDialog"), QStringLiteral("contents-uid"),
                    [&] { contents->findChild<TLinkLabel *>("NewUID3L")->Activate(); });
            });
        checkContents(window, QStringLiteral(".xml"), QStringLiteral("contents-text"));
        checkContents(window, QStringLiteral(".mif"), QStringLiteral("contents-mif"));
        checkContents(window, QStringLiteral(".rsc"), QStringLiteral("contents-resource"));
        checkContents(window, QStringLiteral(".hlp"), QStringLiteral("contents-hex"));
        ProjectNotify().SetModified(false);

        QVERIFY(window.OpenPackage(CorpusPath(kSdlTest)));
        window.EditPackage();
        TDialogs::TakeMessages();
        window.ShowView(TMainF::ContentsView);
        checkContents(
            window, QStringLiteral(".mbm"), QStringLiteral("contents-mbm"), [](TFileContF *contents) {
                checkDialog(QStringLiteral("BmpPropsF"), QStringLiteral("bitmap-properties"),
                    [&] { contents->findChild<TLinkLabel *>("AddImageL")->Activate(); });
            });
        ProjectNotify().SetModified(false);

        QVERIFY(window.OpenPackage(CorpusPath(kThemePackage)));
        window.EditPackage();
        TDialogs::TakeMessages();
        window.ShowView(TMainF::ContentsView);
        checkContents(window, QStringLiteral(".skn"), QStringLiteral("skin"), [](TFileContF *contents) {
            auto *page = qobject_cast<TSkinPage *>(contents->Page());
            // A failure here leaves only this lambda; checkContents still closes the contents
            // window afterwards.
            QVERIFY(page);
            checkDialog(
                QStringLiteral("SkinAppIconPropsF"), QStringLiteral("skin-icon"),
                [&] { page->AppIconsTab()->AddIcon(); },
                [](QWidget *dialog) {
                    // The third dialog deep: FileContF, SkinAppIconPropsF and AppBaseF are open
                    // together and close from the innermost outwards.
                    checkDialog(QStringLiteral("AppBaseF"), QStringLiteral("application-list"),
                        [&] { click(dialog, "SknAppIconFromListBtn"); });
                });
            checkDialog(QStringLiteral("SkinResF"), QStringLiteral("skin-resource"),
                [&] { page->ResTab()->AddResource(); });
            TSkinResTab *resources = page->ResTab();
            // Selects the first shown resource of the kind and tells whether there was one. Row
            // numbers count the shown rows, from 0 to ShownCount() - 1. The selected kind decides
            // what EditResource opens: ScalableItemEditDlg for Scalable, BmpAnimManF for
            // Animation.
            const auto select = [&](TSkinResourceKind kind) {
                for (int row = 0; row < resources->ShownCount(); ++row)
                    if (resources->ShownRow(row).kind == kind) {
                        resources->List()->SelectRow(row);
                        return true;
                    }
                return false;
            };
            QVERIFY(select(TSkinResourceKind::Scalable));
            checkDialog(QStringLiteral("ScalableItemEditDlg"), QStringLiteral("scalable-item"),
                [&] { resources->EditResource(); });
            QVERIFY(select(TSkinResourceKind::Animation));
            checkDialog(
                QStringLiteral("BmpAnimManF"), QStringLiteral("animation"),
                [&] { resources->EditResource(); },
                [](QWidget *dialog) {
                    auto *frames = child<QTreeWidget>(dialog, "BmpAnimFramesList");
                    // The first frame is made current before the links that add a frame and set a
                    // time are activated.
                    frames->setCurrentItem(frames->topLevelItem(0));
                    checkDialog(QStringLiteral("FrameGraphDlg"), QStringLiteral("frame-graphics"),
                        [&] { dialog->findChild<TLinkLabel *>("AddAnimFrameL")->Activate(); });
                    checkDialog(QStringLiteral("SetAnimTimeDlg"), QStringLiteral("frame-time"),
                        [&] { dialog->findChild<TLinkLabel *>("SetAnimTimeL")->Activate(); });
                });
            checkDialog(QStringLiteral("SknColorsF"), QStringLiteral("colour-groups"),
                [&] { page->ColorsTab()->findChild<TLinkLabel *>("AddSkinColorsL")->Activate(); });
        });
        ProjectNotify().SetModified(false);
    }

    // The windows the program opens without waiting (the about box shows only when attended).
    void aboutBox()
    {
        TAboutF about;
        // show() returns at once, unlike the modal commands, so the window is walked directly
        // without checkDialog.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        checkNamed(&about, QStringLiteral("about"));
    }

    void certificateDialog()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Takes the certificate from the package's first signature, so the package has to be a
        // signed one. The main window only loads it and is never shown.
        const auto certificate
            = window.Package()->Contents().Controller().Signatures.Item(0).CertificateChain.Certificate;
        QVERIFY(certificate);
        TCertF dialog;
        checkDialog(
            QStringLiteral("CertF"), QStringLiteral("certificate"), [&] { dialog.Open(certificate); });
    }

    // Each value of the information view is read as its caption and the value, in the language
    // in effect, and its caption labels it.
    void valuesAreReadWithTheirCaptions()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        const QStringList fields = { "PkgUIDValue", "VendorNameValue", "PkgNameValue", "VersionValue",
            "CreationDateValue", "CreationTimeValue", "InstallTypeValue", "TargetDevicesValue",
            "DependenciesValue", "OptionsValue", "LanguagesValue", "SigningStatusValue" };
        for (const QString &name : fields) {
            TTextLabel *value = window.Summary()->Field(name);
            QVERIFY2(value, qPrintable(name));
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(value);
            // The expected name is put together from the labels on screen: "Package UID:", a space
            // and "0xE2047FAE" give "Package UID: 0xE2047FAE".
            QCOMPARE(iface->text(QAccessible::Name), value->TitleLabel()->text() + u' ' + value->text());
            QCOMPARE(LabelOf(iface), value->TitleLabel()->text());
        }
        // The loop takes its expected text from the same widgets it tests. This literal also pins
        // down the wording itself.
        QCOMPARE(QAccessible::queryAccessibleInterface(window.Summary()->Field("PkgUIDValue"))
                     ->text(QAccessible::Name),
            QStringLiteral("Package UID: 0xE2047FAE"));
        // Switches to the second language while the window is open. The caption must follow,
        // becoming "Signaturstatus:", while the value is still expected as "Signed (valid)".
        TMainF::ApplyLanguage(1031);
        QCOMPARE(QAccessible::queryAccessibleInterface(window.Summary()->Field("SigningStatusValue"))
                     ->text(QAccessible::Name),
            QStringLiteral("Signaturstatus: Signed (valid)"));
        // ApplyLanguage is static and not tied to this window, so the fallback language is put
        // back for whatever runs next.
        TMainF::ApplyLanguage(kFallbackLanguageId);
    }
};

CORPUS_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
