// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/legacy/legacyview.h"

#include "app/document/projectnotify.h"
#include "app/legacy/legacyconsole.h"
#include "app/legacy/legacyfilecopy.h"
#include "app/package/extractoptions.h"
#include "app/settings/folders.h"
#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/filenames.h"
#include "base/savefile.h"
#include "base/tables.h"
#include "base/texts.h"
#include "legacy/legacypackage.h"
#include "sis/contents.h"
#include "sis/extract.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/inspect/console.h"
#include "ui/legacy/legacyfilemodel.h"
#include "ui/legacy/legacysummaryview.h"
#include "ui/main/filedrag.h"
#include "ui/main/filefilter.h"
#include "ui/main/filelistbox.h"
#include "ui/main/filelistmodel.h"
#include "ui/main/progress.h"
#include "ui/main/statusreport.h"
#include "ui/main/viewcommands.h"
#include "ui/package/extractoptionsdialog.h"
#include "ui/widgets/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStringEncoder>
#include <QVBoxLayout>

namespace {

// Runs the read-only view of an older-format package: its summary, file list and PKG text pages,
// and the viewing, extracting, dragging out and saving started from them. Open loads the document,
// ShowComponent then fills the pages for one component, and Close empties them. File actions start
// from the current list selection, read through SelectedFiles, and most of them run inside
// runGuarded, which turns errors and cancellation into messages. The file list is cleared before
// the document changes, because its rows can refer to the document's records.
QString filesText(qint64 count)
{
    return FileCountText(count);
}

// Looks at the direct records alone. That is enough, since a deeper component must itself sit
// inside a component found at this level.
bool hasEmbedded(const TLegacyPackage &package)
{
    for (const TLegacyRecord &record : package.records)
        if (!record.components.empty())
            return true;
    return false;
}

} // namespace

TLegacyView::TLegacyView(QWidget *window, TStatusReport *report)
    : QObject(window)
    , m_window(window)
    , m_report(report)
{
    setObjectName(QStringLiteral("LegacyView"));
    m_pages = new QStackedWidget(window);
    m_pages->setObjectName(QStringLiteral("LegacyViewPages"));
    m_summary = new TLegacySummaryView(m_pages);
    m_contents = createContentsPage(m_pages);
    m_pkgText = createPkgPage(m_pages);
    // The pages are added in the order of the view numbers that Page understands: 0 summary, 1
    // files, 2 PKG text. The casts give the braced list a single element type.
    for (QWidget *page : { static_cast<QWidget *>(m_summary), m_contents, static_cast<QWidget *>(m_pkgText) })
        m_pages->addWidget(page);
    // The pages and the status label both start hidden. Open and Close switch the label; neither
    // of them shows the pages.
    m_pages->hide();
    m_status = new QLabel(QStringLiteral("Older SIS format: opened read-only"));
    m_status->setObjectName(QStringLiteral("LegacyStatusLabel"));
    m_status->setToolTip(QStringLiteral("A package of the older SIS format (EPOC to Symbian OS 8.1) can be "
                                        "viewed and extracted; nothing in it can be changed"));
    m_status->hide();
}

TLegacyView::~TLegacyView() = default;

QWidget *TLegacyView::createContentsPage(QWidget *pages)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("LegacyContentsPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *buttons = new QHBoxLayout;
    const auto addButton = [&](const char *name, const QString &text, auto slot) {
        auto *button = new QPushButton(text, page);
        // The names of the Symbian 9 list's buttons, so the UI language captions them alike.
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        // updateButtons addresses the buttons by position, 0 for details and 1 for extraction, so
        // the order of the addButton calls below matters.
        m_buttons << button;
    };
    addButton("ViewDetailsBtn", QStringLiteral("View details"), [this] { ViewDetails(); });
    addButton("ExtractFilesBtn", QStringLiteral("Extract"), [this] { ExtractSelected(); });
    buttons->addStretch();
    layout->addLayout(buttons);

    m_filterBar = new TFileFilterBar(page);
    connect(m_filterBar, &TFileFilterBar::Changed, this, &TLegacyView::applyFileView);
    layout->addWidget(m_filterBar);

    m_fileModel = new TLegacyFileListModel(this);
    m_fileList = new TFileListBox(page);
    m_fileList->setObjectName(QStringLiteral("LegacyFileList"));
    m_fileList->setModel(m_fileModel);
    m_fileList->setItemDelegate(new TFileRowDelegate(m_fileList));
    m_fileList->setResizeMode(QListView::Adjust);
    m_fileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fileList, &QWidget::customContextMenuRequested, this, &TLegacyView::fileMenuRequested);
    connect(m_fileList, &QAbstractItemView::doubleClicked, this, [this] { ViewDetails(); });
    connect(m_fileList, &TFileListBox::DragOutRequested, this, &TLegacyView::startDragOut);
    // This has to come after setModel, which gives the list a new selection model; a connection
    // made earlier would stay with the old one.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &TLegacyView::updateButtons);
    layout->addWidget(m_fileList, 1);

    m_subcomponentsBox = new QCheckBox(QStringLiteral("Show files of subcomponents"), page);
    m_subcomponentsBox->setObjectName(QStringLiteral("ShowSubcomponentsCheck"));
    // Checked before the signal is connected, so building the page does not trigger a refresh.
    m_subcomponentsBox->setChecked(true);
    connect(m_subcomponentsBox, &QCheckBox::toggled, this, [this] { refreshFiles(); });
    layout->addWidget(m_subcomponentsBox);
    return page;
}

QPlainTextEdit *TLegacyView::createPkgPage(QWidget *pages)
{
    auto *text = new QPlainTextEdit(pages);
    text->setObjectName(QStringLiteral("LegacyPkgTextMemo"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text, &QWidget::customContextMenuRequested, this, [this, text](const QPoint &at) {
        QMenu menu(m_window);
        menu.addAction(QStringLiteral("&Copy to clipboard"), this, &TLegacyView::copyPkgText)
            ->setObjectName(QStringLiteral("CopyPkgMenuItem"));
        menu.addAction(QStringLiteral("Save as..."), this, &TLegacyView::savePkgTextAs)
            ->setObjectName(QStringLiteral("SavePkgMenuItem"));
        // Runs after the object names are set, since the UI language finds its captions by them.
        ApplyToControls(&menu);
        // A scroll area reports the position in viewport coordinates, so it is the viewport that
        // maps it to the screen.
        menu.exec(text->viewport()->mapToGlobal(at));
    });
    return text;
}

QWidget *TLegacyView::Page(int view) const
{
    switch (view) {
    case 0:
        return m_summary;
    case 1:
        return m_contents;
    case 2:
        return m_pkgText;
    default:
        return nullptr;
    }
}

void TLegacyView::Open(const QString &path)
{
    // The rows hold pointers to package records, so they go before the document replaces its
    // package.
    m_fileModel->Clear();
    try {
        m_document.Open(path);
    } catch (...) {
        // After a failed load the list is filled from whatever the document now holds, and the
        // counter and buttons follow it. The exception still goes to the caller, and the status
        // label is left as it was.
        refreshFiles();
        throw;
    }
    m_status->show();
}

void TLegacyView::Close()
{
    // As in Open, the rows are dropped while the records they point to still exist.
    m_fileModel->Clear();
    m_summary->Show({}, {});
    m_pkgText->clear();
    m_document.Close();
    m_status->hide();
}

QString TLegacyView::PkgText() const
{
    return m_pkgText->toPlainText();
}

void TLegacyView::ShowComponent(int index)
{
    m_document.SelectComponent(index);
    // The index is read back because the document decides what is really selected. Summary,
    // certificates and PKG text all use this value and so describe the same component.
    const int shown = m_document.SelectedIndex();
    m_summary->Show(m_document.Summary(shown), m_document.Certificates(shown));
    refreshFiles();
    QString text = m_document.PkgText(shown);
    // The editor gets plain line feeds. SavePkgText takes its text from the document again, so
    // this change does not reach a saved file.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pkgText->setPlainText(text);
}

void TLegacyView::refreshFiles()
{
    m_fileModel->SetFiles(m_document.Files(m_document.SelectedIndex(), m_subcomponentsBox->isChecked()));
    m_filterBar->ShowCount(m_fileModel->rowCount(), m_fileModel->TotalRowCount());
    // A model reset clears the selection without emitting selectionChanged, so the buttons must be
    // updated by hand here and in applyFileView.
    updateButtons();
}

void TLegacyView::applyFileView()
{
    // Changes which loaded rows are shown and in what order, without reading the document again.
    // With 3 of 10 files passing the filter, the bar is given 3 and 10.
    m_fileModel->SetView(m_filterBar->Filter(), m_filterBar->Order());
    m_filterBar->ShowCount(m_fileModel->rowCount(), m_fileModel->TotalRowCount());
    updateButtons();
}

// Files without data in the package (null files, a stub's) can be listed, not viewed or extracted.
void TLegacyView::updateButtons()
{
    const QList<TLegacyListedFile> selected = SelectedFiles();
    const bool data = m_document.HasFileData();
    m_buttons.at(0)->setEnabled(data && selected.size() == 1 && selected.first().HasData());
    // Extraction stays enabled with nothing selected; ExtractSelected then tells the user to
    // select files first.
    m_buttons.at(1)->setEnabled(data);
}

QList<TLegacyListedFile> TLegacyView::SelectedFiles() const
{
    // The selection model gives no promise of list order, so the rows are sorted. Selecting row 5
    // and then row 2 returns the files of rows 2 and 5. These are rows of the filtered view, which
    // File translates to entries of the full list.
    QModelIndexList rows = m_fileList->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<TLegacyListedFile> files;
    for (const QModelIndex &index : rows)
        files << m_fileModel->File(index.row());
    return files;
}

// Common wrapper for work started by the user. A QuillboxError becomes an error box and a
// cancellation a status report; any other exception passes through to the caller.
void TLegacyView::runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(m_window, error.message());
    } catch (const TWorkCancelled &) {
        m_report->Report(QStringLiteral("Cancelled"));
    }
}

void TLegacyView::ViewDetails()
{
    const QList<TLegacyListedFile> files = SelectedFiles();
    // The same test enables the button and the menu item, but a double click arrives here without
    // it.
    if (files.size() != 1 || !files.first().HasData())
        return;
    runGuarded([&] {
        // Declared outside the inner block because the window reads from its stream. The window is
        // created later and so is destroyed first, while the copy still exists. The inner block
        // ends the wait cursor before the window opens.
        std::unique_ptr<TLegacyFileCopy> copy;
        {
            TWaitCursor wait;
            copy = std::make_unique<TLegacyFileCopy>(m_document, files.first(), AppFolders().TempFolder);
        }
        TFileContF window(m_window);
        window.ShowReadOnlyFile(copy->Stream(), files.first().row.target, copy->Page());
    });
}

void TLegacyView::OpenBySystem()
{
    const QList<TLegacyListedFile> files = SelectedFiles();
    if (files.size() != 1 || !files.first().HasData())
        return;
    runGuarded([&] {
        // The file is extracted into the temporary folder under its own name and is left there on
        // return, since the program that opens it may still be reading it. Compare ViewDetails,
        // where the copy is an object that lives as long as the window.
        const QString path
            = WithTrailingSlash(AppFolders().TempFolder) + TLegacyDocument::OwnFileName(files.first());
        {
            TWaitCursor wait;
            m_document.ExtractFile(files.first(), path);
        }
        ::OpenBySystem(m_window, path);
    });
}

// Extracts the selection as it is at the time of the call and returns the paths written. Failures
// are collected in a list, and TExtractionFailed is thrown with them once the extraction call has
// returned. A cancellation also leaves as an exception, so a caller gets the list of paths only
// when nothing failed.
QStringList TLegacyView::ExtractSelectedTo(const QString &folder)
{
    const QList<TLegacyListedFile> files = SelectedFiles();
    TLongWork work(m_window, m_progress,
        QStringLiteral("Extracting %1 into %2")
            .arg(filesText(files.size()), QDir::toNativeSeparators(folder)),
        true);
    QStringList failures;
    const QStringList written = m_document.ExtractFiles(files, folder, failures, m_progress);
    if (!failures.isEmpty())
        throw TExtractionFailed(failures);
    return written;
}

void TLegacyView::ExtractSelected()
{
    const QList<TLegacyListedFile> files = SelectedFiles();
    // The tests run from the whole package down to the selected files, and the first that applies
    // gives the message. A mixed selection goes on as long as at least one of its files has data.
    QString nothing;
    if (!m_document.HasFileData())
        nothing = QStringLiteral("This package holds no file data, so no file can be extracted");
    else if (files.isEmpty())
        nothing = QStringLiteral("Select the files to extract first");
    else if (std::none_of(files.begin(), files.end(), [](const TLegacyListedFile &f) { return f.HasData(); }))
        nothing = QStringLiteral("The selected files have no data in the package to extract");
    if (!nothing.isEmpty()) {
        TDialogs::ShowInfo(m_window, nothing);
        return;
    }
    const QString start = QFileInfo(m_document.Path()).absolutePath();
    runGuarded([&] {
        // A single file is saved under a name the user can change. For several files the user
        // picks just a folder.
        if (files.size() == 1) {
            int filter = 0;
            const QString path
                = TDialogs::SaveFileName(m_window, start + u'/' + TLegacyDocument::OwnFileName(files.first()),
                    QStringLiteral("All files (*)"), &filter);
            if (path.isEmpty())
                return;
            {
                TWaitCursor wait;
                m_document.ExtractFile(files.first(), path);
            }
            m_report->Report(QStringLiteral("Extracted %1 as %2")
                                 .arg(files.first().row.target, QDir::toNativeSeparators(path)),
                QFileInfo(path).absolutePath());
            return;
        }
        const QString folder = TDialogs::FolderName(m_window, start);
        if (folder.isEmpty())
            return;
        const QString shown = QDir::toNativeSeparators(folder);
        QStringList written;
        try {
            // Cancellation is caught here, before runGuarded would report a bare "Cancelled", so
            // that the message can name the folder holding the files already complete. Other
            // exceptions skip the report and the opening of the folder.
            written = ExtractSelectedTo(folder);
        } catch (const TWorkCancelled &) {
            m_report->Report(
                QStringLiteral("Extraction cancelled; the complete files are in %1").arg(shown), folder);
            return;
        }
        m_report->Report(
            QStringLiteral("Extracted %1 into %2").arg(filesText(written.size()), shown), folder);
        TDialogs::OpenWithDesktop(folder);
    });
}

// A negative index means the package as a whole: it is treated as component 0, and the user is not
// asked how to extract it. Zero or more is a component picked by the user, for which the options
// dialog may appear.
void TLegacyView::ExtractComponent(int index)
{
    if (!IsOpen())
        return;
    if (!m_document.HasFileData()) {
        TDialogs::ShowInfo(
            m_window, QStringLiteral("This package holds no file data, so nothing can be extracted"));
        return;
    }
    const int chosen = std::max(index, 0);
    if (!m_document.Component(chosen)) {
        TDialogs::ShowError(m_window, MessageText(4, QStringLiteral("Controller Index is out of bounds")));
        return;
    }
    runGuarded([&] {
        TSISDataExtractStruct settings;
        settings.Subfolders = ProjectNotify().ExtractToSubfolders();
        // A component picked from the drop-down may ask how it is to be extracted, as in a
        // Symbian 9 package.
        if (index >= 0) {
            // Picking index 2 offers extraction as a package and preselects it. Picking index 0
            // leaves it off, and the dialog then appears only if the component has embedded ones.
            // With no choice to offer, mode stays 0 and the dialog is skipped.
            settings.AsPackage = chosen > 0;
            int mode = settings.AsPackage ? ExtractChoice::AsPackage : 0;
            if (hasEmbedded(*m_document.Component(chosen)))
                mode |= ExtractChoice::EmbeddedAsPackages;
            if (mode != 0 && !ExtractOptions(settings, mode, m_window))
                return;
        }
        const QString name = QFileInfo(m_document.Path()).fileName();
        // The folder format from the options decides the target. If it expands to "App" and
        // UnpackedPath is "D:/out", the files go to "D:/out/App". If it expands to nothing, the
        // user picks a folder, which is then used as it is.
        const QString expanded = ExpandFolderFormat(
            Options().ExtractionDirFormat, name, LegacyFolderFacts(*m_document.Package()));
        const QString root = expanded.isEmpty()
            ? TDialogs::FolderName(m_window, QFileInfo(m_document.Path()).absolutePath())
            : Options().UnpackedPath;
        // Reached with an empty root when the folder dialog is cancelled, or when a format is in
        // use but UnpackedPath is empty. Nothing has been written at this point.
        if (root.isEmpty())
            return;
        const QString folder = expanded.isEmpty() ? root : JoinPath({ root, expanded });
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
        TLongWork work(m_window, m_progress, QStringLiteral("Extracting %1 into %2").arg(name, shown), true);
        // This branch writes the component as one package and returns, so the subfolder and
        // embedded settings play no part in it. It passes no progress object, and therefore has no
        // cancellation handler of its own.
        if (settings.AsPackage) {
            const QString written = m_document.ExtractComponentAsPackage(chosen, folder);
            m_report->Report(
                QStringLiteral("Extracted %1 as %2").arg(m_document.ComponentName(chosen), written), folder);
            TDialogs::OpenWithDesktop(folder);
            return;
        }
        TLegacyExtractResult result;
        try {
            // The choices made in the dialog, or their defaults, take effect here.
            result = m_document.ExtractComponent(chosen, folder,
                TLegacyExtractOptions { settings.EmbeddedAsPackages, settings.Subfolders, true }, m_progress);
        } catch (const TWorkCancelled &) {
            m_report->Report(
                QStringLiteral("Extraction cancelled; the complete files are in %1").arg(shown), folder);
            return;
        }
        // The report grows with the outcome: 3 files written and 1 skipped gives the count for 3
        // with the folder, then the count for 1 as being without data. Skipped files alone do not
        // make the extraction a failure.
        QString report = QStringLiteral("Extracted %1 into %2").arg(filesText(result.written.size()), shown);
        if (!result.skipped.isEmpty())
            report
                += QStringLiteral("; %1 without data in the package").arg(filesText(result.skipped.size()));
        // Reported before the exception is thrown, so the status keeps the counts and the folder
        // next to the error. The throw also prevents the folder from being opened on the desktop.
        if (!result.Succeeded()) {
            m_report->Report(
                report + QStringLiteral("; %1 failed").arg(filesText(result.failures.size())), folder);
            throw TExtractionFailed(result.failures);
        }
        m_report->Report(report, folder);
        TDialogs::OpenWithDesktop(folder);
    });
}

void TLegacyView::fileMenuRequested(const QPoint &at)
{
    if (!IsOpen())
        return;
    // Must come before SelectedFiles, so that the menu acts on the row under the pointer.
    SelectRowForMenu(*m_fileList, at);
    const QList<TLegacyListedFile> files = SelectedFiles();
    // The same condition that ViewDetails and OpenBySystem test on entry, so an enabled item does
    // not end in a silent return.
    const bool one = files.size() == 1 && files.first().HasData();
    QMenu menu(m_window);
    QAction *details = menu.addAction(QStringLiteral("View &details"), this, &TLegacyView::ViewDetails);
    details->setObjectName(QStringLiteral("ViewDetailsMenuItem"));
    details->setEnabled(one);
    QAction *system = menu.addAction(QStringLiteral("&Open by system"), this, &TLegacyView::OpenBySystem);
    system->setObjectName(QStringLiteral("OpenBySystemMenuItem"));
    system->setEnabled(one);
    menu.addSeparator();
    QAction *all = menu.addAction(QStringLiteral("&Select all"), m_fileList, &QAbstractItemView::selectAll);
    all->setObjectName(QStringLiteral("SelectAllMenuItem"));
    all->setShortcut(QKeySequence::SelectAll);
    menu.addSeparator();
    QAction *extract = menu.addAction(QStringLiteral("&Extract..."), this, &TLegacyView::ExtractSelected);
    extract->setObjectName(QStringLiteral("ExtractFilesMenuItem"));
    // Depends on the package and not on the selection, like the Extract button.
    extract->setEnabled(m_document.HasFileData());
    ApplyToControls(&menu);
    menu.exec(m_fileList->viewport()->mapToGlobal(at));
}

void TLegacyView::startDragOut()
{
    if (!IsOpen() || !m_document.HasFileData() || m_dragging)
        return;
    // The drag data gets a function, not paths. The files are extracted when that function is
    // called, and the selection is read at that moment.
    auto *data = new TFileDropData([this] {
        // A failed drag ends without a message; files that failed are not offered.
        QStringList failures;
        try {
            return m_document.ExtractFiles(SelectedFiles(), AppFolders().TempFolder, failures);
        } catch (const QuillboxError &) {
            return QStringList();
        }
    });
    // Set around the whole drag, so that a further drag request arriving while RunFileDrag is
    // still running is ignored.
    m_dragging = true;
    RunFileDrag(m_fileList, data);
    m_dragging = false;
}

void TLegacyView::copyPkgText()
{
    CopyToClipboard(*m_pkgText);
}

void TLegacyView::savePkgTextAs()
{
    const int index = m_document.SelectedIndex();
    // Without a selected component there is no text to save and no name to propose.
    if (!m_document.Component(index))
        return;
    int filter = 0;
    // Proposes the folder of the opened package and the component's name, passed through
    // CleanFileName because a component name need not be a valid file name.
    const QString proposed
        = QFileInfo(m_document.Path()).absolutePath() + u'/' + CleanFileName(m_document.ComponentName(index));
    const QString path = TDialogs::SaveFileName(m_window, proposed, QStringLiteral("PKG File (*.pkg)"),
        &filter, { { { QStringLiteral("pkg") }, QStringLiteral("pkg") } });
    if (!path.isEmpty())
        runGuarded([&] { SavePkgText(path); });
}

// As the old makesis reads it: plain ASCII (every other character is an <n> escape), CR LF.
void TLegacyView::SavePkgText(const QString &path)
{
    const QString text = m_document.PkgText(m_document.SelectedIndex());
    SaveFile(path, [&](QIODevice &file) {
        // In plain ASCII text each character becomes one byte, so the UTF-8 form equals the ASCII
        // one and the CR LF line ends are kept.
        const QByteArray bytes = text.toUtf8();
        // Catches a short write as well as the -1 that a device returns on error, since neither
        // equals the full size.
        if (file.write(bytes) != bytes.size())
            RaiseWriteFailure(file);
    });
}

void TLegacyView::ConsoleCommand(TConsole &console, QString &name, const QStringList &params)
{
    if (name == QLatin1String("package_struct")) {
        // Package() is dereferenced without a test, so a package must be open when this command
        // arrives.
        console.ShowStructure(LegacyStructureNodes(*m_document.Package()));
        name.clear();
        return;
    }
    // Any other command keeps its name, which tells the console that it was not recognised here.
    if (name != QLatin1String("hash"))
        return;
    // The command learns only whether exactly one file is selected, not which one.
    const TConsoleOutput output
        = LegacyHashCommand(TConsoleCommand { name, params }, SelectedFiles().size() == 1);
    for (const QString &line : output.lines)
        console.AddLine(line);
    // The lines are printed in either case, but the name is cleared only if the command counts as
    // handled.
    if (output.handled)
        name.clear();
}
