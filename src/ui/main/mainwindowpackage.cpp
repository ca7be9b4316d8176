// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The package commands of the main window: opening, closing, saving, new packages, extraction.

#include "app/cli/batch.h"
#include "app/document/formatcheck.h"
#include "app/document/projectnotify.h"
#include "app/package/extractoptions.h"
#include "app/settings/folders.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "sis/dataprogress.h"
#include "sis/extract.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"
#include "ui/legacy/legacyview.h"
#include "ui/main/filelistbox.h"
#include "ui/main/filelistmodel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/main/recentfiles.h"
#include "ui/main/statusreport.h"
#include "ui/main/summarypanel.h"
#include "ui/package/extractoptionsdialog.h"
#include "ui/package/platformsdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>

// Opens either package format. Returns true only when the new package is shown; an error gets a
// dialog, while a cancelled opening gets just a line in the report.
bool TMainF::OpenPackage(const QString &path)
{
    // Existence is tested first, so a path that is gone does not lead to a question about saving
    // the open package.
    if (!QFileInfo::exists(path) || !confirmDiscard())
        return false;
    m_summary->CommitEdit();
    if (IsLegacyPackageFile(path))
        return openLegacyPackage(path);
    try {
        TLongWork work(this, m_document.Progress,
            MessageText(216, QStringLiteral("Opening %1")).arg(QDir::toNativeSeparators(path)), true);
        m_document.Open(path);
    } catch (const QuillboxError &error) {
        TDialogs::ShowFileError(this, path, error.message());
        return false;
    } catch (const TWorkCancelled &) {
        m_report->Report(
            MessageText(217, QStringLiteral("Opening %1 cancelled")).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (m_document.IsStub() && Options().AlertOfStubs)
        TDialogs::ShowInfo(
            this, MessageText(2, QStringLiteral("This is a stub sis package which contains no file data")));
    showPackage();
    m_recent->Add(m_document.OpenedPath());
    m_report->Report(MessageText(218, QStringLiteral("Opened %1: %2"))
                         .arg(QDir::toNativeSeparators(m_document.OpenedPath()),
                             FileCountText(m_fileModel->TotalRowCount())),
        QFileInfo(m_document.OpenedPath()).absolutePath());
    return true;
}

// The common last step after a package was opened or built: it moves the views over to the
// document's new package.
void TMainF::showPackage()
{
    // Must come first, because it empties the component box and the extract menu, which
    // fillComponents() is about to fill.
    closeLegacyPackage();
    {
        // Signals are blocked so that dropping the old choice is not taken for a selection by the
        // user.
        const QSignalBlocker block(m_componentBox);
        m_componentBox->setCurrentIndex(-1);
    }
    fillComponents();
    selectComponent(0);
    // A package starts at its first file, whatever the list showed before.
    m_fileList->clearSelection();
    m_fileList->scrollToTop();
    updateTitle();
    updateCommands();
}

// Asks to save a modified package; false when the user cancels or a wanted save failed.
bool TMainF::confirmDiscard()
{
    // A field still being edited is committed first; that edit alone may be what makes the package
    // modified.
    m_summary->CommitEdit();
    if (!m_document.IsOpen() || !ProjectNotify().Modified())
        return true;
    const auto answer = TDialogs::Ask(this, MessageText(1, QStringLiteral("Save changes to sis package?")),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    // Yes goes through the save dialog even when the package has a file, so the user can still
    // back out there; the false that follows keeps the package open.
    if (answer == QMessageBox::Yes)
        return SavePackageAs();
    return true;
}

// Callers that are about to replace the package must stop on false, as the package is then still
// open. With nothing open it returns true.
bool TMainF::ClosePackage()
{
    if (!confirmDiscard())
        return false;
    forgetPackage();
    return true;
}

// The document is about to drop its package: nothing may point into it any longer.
void TMainF::releaseViews()
{
    m_fileModel->Clear();
    m_summary->ShowController(nullptr);
    {
        // Clearing the box would signal a change of component while the package is being dropped.
        const QSignalBlocker block(m_componentBox);
        m_componentBox->clear();
    }
    m_extractMenu->clear();
    m_pkgText->clear();
}

// Closes without a question, for either format; ClosePackage() is the way that asks first. Closing
// the legacy package does nothing when none is open.
void TMainF::forgetPackage()
{
    closeLegacyPackage();
    m_document.Close();
    updateTitle();
    updateCommands();
}

void TMainF::NewEmptyPackage()
{
    // Asked first, so that Escape leaves everything as it was: no new package, the open one open.
    const TPlatformChoice platforms = ChoosePlatforms(this);
    if (!platforms.Accepted || !ClosePackage())
        return;
    runGuarded([this, platforms] {
        m_document.NewEmpty(platforms.Platforms);
        showPackage();
    });
}

// Converts the package to a ROM stub after the checks and questions; false when it must not.
bool TMainF::convertToStub()
{
    if (m_document.IsStub())
        return true;
    const TStubCheck check = m_document.CheckStub();
    if (!check.refusal.isEmpty()) {
        TDialogs::ShowError(this, check.refusal);
        return false;
    }
    QStringList lines = check.warnings;
    // A refusal ends the matter above, but warnings can be overruled: they are joined with this
    // question into one dialog, a blank line between each.
    lines << MessageText(
        163, QStringLiteral("The package will lose all of its file data. Save it as a ROM stub anyway?"));
    if (TDialogs::Ask(this, lines.join(QStringLiteral("\n\n")), QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No, QMessageBox::Warning)
        != QMessageBox::Yes)
        return false;
    // Changes the open package itself, not a copy for the file, so it must stay behind the last
    // question.
    m_document.MakeStub();
    m_fileModel->Reset();
    updateCommands();
    return true;
}

// Returns true without asking when nothing would be lost.
bool TMainF::confirmUnreadLoss(const QList<TUnreadPart> &lost, const QString &question)
{
    if (lost.isEmpty())
        return true;
    if (TDialogs::Ask(this, UnreadLossMessage(lost) + QStringLiteral("\n\n") + question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
        != QMessageBox::Yes)
        return false;
    // Set only after a Yes, so the controller records that the user agreed to lose the unread
    // parts.
    Package()->Contents().Controller().DiscardUnreadable = true;
    return true;
}

// The part that saving under the own name and under a new one share: it asks about unread parts,
// writes and reports. On false the callers must leave the recent files and the title alone.
bool TMainF::writePackage(const QString &target)
{
    if (!confirmUnreadLoss(PartsLostOnSave(Package()->Contents().Controller()),
            MessageText(219, QStringLiteral("Save the package anyway?"))))
        return false;
    try {
        // The last argument differs from the one used for opening: a save offers no cancelling,
        // and no TWorkCancelled is caught below.
        TLongWork work(this, &Package()->Contents(),
            MessageText(220, QStringLiteral("Saving %1")).arg(QDir::toNativeSeparators(target)), false);
        m_document.Save(target);
    } catch (const QuillboxError &error) {
        TDialogs::ShowFileError(this, target, error.message());
        return false;
    }
    m_report->Report(MessageText(221, QStringLiteral("Saved %1")).arg(QDir::toNativeSeparators(target)),
        QFileInfo(target).absolutePath());
    return true;
}

// Asks for a name and format, converts to a stub if that filter was picked, then writes. Returns
// true only when the file was written, which confirmDiscard() relies on before a package is
// dropped.
bool TMainF::SavePackageAs()
{
    if (!m_document.IsOpen() || m_document.IsReadOnly())
        return false;
    m_summary->CommitEdit();
    const bool stub = m_document.IsStub();
    const QString stubFilter = FileFilter(217, QStringLiteral("ROM Stub Package"), QStringLiteral("*.sis"));
    const QString filters = stub ? stubFilter
                                 : FileFilter(218, QStringLiteral("SIS Package"), QStringLiteral("*.sis"))
            + QStringLiteral(";;") + FileFilter(219, QStringLiteral("SISX package"), QStringLiteral("*.sisx"))
            + QStringLiteral(";;") + stubFilter;
    // An index into the filters in the order built above: 0 for SIS, 1 for SISX, 2 for the ROM
    // stub. The suffix list and the test for 2 below depend on that order. A package named
    // demo.SISX starts with 1.
    int filter
        = QFileInfo(DisplayPath()).suffix().compare(QLatin1String("sisx"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    // A name without ".sis" or ".sisx" gets the suffix of the filter before the dialog checks it.
    const QStringList packageSuffixes = { QStringLiteral("sis"), QStringLiteral("sisx") };
    const TDialogs::TSaveSuffix sis { packageSuffixes, QStringLiteral("sis") };
    const QList<TDialogs::TSaveSuffix> suffixes = stub
        ? QList { sis }
        : QList { sis, TDialogs::TSaveSuffix { packageSuffixes, QStringLiteral("sisx") }, sis };
    const QString target
        = TDialogs::SaveFileName(this, m_document.ProposedSavePath(), filters, &filter, suffixes);
    if (target.isEmpty())
        return false;
    // The dialog has written the chosen filter back into the variable. Conversion waits until a
    // name is known, so cancelling the dialog costs no file data.
    if (!stub && filter == 2 && !convertToStub())
        return false;
    if (!writePackage(target))
        return false;
    m_recent->Add(DisplayPath());
    updateTitle();
    return true;
}

bool TMainF::SavePackage()
{
    if (!m_document.IsOpen() || m_document.IsReadOnly())
        return false;
    m_summary->CommitEdit();
    const QString own = m_document.OwnFile();
    // A package without a file of its own needs a name first; SavePackageAs() then also updates
    // the recent files and the title.
    if (own.isEmpty())
        return SavePackageAs();
    if (!writePackage(own))
        return false;
    m_recent->Add(DisplayPath());
    updateTitle();
    return true;
}

void TMainF::ExtractAllFiles()
{
    ExtractComponent(-1);
}

void TMainF::ExtractAllTo()
{
    if (!m_document.IsOpen() || HasNoFileData(*Package()))
        return ExtractAllFiles(); // says why nothing can be extracted
    const QString key = QStringLiteral("ExtractTo");
    // The folder remembered from the last time wins while it still exists; next comes the
    // unpacking folder of the settings, and the document's last folder when that is empty.
    QString start = RememberedFolder(AppFolders().SettingsFile, key);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = Options().UnpackedPath.isEmpty() ? m_document.LastFolder() : Options().UnpackedPath;
    const QString folder = TDialogs::FolderName(this, start);
    if (folder.isEmpty())
        return;
    // Remembered only once the user has chosen, so a cancelled dialog keeps the earlier folder.
    RememberFolder(AppFolders().SettingsFile, key, folder);
    extractInto(-1, folder);
}

// index -1: the whole package, as the tool button does.
void TMainF::ExtractComponent(int index)
{
    if (legacyOpen()) {
        m_legacy->ExtractComponent(index);
        return;
    }
    // The empty folder tells extractInto() to go by the settings.
    extractInto(index, QString());
}

// Into the folder given, or where the settings say (the user picks one when they name none).
void TMainF::extractInto(int index, const QString &folder)
{
    if (!m_document.IsOpen())
        return;
    if (HasNoFileData(*Package())) {
        TDialogs::ShowInfo(this,
            MessageText(222, QStringLiteral("This package holds no file data, so nothing can be extracted")));
        return;
    }
    // Only the upper bound is tested, as a negative index stands for the whole package. This must
    // come before Components().at() below.
    if (index >= Components().size()) {
        TDialogs::ShowError(this, MessageText(4, QStringLiteral("Controller Index is out of bounds")));
        return;
    }
    if (!m_document.HasSourceFiles()) {
        TDialogs::ShowError(this,
            MessageText(3,
                QStringLiteral("The package has no working files, so its components "
                               "cannot be extracted. Open the package again and retry")));
        return;
    }
    runGuarded([&] {
        TSISController *controller = index < 0 ? &Package()->Contents().Controller() : Components().at(index);
        // A component can belong to an embedded package, so the folder name and the extraction use
        // the package that holds it, which need not be the open one.
        TSISFile *package = &m_document.PackageOf(*controller);
        const QString name = QFileInfo(DisplayPath()).fileName();
        const QString expanded = ExpandFolderFormat(Options().ExtractionDirFormat, name, *package);
        TSISDataExtractStruct settings;
        settings.dataIndex = controller->AbsoluteDataIndex();
        settings.Subfolders = ProjectNotify().ExtractToSubfolders();
        // A component picked from the drop-down may ask how it is to be extracted.
        if (index >= 0) {
            const bool ngage = dynamic_cast<TNGageFile *>(Package()) != nullptr;
            const TExtractOptionsPlan plan
                = PrepareExtractOptions(settings, *controller, ngage, package != Package());
            // Refusing the options dialog ends the command before a folder is asked for or
            // anything is written.
            if (plan.Ask && !ExtractOptions(settings, plan.Mode, this))
                return;
        }
        // Without a folder format the user picks the folder.
        settings.root = !folder.isEmpty() ? folder
            : expanded.isEmpty()          ? TDialogs::FolderName(this, m_document.LastFolder())
                                          : Options().UnpackedPath;
        // Also the way out when the user cancels the folder dialog above.
        if (settings.root.isEmpty())
            return;
        // The expanded format becomes a subfolder of the root, also when the caller gave the
        // folder: root out and format demo extract into out/demo. An empty format extracts
        // straight into the root.
        settings.path = expanded.isEmpty() ? settings.root : JoinPath({ settings.root, expanded });
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(settings.path));
        // Taken before the extraction starts, because the files are counted by the time they were
        // written.
        const QDateTime start = QDateTime::currentDateTime();
        // Counts when it is called, so each of the three outcomes below reports the files that
        // exist at that point.
        const auto written = [&] { return FileCountText(FilesWrittenSince(settings.path, start)); };
        TLongWork work(this, &package->Contents(),
            MessageText(206, QStringLiteral("Extracting %1 into %2")).arg(name, shown), true);
        try {
            ExtractAll(*package, settings, true);
        } catch (const TWorkCancelled &) {
            m_report->Report(
                MessageText(223, QStringLiteral("Extraction cancelled after %1; they are complete, in %2"))
                    .arg(written(), shown),
                settings.path);
            return;
        } catch (const TExtractionFailed &failure) {
            m_report->Report(MessageText(224, QStringLiteral("Extracted %1 into %2; %3 failed"))
                                 .arg(written(), shown, FileCountText(failure.Failures().size())),
                settings.path);
            // Passed on after the report, so the failure still reaches runGuarded, and the folder
            // is not opened.
            throw;
        }
        m_report->Report(
            MessageText(213, QStringLiteral("Extracted %1 into %2")).arg(written(), shown), settings.path);
        TDialogs::OpenWithDesktop(settings.path);
    });
}

void TMainF::NewFromPkg()
{
    // The script is chosen before the open package is closed, so cancelling the dialog leaves
    // everything as it was.
    const QString script = TDialogs::OpenFileName(this, m_document.LastFolder(), PkgFileFilter());
    if (script.isEmpty() || !ClosePackage())
        return;
    runGuarded([this, &script] {
        const QString shown = QDir::toNativeSeparators(script);
        {
            // The scope ends the long work before the views are filled.
            TLongWork work(this, m_document.Progress,
                MessageText(225, QStringLiteral("Building a package from %1")).arg(shown), true);
            try {
                m_document.NewFromScript(script);
            } catch (const TWorkCancelled &) {
                m_report->Report(
                    MessageText(226, QStringLiteral("Building from %1 cancelled; nothing was kept"))
                        .arg(shown));
                // Leaves only the lambda, but that skips showPackage(); the earlier package was
                // closed above.
                return;
            }
        }
        showPackage();
        m_report->Report(
            MessageText(227, QStringLiteral("Built %1 from %2 (%3); save it to keep it"))
                .arg(QFileInfo(DisplayPath()).fileName(), shown, FileCountText(m_fileModel->TotalRowCount())),
            QFileInfo(script).absolutePath());
    });
}

void TMainF::deleteComponent()
{
    const int index = m_componentBox->currentIndex();
    // An index of 0 or less covers both no selection and the first component, which cannot be
    // deleted.
    if (!SelectedController() || index <= 0 || !ProjectNotify().EditMode() || m_document.IsReadOnly())
        return;
    if (TDialogs::Ask(this,
            MessageText(10, QStringLiteral("Are you sure you want to delete this component?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
        != QMessageBox::Yes)
        return;
    // The list and the summary point into the component, so both are emptied before it is removed,
    // but only after the Yes, so that any other answer leaves them untouched.
    m_fileModel->Clear();
    m_summary->ShowController(nullptr);
    runGuarded([&] {
        TLongWork work(this, &Package()->Contents());
        m_document.RemoveComponent(index);
    });
    // Stands outside the guarded part because the views were emptied before it and have to be
    // filled again.
    fillComponents();
    // Reads the index again, since fillComponents() has rebuilt the box and the old index may no
    // longer exist.
    selectComponent(m_componentBox->currentIndex());
}
