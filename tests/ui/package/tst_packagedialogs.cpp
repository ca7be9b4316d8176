// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The package dialogs driven through the main window on real packages: each edit is saved, the
// saved file reopened, and its PKG script must show the edit and nothing else.

#include "../main/mainwindowfixture.h"
#include "app/document/projectnotify.h"
#include "app/package/dependencyedit.h"
#include "app/package/identityedit.h"
#include "app/package/optionedit.h"
#include "base/tables.h"
#include "pkg/generator.h"
#include "sis/condition.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"
#include "ui/package/dependenciesdialog.h"
#include "ui/package/extractoptionsdialog.h"
#include "ui/package/optionsdialog.h"
#include "ui/package/propsdialog.h"
#include "ui/package/versiondialog.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/namesgrid.h"
#include "ui/widgets/uidedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace uitest;

namespace {

// Some tests rely on what this package holds. The names test needs at least 13 languages and no
// Welsh among them, and the devices test ends with two rows in the list after adding one, so the
// package must come with a single target device.
const QString kPodcast = QStringLiteral("sis/SymbiSoft__bergamot/Podcast__trunk__s60__sis__Podcast_udeb.SIS");
// The version test expects this package to start at major version 1, and the options test needs
// more than three install options in it.
const QString kInclinometer
    = QStringLiteral("sis/DrJukka__Symbian_Codes/Y_Apps__CarSensor_50__install__Sone__Inclinometer.sis");

// Builds the script from the controller in memory, so edits that are not yet saved show up as
// well. A package must be open, because Package() is dereferenced without a check.
QString scriptOf(TMainF &window)
{
    return GeneratePkgText(window.Package()->Contents().Controller());
}

// The lines of after that are not in before, and the other way round.
QStringList changedLines(const QString &before, const QString &after)
{
    // Lines are compared by content and not by position, so a line that only moved, or one
    // repeated a different number of times, does not count as a change. For example "a", "b"
    // against "a", "c" gives "+ c" and then "- b".
    const QStringList a = before.split(QStringLiteral("\r\n"));
    const QStringList b = after.split(QStringLiteral("\r\n"));
    QStringList changed;
    // Additions are collected before removals. Tests that look at changed[0] depend on this order
    // to get the new form of an edited line.
    for (const QString &line : b)
        if (!a.contains(line))
            changed.append(QStringLiteral("+ ") + line);
    for (const QString &line : a)
        if (!b.contains(line))
            changed.append(QStringLiteral("- ") + line);
    return changed;
}

} // namespace

// The editing tests share one course: open() takes the script as a baseline, a handler set with
// WhenModal works the dialog, EditField opens it, and saveAndReopen() gives the script to hold
// against the baseline. The handler has to be set before the call that opens the dialog, since the
// lines after that call already check the outcome.
class TestPackageDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The folder the tests save into, filled in by initTestCase(). Files of the same name would
    // overwrite one another here, so the tests use different names.
    QString m_work;

    // Opens the corpus package in edit mode and remembers its script.
    bool open(TMainF &window, const QString &package, QString &script)
    {
        // On failure script is left as it was. Callers wrap the call in QVERIFY, so they stop
        // before using it.
        if (!window.OpenPackage(CorpusPath(package)))
            return false;
        window.EditPackage();
        // Drops messages raised while opening, so that a later TakeMessages() in a dialog handler
        // returns just what the dialog reported.
        TDialogs::TakeMessages();
        // The baseline is taken after EditPackage(), so whatever entering edit mode may do to the
        // model is already in it and does not turn up as a change made by the dialog.
        script = scriptOf(window);
        return ProjectNotify().EditMode();
    }
    // Saves, reopens the saved file and returns its script.
    QString saveAndReopen(TMainF &window, const QString &name)
    {
        const QString saved = m_work + u'/' + name;
        // The path must be queued before SavePackageAs() runs, because that call takes it in place
        // of a path picked by the user.
        TDialogs::QueuePath(saved, 0);
        // The file is opened again only if saving succeeded. After that window.Package() is the
        // package read from disk, so the tests finish with controller references taken earlier
        // before they call this. On failure the marker text is returned, which then shows up in
        // the failed comparison.
        if (!window.SavePackageAs() || !window.OpenPackage(saved))
            return QStringLiteral("<not saved>");
        return scriptOf(window);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The setup returns an error text, empty on success, and fills m_work.
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Runs before each test, so messages left by one test cannot satisfy or upset a check in the
    // next.
    void init() { TDialogs::TakeMessages(); }

    void namesDialogAddsLanguageEverywhere()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QString before;
        QVERIFY(open(window, kPodcast, before));
        // The count is kept as a plain number because the controller it comes from is changed by
        // the dialog further down.
        const int languages = window.Package()->Contents().Controller().SupportedLanguages.Count();
        QVERIFY(languages >= 13);
        const quint32 welsh = LanguageFromChoiceText(QStringLiteral("CY"));
        QVERIFY(welsh != 0);
        // Welsh must be absent at the start. Otherwise adding it would not raise the number of
        // languages by one, which is what the test checks after the dialog closes.
        QVERIFY(window.Package()->Contents().Controller().SupportedLanguages.IndexOf(welsh) < 0);

        WhenModal(QStringLiteral("PropsF"), [](QWidget *dialog) {
            auto *grid = child<TNamesGrid>(dialog, "NamesGrid");
            // The same PropsF dialog serves names, vendors and devices. The unique vendor name
            // belongs to vendor mode and has to stay hidden here.
            QVERIFY(!child<QWidget>(dialog, "VendorUniqueNameEdit")->isVisible());
            QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-names"));
            // This handler is set inside the outer one and before the click on AddNameBtn, because
            // the entry dialog opens during that click and the next line already reads the new
            // row.
            WhenModal(QStringLiteral("NameEntryF"), [](QWidget *entry) {
                auto *box = child<QComboBox>(entry, "NameEntryLanguageBox");
                // The language is found by the code in brackets at the end of the item, so the
                // test does not depend on how the language name is written. If nothing matched,
                // findText would give -1 and the box would be left without a selection.
                box->setCurrentIndex(box->findText(QStringLiteral("(CY)"), Qt::MatchEndsWith));
                // An empty package name is refused and the dialog stays.
                click(entry, "NameEntryConfirmBtn");
                QVERIFY(entry->isVisible());
                QCOMPARE(TDialogs::TakeMessages(), QStringList { "Enter the name of package" });
                child<QLineEdit>(entry, "NameEntryEdit")->setText(QStringLiteral("Podlediad"));
                SaveScreenshot(entry, QStringLiteral("packagedialogs-name-entry"));
                click(entry, "NameEntryConfirmBtn");
            });
            click(dialog, "AddNameBtn");
            // The new name is expected in the last row, at index rowCount() - 1.
            QCOMPARE(grid->Name(grid->rowCount() - 1), QStringLiteral("Podlediad"));
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-names-added"));
            click(dialog, "OkBtn");
        });
        // Opens the dialog as a user would from the main window and runs the handler above. The
        // checks below it see the model after OK.
        window.EditField(QStringLiteral("PkgNameValue"));
        QVERIFY(ProjectNotify().Modified());
        QCOMPARE(window.Package()->Contents().Controller().SupportedLanguages.Count(), languages + 1);

        // The same edit made on the model alone gives the script the saved package shows.
        TMainF reference;
        QString unused;
        // ProjectNotify() is not tied to a window, so Modified() is checked above, before a second
        // window opens a package of its own.
        QVERIFY(open(reference, kPodcast, unused));
        TSISController &expected = reference.Package()->Contents().Controller();
        // Changes the reference model directly, without a dialog or a save. If the two scripts
        // then match, both the dialog's handling and the trip through the file have kept the edit
        // intact.
        ApplyNameEntry(expected, TPropsMode::Names, false, 0, welsh, QStringLiteral("Podlediad"));
        const QString after = saveAndReopen(window, QStringLiteral("podcast-welsh.sis"));
        QCOMPARE(after, scriptOf(reference));
        const QStringList changed = changedLines(before, after);
        QVERIFY2(!changed.isEmpty(), "nothing changed");
        // A new language may touch only the lines that carry a language or a text per language:
        // the language list (&), the package header (#{), the localized vendors (%{), target
        // devices ([0x) and dependencies ((0x). A changed file line, which starts with a quote,
        // would fail here.
        for (const QString &line : changed)
            QVERIFY2(
                QRegularExpression(QStringLiteral("^[+-] (&|#\\{|%\\{|\\[0x|\\(0x)")).match(line).hasMatch(),
                qPrintable(line));
        QVERIFY(after.contains(QStringLiteral("\"Podlediad\"")));
    }

    void vendorModeEditsUniqueAndLocalNames()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QString before;
        QVERIFY(open(window, kPodcast, before));
        // The dialog is the one from the names test, opened this time from the vendor field, which
        // makes the unique name visible.
        WhenModal(QStringLiteral("PropsF"), [](QWidget *dialog) {
            auto *unique = child<QLineEdit>(dialog, "VendorUniqueNameEdit");
            QVERIFY(unique->isVisible());
            // Selecting the old text first makes the typed name replace it instead of being added
            // to it.
            unique->selectAll();
            QTest::keyClicks(unique, QStringLiteral("Bergamot"));
            // Copies the unique name into the localized names. The loop below checks this for
            // every row of the grid before OK is pressed.
            click(dialog, "SetToLocVendorNamesBtn");
            auto *grid = child<TNamesGrid>(dialog, "NamesGrid");
            for (int row = 0; row < grid->rowCount(); ++row)
                QCOMPARE(grid->Name(row), QStringLiteral("Bergamot"));
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-vendors"));
            click(dialog, "OkBtn");
        });
        window.EditField(QStringLiteral("VendorNameValue"));
        QCOMPARE(FieldText(window, "VendorNameValue"), QStringLiteral("Bergamot"));
        const QStringList changed
            = changedLines(before, saveAndReopen(window, QStringLiteral("podcast-vendor.sis")));
        // Two script lines change, the unique vendor (:) and the localized vendors (%{). Each
        // counts once as added and once as removed, which makes four.
        QCOMPARE(changed.size(), 4);
        QVERIFY(changed.contains(QStringLiteral("+ :\"Bergamot\"")));
        for (const QString &line : changed)
            QVERIFY2(line.startsWith(QStringLiteral("+ :")) || line.startsWith(QStringLiteral("- :"))
                    || line.startsWith(QStringLiteral("+ %{")) || line.startsWith(QStringLiteral("- %{")),
                qPrintable(line));
    }

    void versionDialogTakesIntegersOnly()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QString before;
        QVERIFY(open(window, kInclinometer, before));
        // A copy and not a reference, so it still holds the old numbers after the dialog has
        // changed the controller.
        const TSISVersion old = window.Package()->Contents().Controller().Info.Version;
        WhenModal(QStringLiteral("PkgVerF"), [](QWidget *dialog) {
            auto *version = static_cast<TPkgVerF *>(dialog);
            QCOMPARE(version->Edit(0)->value(), 1);
            // Field 0 gets "7" and field 1 gets "1.2". The checks after the dialog expect major 7
            // and the minor number unchanged.
            for (int i = 0; i < 2; ++i) {
                // QSpinBox does not give public access to its line edit, so it is looked up as a
                // child. Typing into it sends the text through the validation that setValue()
                // would bypass.
                QLineEdit *text = version->Edit(i)->findChild<QLineEdit *>();
                text->selectAll();
                QTest::keyClicks(text, i == 0 ? QStringLiteral("7") : QStringLiteral("1.2"));
            }
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-version"));
            // Escape keeps what was typed.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        window.EditField(QStringLiteral("VersionValue"));
        const TSISVersion now = window.Package()->Contents().Controller().Info.Version;
        QCOMPARE(now.Major, 7);
        QCOMPARE(now.Minor, old.Minor);
        QCOMPARE(now.Build, old.Build);
        // The minor number is padded to two digits: minor 5 and build 3 would read 7.05(3).
        QCOMPARE(FieldText(window, "VersionValue"), QString::asprintf("7.%.2d(%d)", old.Minor, old.Build));
        const QStringList changed
            = changedLines(before, saveAndReopen(window, QStringLiteral("inclinometer-version.sis")));
        // One line differs, once in its new and once in its old form. changed[0] is the new one
        // because changedLines() lists additions first. With minor 5 and build 3 it would have to
        // contain ", 7, 5, 3".
        QCOMPARE(changed.size(), 2);
        QVERIFY(changed[0].contains(QStringLiteral(", 7, %1, %2").arg(old.Minor).arg(old.Build)));
    }

    void devicesDialogAddsPresetPlatform()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QString before;
        QVERIFY(open(window, kPodcast, before));
        const int languages = window.Package()->Contents().Controller().SupportedLanguages.Count();
        // Also the index the new device will have, since items count from 0 and the device is
        // expected at the end.
        const int devices = window.Package()->Contents().Controller().Prerequisites.TargetDevices.Count();
        WhenModal(QStringLiteral("PropsF"), [](QWidget *dialog) {
            auto *list = child<QTreeWidget>(dialog, "DevicesList");
            // Editing needs a selected row: the button is disabled until the next line makes the
            // first device current.
            QVERIFY(!child<QToolButton>(dialog, "EditDependBtn")->isEnabled());
            list->setCurrentItem(list->topLevelItem(0));
            QVERIFY(child<QToolButton>(dialog, "EditDependBtn")->isEnabled());
            QVERIFY(child<TNamesGrid>(dialog, "DeviceNamesGrid")->isVisible());
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-devices"));
            WhenModal(QStringLiteral("DeviceEntryF"), [](QWidget *entry) {
                auto *uid = child<TUIDEdit>(entry, "DeviceUidEdit");
                auto *name = child<QComboBox>(entry, "DeviceNameBox");
                // The entry dialog starts on a preset platform, with the UID and the name box
                // agreeing with each other.
                QCOMPARE(uid->text(), QStringLiteral("0x101F7961"));
                QCOMPARE(name->currentText(), DeviceName(0x101F7961));
                // A UID with the top bit set is refused; the dialog stays.
                uid->SetUID(0x80000001);
                // Changing the UID also updates the name box, which goes empty for this value. The
                // valid UID has to be put back below, or the second OK would be refused like the
                // first.
                QVERIFY(name->currentText().isEmpty());
                click(entry, "OkBtn");
                QVERIFY(entry->isVisible());
                QCOMPARE(TDialogs::TakeMessages(), QStringList { "UID value is wrong" });
                uid->SetUID(0x101F7961);
                SaveScreenshot(entry, QStringLiteral("packagedialogs-device-entry"));
                click(entry, "OkBtn");
            });
            click(dialog, "AddDependBtn");
            QCOMPARE(list->topLevelItemCount(), 2);
            click(dialog, "OkBtn");
        });
        window.EditField(QStringLiteral("TargetDevicesValue"));
        TSISController &c = window.Package()->Contents().Controller();
        QCOMPARE(c.Prerequisites.TargetDevices.Count(), devices + 1);
        const TSISDependency &added = c.Prerequisites.TargetDevices.Item(devices);
        QCOMPARE(added.UID, 0x101F7961u);
        // The new device must carry one name per supported language, so that the name lists stay
        // in step with the language list.
        QCOMPARE(added.Names.Count(), languages);
        const QStringList changed
            = changedLines(before, saveAndReopen(window, QStringLiteral("podcast-device.sis")));
        // A single added line and no removed one shows that the existing device was left as it
        // was. The three zeros after the UID are the version of the new entry.
        QCOMPARE(changed.size(), 1);
        QVERIFY2(changed[0].startsWith(QStringLiteral("+ [0x101F7961], 0, 0, 0, {")), qPrintable(changed[0]));
    }

    void dependenciesDialogAddsAndEdits()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QString before;
        QVERIFY(open(window, kInclinometer, before));
        WhenModal(QStringLiteral("SoftDepF"), [](QWidget *dialog) {
            auto *deps = static_cast<TSoftDepF *>(dialog);
            QVERIFY(!child<QToolButton>(dialog, "DelSoftDepBtn")->isEnabled());
            // The name is asked for in a dialog of its own, which opens during the click on
            // AddSoftDepBtn, so its handler comes first.
            WhenModal(QStringLiteral("QueryTextF"), [](QWidget *query) {
                child<QLineEdit>(query, "QueryEdit")->setText(QStringLiteral("Lib"));
                click(query, "OkBtn");
            });
            click(dialog, "AddSoftDepBtn");
            const int row = deps->List()->topLevelItemCount() - 1;
            // Column 1 of the new row shows "-" while no UID has been entered. The fields set next
            // act on this row without its being selected here.
            QCOMPARE(deps->List()->topLevelItem(row)->text(1), QStringLiteral("-"));
            deps->UidEdit()->SetUID(0x10203040);
            // Spin(0) is the major number of the lower version and Spin(3) that of the upper one,
            // which counts once IncludeTo is checked. With 2 and 3 the script line reads "2, 0, 0
            // ~ 3, 0, 0".
            deps->Spin(0)->setValue(2);
            deps->IncludeTo()->setChecked(true);
            deps->Spin(3)->setValue(3);
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-dependencies"));
            click(dialog, "OkBtn");
        });
        window.EditField(QStringLiteral("DependenciesValue"));
        QVERIFY(ProjectNotify().Modified());
        const QStringList changed
            = changedLines(before, saveAndReopen(window, QStringLiteral("inclinometer-dependency.sis")));
        QCOMPARE(changed.size(), 1);
        QVERIFY2(changed[0].startsWith(QStringLiteral("+ (0x10203040), 2, 0, 0 ~ 3, 0, 0, {\"Lib\"")),
            qPrintable(changed[0]));
    }

    void optionsDialogDeletesAndRenumbers()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QString before;
        QVERIFY(open(window, kInclinometer, before));
        // This reference is used up to the point where the package is saved. It must not be used
        // after saveAndReopen(), which opens another package in the window.
        TSISController &c = window.Package()->Contents().Controller();
        const int options = c.SupportedOptions.Options.Count();
        QVERIFY(options > 3);
        QStringList firstFiles;
        // The target paths are copied as text, because the entries of the first option are to be
        // deleted and their pointers cannot be relied on afterwards.
        for (TSISFileDescription *entry : tree::BlockEntries(FindOptionBlock(c, 0)->InstallBlock))
            firstFiles.append(entry->Target.Text);
        QStringList secondFiles;
        for (TSISFileDescription *entry : tree::BlockEntries(FindOptionBlock(c, 1)->InstallBlock))
            secondFiles.append(entry->Target.Text);
        // With an empty list the check further down, that no file of the deleted option is left
        // over, would pass without testing anything.
        QVERIFY(!firstFiles.isEmpty());

        WhenModal(QStringLiteral("PkgOptsF"), [options](QWidget *dialog) {
            auto *opts = static_cast<TPkgOptsF *>(dialog);
            QCOMPARE(opts->List()->count(), options);
            // Deleting needs a current option, so the link is disabled until row 0 is selected.
            QVERIFY(!opts->Link(QStringLiteral("DelOptL"))->isEnabled());
            opts->List()->setCurrentRow(0);
            QVERIFY(opts->Link(QStringLiteral("DelOptL"))->isEnabled());
            QVERIFY(opts->Tree()->topLevelItemCount() > 0);
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-options"));
            // Deletes with the key and not with the link, so the list's own key handling is
            // covered.
            QTest::keyClick(opts->List(), Qt::Key_Delete);
            QCOMPARE(opts->List()->count(), options - 1);
            WhenModal(QStringLiteral("QueryTextF"), [](QWidget *query) {
                child<QLineEdit>(query, "QueryEdit")->setText(QStringLiteral("Extra"));
                click(query, "OkBtn");
            });
            // Works the link as a click would. The query for the name opens inside this call and
            // is answered by the handler above.
            opts->Link(QStringLiteral("AddOptL"))->Activate();
            QCOMPARE(opts->List()->currentItem()->text(), QStringLiteral("Extra"));
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-options-added"));
            click(dialog, "OkBtn");
        });
        window.EditField(QStringLiteral("OptionsValue"));
        // One option deleted and one added leaves the number as it was.
        QCOMPARE(c.SupportedOptions.Options.Count(), options);
        // Option 2 is option 1 now, and the new last option has its If.
        QStringList nowFirst;
        for (TSISFileDescription *entry : tree::BlockEntries(FindOptionBlock(c, 0)->InstallBlock))
            nowFirst.append(entry->Target.Text);
        // Deleting option 0 must move the condition of the following block down by one. If it
        // still asked for the old number, the former second option's files would be found under
        // the wrong option.
        QCOMPARE(nowFirst, secondFiles);
        QVERIFY(FindOptionBlock(c, options - 1));
        // Files of the deleted option must be gone from the package and not just lose their
        // condition. A target that the second option installs too is allowed to stay.
        for (TSISFileDescription *entry : tree::BlockEntries(c.InstallBlock))
            QVERIFY(!firstFiles.contains(entry->Target.Text) || secondFiles.contains(entry->Target.Text));

        const QString after = saveAndReopen(window, QStringLiteral("inclinometer-options.sis"));
        // Options count from 1 in the script and from 0 in FindOptionBlock(). With five options
        // the last one is index 4 and "IF Option5", and "IF Option6" must not occur.
        QVERIFY(after.contains(QStringLiteral("IF Option%1").arg(options)));
        QVERIFY(!after.contains(QStringLiteral("IF Option%1\r\n").arg(options + 1)));
        QVERIFY(after.contains(QStringLiteral("{\"Extra\"}")));
    }

    void extractOptionsFollowTheComponent()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        // Components 0 and 1 are both extracted below, so there must be at least two.
        QVERIFY(window.Components().size() > 1);
        const QString unpacked = Options().UnpackedPath;
        // Files from an earlier run would spoil the counts, so the folder is emptied first.
        QDir(unpacked).removeRecursively();
        // Lists the files whose names end in suffix, ignoring case. It searches the disk again at
        // each call, so it can be used before and after an extraction. A folder that does not
        // exist gives an empty list.
        const auto written = [&unpacked](const QString &suffix) {
            QStringList found;
            QDirIterator it(unpacked, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                if (it.next().endsWith(suffix, Qt::CaseInsensitive))
                    found.append(it.filePath());
            return found;
        };

        // The top-level component with embedded packages: files, or files and packages.
        WhenModal(QStringLiteral("ExractPkgF"), [](QWidget *dialog) {
            QVERIFY(!child<QWidget>(dialog, "ExtractAsSISBtn")->isVisible());
            QVERIFY(child<QRadioButton>(dialog, "StdExtractPkgBtn")->isChecked());
            QVERIFY(child<QWidget>(dialog, "ExtractAsSISPkgsBtn")->isVisible());
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-extract-options-top"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        window.ExtractComponent(0);
        // Escape must cancel the extraction before anything is written.
        QVERIFY(written(QString()).isEmpty());

        // An embedded component is offered as a package file of its own, preselected.
        WhenModal(QStringLiteral("ExractPkgF"), [](QWidget *dialog) {
            QVERIFY(child<QRadioButton>(dialog, "ExtractAsSISBtn")->isChecked());
            QVERIFY(child<QWidget>(dialog, "StdExtractPkgBtn")->isVisible());
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-extract-options-embedded"));
            click(dialog, "OKBtn");
        });
        window.ExtractComponent(1);
        // One package file is expected, for the chosen component alone.
        QCOMPARE(written(QStringLiteral(".sis")).size(), 1);
    }

    void otherDriveLetter()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QString before;
        QVERIFY(open(window, kHelloSis, before));
        // The check below covers the title of every file in the list, so the whole list is
        // selected before the drive is changed.
        window.FileList()->selectAll();
        WhenModal(QStringLiteral("DriveLetterF"), [](QWidget *dialog) {
            auto *list = static_cast<TDriveLetterF *>(dialog)->List();
            QCOMPARE(list->currentText(), QStringLiteral("!"));
            QCOMPARE(list->count(), 28);
            // The box offers the letter in upper case, while the file titles checked below show it
            // in lower case.
            list->setCurrentIndex(list->findText(QStringLiteral("Q")));
            SaveScreenshot(dialog, QStringLiteral("packagedialogs-drive-letter"));
            click(dialog, "OkBtn");
        });
        window.ChangeDriveLetterOther();
        for (const QString &title : FileTitles(window))
            QVERIFY2(title.startsWith(QStringLiteral("q:\\")), qPrintable(title));
        QVERIFY(ProjectNotify().Modified());
    }

    // Escape in the platforms dialog makes no package and leaves the open one open.
    void platformsEscapeMakesNoPackage()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kInclinometer)));
        // Kept to show that cancelling leaves the same package open, and not merely some package.
        const QString opened = window.DisplayPath();
        WhenModal(
            QStringLiteral("SuppPlatF"), [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        window.NewEmptyPackage();
        QCOMPARE(window.DisplayPath(), opened);
        window.ClosePackage();
        // A second round with no package open: Escape must not create one here either.
        WhenModal(
            QStringLiteral("SuppPlatF"), [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        window.NewEmptyPackage();
        QVERIFY(!window.Package());
        // Return accepts the dialog as it comes up, so the three target devices checked below are
        // the platforms it has ticked by default.
        WhenModal(
            QStringLiteral("SuppPlatF"), [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        window.NewEmptyPackage();
        QVERIFY(window.Package());
        QCOMPARE(window.Package()->Contents().Controller().Prerequisites.TargetDevices.Count(), 3);
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated .moc file has to be
// included after it. Without it the meta-object code is missing and the program does not link.
CORPUS_TEST_MAIN(TestPackageDialogs)
#include "tst_packagedialogs.moc"
