// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The file commands of the main window: the file list's buttons and menu, drag-out, dropped
// files, and the PKG text view.

#include "app/contents/filecontentscopy.h"
#include "app/document/changenames.h"
#include "app/document/projectnotify.h"
#include "app/package/driveletter.h"
#include "app/settings/folders.h"
#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/savefile.h"
#include "base/textcodec.h"
#include "base/texts.h"
#include "pkg/generator.h"
#include "sis/contentstree.h"
#include "sis/editing.h"
#include "sis/extractnames.h"
#include "sis/filestore.h"
#include "sis/sisfile.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/main/filedrag.h"
#include "ui/main/filelistbox.h"
#include "ui/main/filelistmodel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/main/statusreport.h"
#include "ui/main/viewcommands.h"
#include "ui/package/extractoptionsdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace {

// Used by both branches of extractFilesCommand when an extraction ends without an error but has
// written nothing.
QString nothingExtracted()
{
    return MessageText(205, QStringLiteral("Nothing was extracted: the selected entries carry no file data"));
}

// The last component of the target, fit for a host file name.
QString ownFileName(const TSISFileDescription &entry)
{
    // The target is a device path with backslashes, so it is sanitised and made a host path before
    // QFileInfo splits it. A target of !:\sys\bin\demo.exe gives demo.exe.
    const QString name = QFileInfo(HostRelativePath(SanitisePath(entry.Target.Text))).fileName();
    // A target without a last component still needs a name to be written under: the entry with
    // FileIndex 3 becomes file3.
    return name.isEmpty() ? QStringLiteral("file%1").arg(entry.FileIndex) : name;
}

// Where a dropped host file goes on the device: executables to the binaries folder, everything
// else to the package's private folder.
QString targetForDroppedFile(const QString &path, quint32 uid)
{
    const QString name = QFileInfo(path).fileName();
    // Compared with the lower-cased suffix, so the entries here must be in lower case; Demo.EXE
    // then matches exe.
    static const QStringList binaries = { QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("ldd"),
        QStringLiteral("pdd"), QStringLiteral("pyd") };
    if (binaries.contains(QFileInfo(path).suffix().toLower()))
        return QStringLiteral("!:\\sys\\bin\\") + name;
    // %08X pads the UID to eight upper-case hex digits: 0x1234ABC and notes.txt give
    // !:\private\01234ABC\notes.txt. The name is appended after the formatting, so a percent sign
    // in it is not read as a format directive.
    return QString::asprintf("!:\\private\\%08X\\", uid) + name;
}

} // namespace

// Returns pointers to the package's own entries, not copies. They hold only as long as the entries
// do, so nobody may keep them across a deletion or a change of package.
QList<TSISFileDescription *> TMainF::SelectedEntries() const
{
    // A view without a model has no selection model; that counts as nothing selected.
    QModelIndexList rows
        = m_fileList->selectionModel() ? m_fileList->selectionModel()->selectedRows() : QModelIndexList();
    // selectedRows() promises no order, so the rows are sorted to give the entries in the order
    // the list shows them.
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<TSISFileDescription *> entries;
    for (const QModelIndex &index : rows)
        entries.append(m_fileModel->Row(index.row()).entry);
    return entries;
}

// Works on the selection at the time of the call and returns the files written, which can be fewer
// than the selected entries. A cancelled run leaves as TWorkCancelled, which extractFilesCommand
// turns into a report.
QStringList TMainF::ExtractSelectedTo(const QString &folder)
{
    if (!Package())
        return {};
    TLongWork work(this, &Package()->Contents(),
        MessageText(206, QStringLiteral("Extracting %1 into %2"))
            .arg(FileCountText(SelectedEntries().size()), QDir::toNativeSeparators(folder)),
        true);
    return Package()->Contents().ExtractEntries(SelectedEntries(), folder);
}

// One selected entry asks for a file name and may be renamed on the way out; several ask for a
// folder. Either way the reasons for not extracting are checked before the user is asked for a
// place.
void TMainF::extractFilesCommand()
{
    const QList<TSISFileDescription *> entries = SelectedEntries();
    if (!Package())
        return;
    // A command that cannot do anything says why instead of asking for a place first.
    QString nothing;
    // The order matters. A package without data is named as the reason whatever is selected, and
    // the empty selection must be caught before all_of, which is true for an empty list and would
    // report it as entries removed on uninstall.
    if (HasNoFileData(*Package()))
        nothing = MessageText(
            207, QStringLiteral("This package holds no file data, so no file can be extracted"));
    else if (entries.isEmpty())
        nothing = MessageText(208, QStringLiteral("Select the files to extract first"));
    else if (std::all_of(entries.begin(), entries.end(),
                 [](const TSISFileDescription *e) { return e->Operation == FileOperation::Null; }))
        nothing = MessageText(
            209, QStringLiteral("The selected entries are removed on uninstall and have no data to extract"));
    if (!nothing.isEmpty()) {
        TDialogs::ShowInfo(this, nothing);
        return;
    }
    runGuarded([&] {
        if (entries.size() == 1) {
            int filter = 0;
            const QString proposed = m_document.LastFolder() + u'/' + ownFileName(*entries.first());
            const QString path = TDialogs::SaveFileName(this, proposed, AllFilesFilter(), &filter);
            if (path.isEmpty())
                return;
            {
                TLongWork work(this, &Package()->Contents(),
                    MessageText(210, QStringLiteral("Extracting %1")).arg(QDir::toNativeSeparators(path)),
                    false);
                // An entry without data is no error here: ExtractEntry returns false, and the user
                // is told instead of getting a report of success.
                if (!Package()->Contents().ExtractEntry(*entries.first(), path)) {
                    TDialogs::ShowInfo(this, nothingExtracted());
                    return;
                }
            }
            Report()->Report(MessageText(211, QStringLiteral("Extracted %1 as %2"))
                                 .arg(entries.first()->Target.Text, QDir::toNativeSeparators(path)),
                QFileInfo(path).absolutePath());
            return;
        }
        const QString folder = TDialogs::FolderName(this, m_document.LastFolder());
        if (folder.isEmpty())
            return;
        const QString shown = QDir::toNativeSeparators(folder);
        QStringList written;
        try {
            written = ExtractSelectedTo(folder);
        } catch (const TWorkCancelled &) {
            // A cancelled run keeps the files it had finished, so the report names their folder.
            // Unlike a finished run it does not open that folder.
            Report()->Report(
                MessageText(212, QStringLiteral("Extraction cancelled; the complete files are in %1"))
                    .arg(shown),
                folder);
            return;
        }
        if (written.isEmpty()) {
            TDialogs::ShowInfo(this, nothingExtracted());
            return;
        }
        // Counts the files written, not the entries selected: a selection may mix entries that
        // carry data with ones that do not.
        Report()->Report(MessageText(213, QStringLiteral("Extracted %1 into %2"))
                             .arg(FileCountText(written.size()), shown),
            folder);
        TDialogs::OpenWithDesktop(folder);
    });
}

// Shows one entry, either in the program's own contents window or, with bySystem, through the
// desktop's application. The second way works on an extracted copy in the temporary folder, and
// nothing done to that copy is read back here.
void TMainF::viewFileDetails(bool bySystem)
{
    const QList<TSISFileDescription *> entries = SelectedEntries();
    // The size is tested before first() is reached, which must not be called on an empty list.
    if (!Package() || entries.size() != 1 || entries.first()->Operation == FileOperation::Null)
        return;
    if (!bySystem) {
        showFileContents(*entries.first());
        return;
    }
    runGuarded([&] {
        const QString path = WithTrailingSlash(AppFolders().TempFolder) + ownFileName(*entries.first());
        {
            // The scope ends the long work before the other application is started.
            TLongWork work(this, &Package()->Contents());
            Package()->Contents().ExtractEntry(*entries.first(), path);
        }
        OpenBySystem(this, path);
    });
}

// The file's contents window on a temporary copy; what it changed goes back into the entry.
void TMainF::showFileContents(TSISFileDescription &entry)
{
    runGuarded([&] {
        // Declared outside the scope below because the copy must outlive the long work: the window
        // edits its stream, and PutBack() needs it after that.
        std::unique_ptr<TFileContentsCopy> copy;
        {
            TLongWork work(this, &Package()->Contents());
            copy = std::make_unique<TFileContentsCopy>(Package()->Contents(), entry, AppFolders().TempFolder);
        }
        TFileContF window(this);
        // The third argument lets the window edit only in edit mode and when the document is not
        // read-only.
        const bool changed = window.ShowFileContents(copy->Stream(), entry,
            ProjectNotify().EditMode() && !m_document.IsReadOnly(), &Package()->Contents(),
            AppFolders().TempFolder);
        // A skin's pages put its image files back themselves: the package changed even when the
        // skin file did not.
        if (!changed && !window.PackageChanged())
            return;
        // When only the window's PackageChanged() is true, the copy is as it was and there is
        // nothing to put back; the list and the modified mark below are still due.
        if (changed) {
            TLongWork work(this, &Package()->Contents());
            copy->PutBack();
        }
        refreshFileList();
        ProjectNotify().MarkModified(ChangeName("ChangeFileContents", "Edit file contents"));
    });
}

// The menu is built anew for each request, so what is enabled follows the selection, the file data
// and the edit mode of that moment.
void TMainF::fileMenuRequested(const QPoint &at)
{
    if (!Package())
        return;
    // Must come before the calls of SelectedEntries() below, because it can change the selection
    // they read.
    SelectRowForMenu(*m_fileList, at);
    QMenu menu(this);
    const bool data = !HasNoFileData(*Package());
    // Both view commands need file data as well as a single entry, so a package without data
    // disables them even with one row selected.
    const bool one = data && SelectedEntries().size() == 1;
    QAction *details
        = menu.addAction(QStringLiteral("View &details"), this, [this] { viewFileDetails(false); });
    details->setObjectName(QStringLiteral("ViewDetailsMenuItem"));
    details->setEnabled(one);
    QAction *system
        = menu.addAction(QStringLiteral("&Open by system"), this, [this] { viewFileDetails(true); });
    system->setObjectName(QStringLiteral("OpenBySystemMenuItem"));
    system->setEnabled(one);
    const bool edit = ProjectNotify().EditMode() && !m_document.IsReadOnly();
    QAction *editEntry = menu.addAction(QStringLiteral("Edit..."), this, &TMainF::EditFileEntryCommand);
    editEntry->setObjectName(QStringLiteral("EditFileMenuItem"));
    // Counts the selection without asking for file data: the entry itself can be edited in a stub
    // too.
    editEntry->setEnabled(edit && SelectedEntries().size() == 1);
    menu.addSeparator();
    QAction *all = menu.addAction(QStringLiteral("&Select all"), m_fileList, &QAbstractItemView::selectAll);
    all->setObjectName(QStringLiteral("SelectAllMenuItem"));
    all->setShortcut(QKeySequence::SelectAll);
    menu.addSeparator();
    QAction *extract = menu.addAction(QStringLiteral("&Extract..."), this, &TMainF::extractFilesCommand);
    extract->setObjectName(QStringLiteral("ExtractFilesMenuItem"));
    // Stays enabled with nothing selected; extractFilesCommand then tells the user to select files
    // first.
    extract->setEnabled(data);
    QMenu *drives = menu.addMenu(QStringLiteral("Change drive letter to"));
    drives->setObjectName(QStringLiteral("ChangeDriveMenu"));
    drives->setEnabled(edit);
    // The letter is the mnemonic in every language; only the description is translated.
    const QString driveN = CaptionText(223, QStringLiteral("drive %1:"));
    const struct
    {
        char drive;
        QString text;
    } kDrives[] = { { '!', CaptionText(220, QStringLiteral("user defined")) },
        { '$', CaptionText(221, QStringLiteral("system drive")) },
        { 'c', CaptionText(222, QStringLiteral("phone memory")) }, { 'd', driveN.arg(u'D') },
        { 'e', driveN.arg(u'E') }, { 'f', driveN.arg(u'F') },
        { 'z', CaptionText(224, QStringLiteral("ROM")) } };
    for (const auto &d : kDrives) {
        // Captured by value below, because the action runs its lambda after this loop variable is
        // gone.
        const QChar drive = QLatin1Char(d.drive);
        drives->addAction(QStringLiteral("&%1:\\ (%2)").arg(drive, d.text), this,
            [this, drive] { ChangeDriveLetter(drive); });
    }
    drives->addAction(QStringLiteral("&other..."), this, &TMainF::ChangeDriveLetterOther)
        ->setObjectName(QStringLiteral("OtherDriveMenuItem"));
    QAction *remove = menu.addAction(QStringLiteral("&Delete"), this, &TMainF::DeleteSelectedFiles);
    remove->setObjectName(QStringLiteral("DeleteFilesMenuItem"));
    remove->setShortcut(QKeySequence::Delete); // shown only: the list's own Del key runs it
    remove->setEnabled(edit);
    // Called once the menu and its submenu are complete, so that it covers every item added above.
    ApplyToControls(&menu);
    // The position is in the coordinates of the list's viewport, not of the list, so the viewport
    // has to map it.
    menu.exec(m_fileList->viewport()->mapToGlobal(at));
}

// Deletes the selected entries from the package after an optional question, then fills the list
// again and marks the package as modified.
void TMainF::DeleteSelectedFiles()
{
    const QList<TSISFileDescription *> entries = SelectedEntries();
    if (!Package() || entries.isEmpty() || !ProjectNotify().EditMode())
        return;
    // The question appears only when the option is on. Its default is No, and any answer but Yes,
    // closing the dialog included, keeps the files.
    if (Options().ConfirmationOnDelete
        && TDialogs::Ask(this,
               MessageText(8, QStringLiteral("Are you sure you want to delete selected file(s)?")),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return;
    runGuarded([&] {
        // The model's rows point to the entries about to be deleted, so the selection and the rows
        // go first. The list of entries was taken before that and is still good for the loop.
        m_fileList->clearSelection();
        m_fileModel->Clear();
        for (TSISFileDescription *entry : entries)
            Package()->Contents().DeleteFileEntry(*entry);
        refreshFileList();
        ProjectNotify().MarkModified(ChangeName("ChangeDeleteFiles", "Delete files"));
        // The number left is read after refreshFileList() has filled the model again; before that
        // the model is empty.
        m_report->Report(
            QStringLiteral("Deleted %1; %2 left")
                .arg(FileCountText(entries.size()), FileCountText(m_fileModel->TotalRowCount())));
    });
}

void TMainF::ChangeDriveLetter(QChar drive)
{
    // The leading :: calls the free function of the same name, which this method hides. When it
    // returns false, nothing is repainted or marked as modified.
    if (!::ChangeDriveLetter(SelectedEntries(), drive))
        return;
    // The rows still point to the same entries and only their text differs, so a repaint is enough
    // and the selection survives.
    m_fileList->viewport()->update();
    ProjectNotify().MarkModified(ChangeName("ChangeDriveLetter", "Change drive letter"));
}

void TMainF::ChangeDriveLetterOther()
{
    // Created at first use and then kept; the window owns it as its parent.
    if (!m_driveDialog)
        m_driveDialog = new TDriveLetterF(this);
    QString drive;
    // Relies on an accepted dialog having filled the string, since at(0) needs at least one
    // character. Only the first one is used.
    if (m_driveDialog->Execute(drive))
        ChangeDriveLetter(drive.at(0));
}

// Nothing is extracted here. The data object gets a callback that extracts into the temporary
// folder, and it works with the selection at the time it is called.
void TMainF::startDragOut()
{
    if (!Package() || HasNoFileData(*Package()))
        return;
    auto *data = new TFileDropData([this] {
        // A failed drag ends without a message; files that failed are not offered.
        QStringList failures;
        try {
            return Package()->Contents().ExtractEntries(
                SelectedEntries(), AppFolders().TempFolder, &failures);
        } catch (const QuillboxError &) {
            return QStringList();
        }
    });
    // While the drag runs, the window takes no drops, so files dragged out of the list cannot land
    // in it again as new entries. Both settings are restored once RunFileDrag returns.
    m_dragging = true;
    setAcceptDrops(false);
    RunFileDrag(m_fileList, data);
    setAcceptDrops(true);
    m_dragging = false;
}

// Files dropped on the list in edit mode become file entries of the selected component's block.
void TMainF::AddDroppedFiles(const QStringList &paths)
{
    TSISController *controller = SelectedController();
    if (!Package() || !controller || !ProjectNotify().EditMode() || m_document.IsReadOnly()
        || paths.isEmpty())
        return;
    // Everything dropped at once is one step to undo.
    const TPackageDocument::TChangeGroup group(m_document, ChangeName("ChangeAddFiles", "Add files"));
    // Packages are embedded through the embedded package dialog, one by one.
    QStringList files;
    for (const QString &path : paths) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("sis") || suffix == QLatin1String("sisx"))
            EmbedPackageEntryCommand(path);
        else
            files.append(path);
    }
    if (files.isEmpty())
        return;
    runGuarded([&] {
        TSISPackageContents &contents = Package()->Contents();
        TLongWork work(this, &contents);
        // The rows point to entries of the block that is about to grow, so they are dropped first.
        // Each way out below, by success or by error, fills the list again.
        m_fileModel->Clear();
        try {
            // Compressed together, in parallel, and rebuilt once.
            TFileStoreBatch batch(contents);
            // Folders and paths that no longer exist are passed over without a message, since
            // isFile() is false for both.
            for (const QString &path : files)
                if (QFileInfo(path).isFile())
                    batch.Add(controller->InstallBlock, targetForDroppedFile(path, controller->Info.UID()),
                        FileOperation::Install, path);
            // Store can fail with entries already added, so the data is rebuilt on this path too
            // before the error goes on.
            try {
                batch.Store();
            } catch (...) {
                contents.RebuildData();
                throw;
            }
            contents.RebuildData();
        } catch (...) {
            // Entries may have been added before the failure, so the list is shown again and the
            // package counts as modified even though the error is passed on.
            refreshFileList();
            ProjectNotify().MarkModified();
            throw;
        }
        refreshFileList();
        // Needs no name of its own: the change group opened above carries the one for the whole
        // drop.
        ProjectNotify().MarkModified();
    });
}

QString TMainF::PkgText() const
{
    return m_pkgText->toPlainText();
}

// Generates the text again only when it is marked stale or when force is set.
void TMainF::refreshPkgText(bool force)
{
    if (!force && !ProjectNotify().PkgTextStale())
        return;
    TSISController *controller = SelectedController();
    if (!Package() || !controller) {
        // The stale mark is left alone here, so a text marked stale is generated once there is a
        // component to show.
        m_pkgText->clear();
        return;
    }
    TPkgGeneratorSettings settings;
    settings.StubPackage = HasNoFileData(*Package());
    settings.ExtractToSubfolders = ProjectNotify().ExtractToSubfolders();
    QString text = GeneratePkgText(*controller, settings);
    // The editor works with plain line feeds; SavePkgText puts the CR LF ends back.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pkgText->setPlainText(text);
    // Cleared last, so an error while generating leaves the text stale and the next call tries
    // again.
    ProjectNotify().SetPkgTextStale(false);
}

void TMainF::copyPkgText()
{
    CopyToClipboard(*m_pkgText);
}

void TMainF::savePkgTextAs()
{
    TSISController *controller = SelectedController();
    if (!controller)
        return;
    int filter = 0;
    const QString proposed = m_document.LastFolder() + u'/' + CleanFileName(controller->PackageName());
    const QString path = TDialogs::SaveFileName(
        this, proposed, PkgFileFilter(), &filter, { { { QStringLiteral("pkg") }, QStringLiteral("pkg") } });
    if (path.isEmpty())
        return;
    // SavePkgText reports failure by throwing, so it has to run inside runGuarded.
    runGuarded([&] { SavePkgText(path); });
}

// UTF-16LE with a byte-order mark and CR LF line ends, as the program writes its text files.
void TMainF::SavePkgText(const QString &path)
{
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString text = m_pkgText->toPlainText();
    // toPlainText() separates lines with a line feed alone, so no carriage return is doubled.
    text.replace(u'\n', QStringLiteral("\r\n"));
    // QSaveFile writes to a temporary file and replaces the target only on commit. An error before
    // that leaves an existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwError(CannotCreateFileMessage(path, file.errorString()));
    // A failed write is remembered by QSaveFile and makes the commit below fail, so it is reported
    // there.
    file.write(EncodeUtf16Le(text));
    if (!CommitSaveFile(file))
        throwError(kWriteErrorMessage);
}
