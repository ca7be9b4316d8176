// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/mainwindow.h"

#include "app/document/changenames.h"
#include "app/document/projectnotify.h"
#include "app/settings/folders.h"
#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/texts.h"
#include "sign/defaultstore.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/sisfile.h"
#include "ui/inspect/console.h"
#include "ui/legacy/legacyview.h"
#include "ui/main/aboutdialog.h"
#include "ui/main/filefilter.h"
#include "ui/main/filelistbox.h"
#include "ui/main/filelistmodel.h"
#include "ui/main/programicon.h"
#include "ui/main/recentfiles.h"
#include "ui/main/statusreport.h"
#include "ui/main/summarypanel.h"
#include "ui/sign/signdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"
#include "ui/widgets/readablestyle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives the top-level widgets, hidden ones included, as the QObject list that ApplyLanguage()
// hands to SelectUILanguage(). Qt does not convert a list of QWidget pointers into a list of
// QObject pointers, so they are copied one by one.
QList<QObject *> topLevelWindows()
{
    QList<QObject *> roots;
    for (QWidget *widget : QApplication::topLevelWidgets())
        roots.append(widget);
    return roots;
}

// The fallback is used only when the desktop's icon theme has no icon of that name, so the style's
// own picture appears on systems without a theme.
QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QAction *namedAction(QObject *parent, const char *name, const QString &text)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The display path, shortened with an ellipsis to the width it has.
class TPathLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // m_path keeps the whole path, because text() holds only the shortened form and a label that
    // grows must be able to show more again.
    void SetPath(const QString &path)
    {
        m_path = path;
        setToolTip(path);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        // Cuts from the middle, so the start of the path and the file name at its end both stay
        // readable. Before the label has been laid out its width can be close to zero; the floor
        // then applies, and a width of 8 is treated as 20.
        setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, std::max(20, contentsRect().width())));
    }
    QString m_path;
};

} // namespace

void ShowError(QWidget *parent, const QString &message)
{
    TDialogs::ShowError(parent, message);
}

// The steps build on each other: the menus use the actions, the tool bar uses the actions and
// m_newMenu, and the legacy view takes m_report. Signals are connected once the views exist,
// because their handlers touch m_summary, m_views and the file list. updateCommands() and
// updateTitle() come after that, as they set controls made in the earlier steps.
TMainF::TMainF(QWidget *parent)
    : QMainWindow(parent)
    , m_recent(std::make_unique<TMRUManager>())
{
    setObjectName(QStringLiteral("MainF"));
    setWindowTitle(QStringLiteral("Quillbox"));
    // Every window of the program shows it, dialogs included.
    QApplication::setWindowIcon(ProgramIcon());
    // Check boxes and radio buttons that stay visible in a dark palette, in every window.
    UseReadableStyle();
    // Desktops that take the icon from the desktop entry find it by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillbox"));
    setAcceptDrops(true);
    // Loaded before the menus are made, as createMenus() fills the Recent menu from it.
    m_recent->Load(AppFolders().SettingsFile);
    // Set before ExtractToSubfoldersChanged is connected below, so this first value does not call
    // pkgTextChanged() while there are no views yet.
    ProjectNotify().SetExtractToSubfolders(Options().ExtractComponentsToSubdirs);
    createActions();
    createMenus();
    createToolBar();

    m_report = new TStatusReport(this);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createTitleBar());
    m_views = new QStackedWidget(central);
    m_views->setObjectName(QStringLiteral("ViewPages"));
    m_summary = new TSummaryPanel(m_views);
    // The order of these three calls fixes the page numbers that ShowView() takes: summary 0,
    // contents 1, script 2. The view actions in createActions() use the same numbers, so a new
    // page or another order has to be changed in both places.
    m_views->addWidget(m_summary);
    m_views->addWidget(createContentsView());
    m_views->addWidget(createPkgView());
    layout->addWidget(m_views, 1);
    // After the window's own views, so that looking a control up by its name finds theirs.
    m_legacy = new TLegacyView(this, m_report);
    // Shares the space under the title bar with m_views; ShowView() makes one of the two visible
    // and hides the other.
    layout->addWidget(m_legacy->Pages(), 1);
    // The resizable scroll area does not make its widget smaller than this, so a small window
    // scrolls its contents instead of squeezing them.
    central->setMinimumSize(kMinimumContentSize);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ContentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);
    statusBar()->addWidget(m_report, 1);
    statusBar()->addPermanentWidget(m_legacy->StatusLine());

    connect(&m_document, &TPackageDocument::AboutToRelease, this, &TMainF::releaseViews);
    connect(&ProjectNotify(), &TProjectNotify::ModifiedChanged, this, &TMainF::onModified);
    connect(&ProjectNotify(), &TProjectNotify::EditModeChanged, this, &TMainF::onEditMode);
    connect(
        &ProjectNotify(), &TProjectNotify::ExtractToSubfoldersChanged, this, [this] { pkgTextChanged(); });
    connect(m_summary, &TSummaryPanel::Changed, this,
        [](const QString &field) { ProjectNotify().MarkModified(ChangeNameOfCaption(field)); });
    connect(m_summary, &TSummaryPanel::DialogRequested, this, &TMainF::EditField);
    ProjectNotify().SetModified(false);
    ProjectNotify().SetEditMode(false);
    updateCommands();
    updateTitle();
    resize(860, 620);
}

TMainF::~TMainF()
{
    // The merged list may differ from the menu's, which is going anyway.
    m_recent->OnChange = nullptr;
    m_recent->Save(AppFolders().SettingsFile);
    // Both hold pointers into the package. They are child objects, which Qt deletes in the base
    // class destructor, after this class's own members are gone, so they let go of the package
    // here.
    m_fileModel->Clear();
    m_summary->ShowController(nullptr);
}

void TMainF::createActions()
{
    m_newEmptyAction = namedAction(this, "NewEmptyPkgMenuItem", QStringLiteral("&Empty package"));
    m_newEmptyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_newEmptyAction->setIcon(themeIcon("document-new", QStyle::SP_FileIcon));
    connect(m_newEmptyAction, &QAction::triggered, this, &TMainF::NewEmptyPackage);
    // Its caption comes from the UI language only.
    m_newFromPkgAction = namedAction(this, "NewPkgFromPkgMenuItem", QStringLiteral("From &PKG script..."));
    connect(m_newFromPkgAction, &QAction::triggered, this, &TMainF::NewFromPkg);

    m_openAction = namedAction(this, "OpenMenuItem", QStringLiteral("&Open file..."));
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_openAction->setIcon(themeIcon("document-open", QStyle::SP_DialogOpenButton));
    connect(m_openAction, &QAction::triggered, this, [this] {
        const QString path = TDialogs::OpenFileName(this, m_document.LastFolder(), OpenPackageFilter());
        if (!path.isEmpty())
            OpenPackage(path);
    });

    m_saveOwnAction = namedAction(this, "SaveMenuItem", QStringLiteral("&Save"));
    m_saveOwnAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_saveOwnAction->setIcon(themeIcon("document-save", QStyle::SP_DialogSaveButton));
    connect(m_saveOwnAction, &QAction::triggered, this, &TMainF::SavePackage);
    m_saveAction = namedAction(this, "SaveAsMenuItem", QStringLiteral("Save &as..."));
    m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_saveAction->setIcon(themeIcon("document-save-as", QStyle::SP_DialogSaveButton));
    connect(m_saveAction, &QAction::triggered, this, &TMainF::SavePackageAs);

    m_closeAction = namedAction(this, "CloseMenuItem", QStringLiteral("&Close"));
    m_closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_closeAction, &QAction::triggered, this, &TMainF::ClosePackage);

    m_editAction = namedAction(this, "EditPkgMenuItem", QStringLiteral("&Edit package"));
    connect(m_editAction, &QAction::triggered, this, &TMainF::EditPackage);
    m_signAction = namedAction(this, "SignPkgMenuItem", QStringLiteral("Sign package"));
    m_signAction->setIcon(QIcon::fromTheme(QStringLiteral("document-edit-sign"),
        QIcon::fromTheme(
            QStringLiteral("security-high"), themeIcon("emblem-default", QStyle::SP_DialogApplyButton))));
    connect(m_signAction, &QAction::triggered, this, &TMainF::SignPackage);
    m_deleteSignaturesAction
        = namedAction(this, "DeleteSignaturesMenuItem", QStringLiteral("&Delete signatures"));
    connect(m_deleteSignaturesAction, &QAction::triggered, this, &TMainF::DeleteSignatures);

    m_extractAllAction = namedAction(this, "ExtractAllBtn", QStringLiteral("Extract all"));
    // The names are tried from the outside in: archive-extract, folder-download, go-down, and last
    // the style's down arrow when the theme has none of them.
    m_extractAllAction->setIcon(QIcon::fromTheme(QStringLiteral("archive-extract"),
        QIcon::fromTheme(QStringLiteral("folder-download"), themeIcon("go-down", QStyle::SP_ArrowDown))));
    m_extractAllAction->setToolTip(QStringLiteral("Extract all files of the package"));
    connect(m_extractAllAction, &QAction::triggered, this, &TMainF::ExtractAllFiles);
    m_extractToAction = namedAction(this, "ExtractToBtn", QStringLiteral("Extract &to..."));
    m_extractToAction->setIcon(
        QIcon::fromTheme(QStringLiteral("document-save-as"), m_extractAllAction->icon()));
    m_extractToAction->setToolTip(
        QStringLiteral("Extract all files of the package into a folder you choose"));
    connect(m_extractToAction, &QAction::triggered, this, &TMainF::ExtractAllTo);

    QAction *console = namedAction(this, "ConsoleAction", QStringLiteral("Console"));
    console->setShortcut(QKeySequence(Qt::Key_QuoteLeft)); // the key left of 1
    console->setShortcutContext(Qt::WindowShortcut);
    connect(console, &QAction::triggered, this, &TMainF::openConsole);
    // The console is in no menu, and a Qt shortcut works only for an action that has been added to
    // a widget, so the window itself takes it.
    addAction(console);

    m_viewGroup = new QActionGroup(this);
    const char *names[] = { "InfoViewBtn", "ContentsViewBtn", "PkgTextViewBtn" };
    const QString texts[]
        = { QStringLiteral("Information"), QStringLiteral("Contents"), QStringLiteral("Package text") };
    const QStyle::StandardPixmap icons[]
        = { QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogListView, QStyle::SP_FileDialogContentsView };
    const char *themes[] = { "dialog-information", "view-list-details", "text-x-script" };
    for (int i = 0; i < 3; ++i) {
        m_viewActions[i] = namedAction(this, names[i], texts[i]);
        m_viewActions[i]->setCheckable(true);
        m_viewActions[i]->setIcon(themeIcon(themes[i], icons[i]));
        m_viewGroup->addAction(m_viewActions[i]);
        // i is captured by value and is the page number in m_views. The slot listens to triggered,
        // not toggled, so a setChecked() from code, here below or in ShowView(), does not call
        // ShowView() again.
        connect(m_viewActions[i], &QAction::triggered, this, [this, i] { ShowView(i); });
    }
    m_viewActions[0]->setChecked(true);
}

void TMainF::createMenus()
{
    m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
    m_newMenu = m_fileMenu->addMenu(QStringLiteral("&New package"));
    m_newMenu->setObjectName(QStringLiteral("NewPkgMenu"));
    m_newMenu->addAction(m_newEmptyAction);
    m_newMenu->addAction(m_newFromPkgAction);
    QAction *fromFolder
        = namedAction(this, "NewPkgFromFolderMenuItem", QStringLiteral("&Create from Folder..."));
    connect(fromFolder, &QAction::triggered, this, &TMainF::NewFromFolder);
    m_newMenu->addAction(fromFolder);
    QAction *theme = namedAction(this, "NewS60ThemePkgMenuItem", QStringLiteral("&S60 theme package..."));
    connect(theme, &QAction::triggered, this, &TMainF::NewThemePackage);
    m_newMenu->addAction(theme);
    m_fileMenu->addAction(m_openAction);
    m_recentMenu = m_fileMenu->addMenu(QStringLiteral("&Recent"));
    m_recentMenu->setObjectName(QStringLiteral("RecentMenu"));
    // Filled on every change: a disabled menu never gets to show, so filling it then would keep
    // it disabled for good.
    m_recent->OnChange = [this] { fillRecentMenu(); };
    // The recent files were loaded before OnChange was set, so the first filling has to be asked
    // for.
    fillRecentMenu();
    m_fileMenu->addAction(m_saveOwnAction);
    m_fileMenu->addAction(m_saveAction);
    m_fileMenu->addAction(m_closeAction);
    m_fileMenu->addSeparator();
    QAction *exit = m_fileMenu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("ExitMenuItem"));
    exit->setShortcut(QKeySequence::Quit);

    createEditMenu();
    m_toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    m_toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    m_toolsMenu->addAction(m_editAction);
    m_toolsMenu->addAction(m_signAction);
    m_toolsMenu->addAction(m_deleteSignaturesAction);
    m_toolsMenu->addSeparator();
    m_toolsMenu->addAction(m_extractAllAction);
    m_toolsMenu->addAction(m_extractToAction);

    QMenu *options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("OptionsMenu"));
    m_languageMenu = options->addMenu(QStringLiteral("&Language"));
    m_languageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    FillLanguageMenu();

    createHelpMenu();
}

void TMainF::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setIconSize(QSize(32, 32));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A widget put in with addWidget() does not follow the bar's icon size and button style, so
    // this button and the extract button set both themselves.
    auto *newButton = new QToolButton(bar);
    newButton->setObjectName(QStringLiteral("NewBtn"));
    newButton->setPopupMode(QToolButton::MenuButtonPopup);
    newButton->setMenu(m_newMenu);
    newButton->setDefaultAction(m_newEmptyAction);
    newButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    newButton->setIconSize(QSize(32, 32));
    // Has to follow setDefaultAction(), which copies the action's own caption onto the button.
    newButton->setText(QStringLiteral("New"));
    bar->addWidget(newButton);
    bar->addAction(m_openAction);
    bar->addAction(m_saveAction);
    m_extractMenu = new QMenu(this);
    m_extractMenu->setObjectName(QStringLiteral("ExtractComponentMenu"));
    m_extractButton = new QToolButton(bar);
    m_extractButton->setObjectName(QStringLiteral("ExtractAllToolBtn"));
    m_extractButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_extractButton->setMenu(m_extractMenu);
    m_extractButton->setDefaultAction(m_extractAllAction);
    m_extractButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_extractButton->setIconSize(QSize(32, 32));
    bar->addWidget(m_extractButton);
    bar->addAction(m_extractToAction);
    bar->addAction(m_signAction);
    bar->addSeparator();
    for (QAction *action : m_viewActions)
        bar->addAction(action);
}

QWidget *TMainF::createTitleBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("TitlePanel"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Sunken);
    bar->setFixedHeight(26);
    // Without this the frame would not paint the Window colour of its palette, and the blue would
    // not show.
    bar->setAutoFillBackground(true);
    QPalette blue = bar->palette();
    blue.setColor(QPalette::Window, QColor::fromRgb(kTitleBlue));
    blue.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(blue);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 1, 2, 1);
    m_titleLabel = new TPathLabel(bar);
    m_titleLabel->setObjectName(QStringLiteral("TitleText"));
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    bold.setPointSize(9);
    m_titleLabel->setFont(bold);
    m_titleLabel->setMinimumWidth(50);
    // Ignored keeps a long path from widening the window: the label takes the width the layout
    // leaves it, down to the 50 pixels above, and TPathLabel shortens the text to fit.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_componentBox = new QComboBox(bar);
    m_componentBox->setObjectName(QStringLiteral("ComponentBox"));
    m_componentBox->setAccessibleName(QStringLiteral("Component"));
    // Its caption for screen readers, which on Linux name a drop-down list by its label.
    auto *componentCaption = new QLabel(QStringLiteral("Component:"), bar);
    componentCaption->setObjectName(QStringLiteral("ComponentBoxL"));
    componentCaption->setBuddy(m_componentBox);
    componentCaption->hide();
    m_componentBox->setFixedWidth(210);
    QFont small = m_componentBox->font();
    small.setPointSize(8);
    m_componentBox->setFont(small);
    // Child widgets inherit the bar's blue and white palette, so the box and the Delete button are
    // given the application's normal one back.
    m_componentBox->setPalette(QApplication::palette());
    connect(m_componentBox, &QComboBox::currentIndexChanged, this, &TMainF::selectComponent);
    m_deleteComponentButton = new QPushButton(QStringLiteral("Delete"), bar);
    m_deleteComponentButton->setObjectName(QStringLiteral("DeleteComponentBtn"));
    m_deleteComponentButton->setFixedWidth(60);
    m_deleteComponentButton->setPalette(QApplication::palette());
    m_deleteComponentButton->hide();
    connect(m_deleteComponentButton, &QPushButton::clicked, this, &TMainF::deleteComponent);
    layout->addWidget(m_titleLabel, 1);
    layout->addWidget(m_componentBox);
    layout->addWidget(m_deleteComponentButton);
    return bar;
}

QWidget *TMainF::createContentsView()
{
    auto *page = new QWidget(m_views);
    page->setObjectName(QStringLiteral("ContentsPage"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *buttons = new QHBoxLayout;
    // Makes a button, puts it in the row and appends it to m_fileButtons, the list
    // updateCommands() walks to show and enable these buttons. A button made another way would
    // miss those updates. The button is returned for callers that keep it in a member.
    auto addButton = [&](const char *name, const QString &text, auto slot) {
        auto *button = new QPushButton(text, page);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        m_fileButtons.append(button);
        return button;
    };
    addButton("ViewDetailsBtn", QStringLiteral("View details"), [this] { viewFileDetails(false); });
    addButton("ExtractFilesBtn", QStringLiteral("Extract"), [this] { extractFilesCommand(); });
    m_deleteFilesButton
        = addButton("DeleteFilesBtn", QStringLiteral("Delete"), [this] { DeleteSelectedFiles(); });
    m_editFileButton
        = addButton("EditFileBtn", QStringLiteral("Edit..."), [this] { EditFileEntryCommand(); });
    // The slot is empty because a press opens the menu set on the button below.
    m_addEntryButton = addButton("AddEntryBtn", QStringLiteral("Add entry"), [] {});
    auto *addMenu = new QMenu(m_addEntryButton);
    addMenu->addAction(QStringLiteral("Add &file entry"), this, &TMainF::AddFileEntryCommand)
        ->setObjectName(QStringLiteral("AddFileEntryMenuItem"));
    m_embedAction
        = addMenu->addAction(QStringLiteral("&Embed package "), this, [this] { EmbedPackageEntryCommand(); });
    m_embedAction->setObjectName(QStringLiteral("EmbedPackageMenuItem"));
    m_addEntryButton->setMenu(addMenu);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_filterBar = new TFileFilterBar(page);
    connect(m_filterBar, &TFileFilterBar::Changed, this, &TMainF::applyFileView);
    layout->addWidget(m_filterBar);

    m_fileModel = new TFileListModel(this);
    m_fileList = new TFileListBox(page);
    m_fileList->setObjectName(QStringLiteral("FileList"));
    m_fileList->setAccessibleName(QStringLiteral("Files"));
    m_fileList->setModel(m_fileModel);
    m_fileList->setItemDelegate(new TFileRowDelegate(m_fileList));
    m_fileList->setResizeMode(QListView::Adjust);
    // The list lays out 500 rows at a time and lets the event loop run in between, so 2,000 files
    // take four batches and the window keeps responding meanwhile.
    m_fileList->setLayoutMode(QListView::Batched);
    m_fileList->setBatchSize(500);
    m_fileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fileList, &QWidget::customContextMenuRequested, this, &TMainF::fileMenuRequested);
    auto *deleteKey = new QAction(m_fileList);
    deleteKey->setObjectName(QStringLiteral("DeleteFilesKey"));
    deleteKey->setShortcut(QKeySequence::Delete);
    // The key works only while the list has the focus; a shortcut for the whole window would take
    // Delete away from its text fields.
    deleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QAction::triggered, this, &TMainF::DeleteSelectedFiles);
    m_fileList->addAction(deleteKey);
    connect(m_fileList, &QAbstractItemView::doubleClicked, this, [this] { viewFileDetails(false); });
    connect(m_fileList, &TFileListBox::FilesDropped, this, &TMainF::AddDroppedFiles);
    connect(m_fileList, &TFileListBox::DragOutRequested, this, &TMainF::startDragOut);
    layout->addWidget(m_fileList, 1);

    m_subcomponentsBox = new QCheckBox(QStringLiteral("Show files of subcomponents"), page);
    m_subcomponentsBox->setObjectName(QStringLiteral("ShowSubcomponentsCheck"));
    // Checked before toggled is connected, so building the page does not refresh the list. The
    // value matches the one m_withSubcomponents starts with in the model.
    m_subcomponentsBox->setChecked(true);
    connect(m_subcomponentsBox, &QCheckBox::toggled, this, [this] { refreshFileList(); });
    layout->addWidget(m_subcomponentsBox);
    return page;
}

QWidget *TMainF::createPkgView()
{
    m_pkgText = new QPlainTextEdit(m_views);
    m_pkgText->setObjectName(QStringLiteral("PkgTextMemo"));
    m_pkgText->setAccessibleName(QStringLiteral("PKG script"));
    m_pkgText->setReadOnly(true);
    m_pkgText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pkgText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pkgText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pkgText, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Made anew for each request. It can live on the stack because exec() returns only after
        // the menu has closed, and ApplyToControls() has to run each time because the captions
        // start from the texts written here.
        QMenu menu(this);
        QAction *copy = menu.addAction(QStringLiteral("&Copy to clipboard"), this, &TMainF::copyPkgText);
        copy->setObjectName(QStringLiteral("CopyPkgMenuItem"));
        QAction *save = menu.addAction(QStringLiteral("Save as..."), this, &TMainF::savePkgTextAs);
        save->setObjectName(QStringLiteral("SavePkgMenuItem"));
        ApplyToControls(&menu);
        // For a scroll area the requested point is relative to the viewport, not to the widget's
        // outer frame.
        menu.exec(m_pkgText->viewport()->mapToGlobal(at));
    });
    return m_pkgText;
}

void TMainF::FillLanguageMenu()
{
    m_languageMenu->clear();
    for (QAction *action : m_languageGroup->actions())
        m_languageGroup->removeAction(action);
    for (const auto &language : LanguageCollection().Items()) {
        QAction *action = m_languageMenu->addAction(language->MenuCaption());
        action->setCheckable(true);
        action->setData(language->Id);
        m_languageGroup->addAction(action);
        const quint16 id = language->Id;
        connect(action, &QAction::triggered, this, [this, id] { chooseLanguage(id); });
    }
    m_languageMenu->setEnabled(!m_languageMenu->isEmpty());
    checkCurrentLanguage();
}

// Also takes back a click: choosing an item checks it at once, so when the language could not be
// applied this moves the mark back to the one in use.
void TMainF::checkCurrentLanguage()
{
    for (QAction *action : m_languageGroup->actions())
        action->setChecked(action->data().toUInt() == CurrentLanguageId());
}

void TMainF::chooseLanguage(quint16 id)
{
    const TUILanguage *language = LanguageCollection().FindLanguage(id);
    if (!language || !QFileInfo::exists(language->Path))
        TDialogs::ShowError(this, MessageText(110, QStringLiteral("Language file was not found")));
    else
        ApplyLanguage(id);
    // The menu is not rebuilt here: the chosen item is still delivering its signal.
    checkCurrentLanguage();
    // Texts put together at run time are made again here, after the language has changed: the
    // summary, the file rows, the component names and the title. After a failed choice this only
    // redraws what was there.
    m_summary->ShowController(SelectedController());
    m_fileModel->Reset();
    fillComponents();
    updateTitle();
    updateUndoActions();
}

void TMainF::ApplyLanguage(quint16 id)
{
    TUILanguage *language = LanguageOrFallback(id);
    if (!language)
        return;
    try {
        SelectUILanguage(*language, topLevelWindows());
        // Reached only when SelectUILanguage() did not throw, so a language that fails to load is
        // not stored as the chosen one. The id stored is that of the language found, which can
        // differ from the argument when LanguageOrFallback() fell back.
        Options().UILanguageID = language->Id;
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(QApplication::activeWindow(), error.message());
    }
}

void TMainF::updateTitle()
{
    const QString path = DisplayPath();
    // createTitleBar() makes m_titleLabel a TPathLabel. The cast is not checked, so a label of
    // another type there would break this call.
    static_cast<TPathLabel *>(m_titleLabel)->SetPath(path);
    QString title = QStringLiteral("Quillbox");
    // With no path the title stays the plain program name. An open package /tmp/game.sis with
    // unsaved changes gives "game.sis * - Quillbox", and without changes "game.sis - Quillbox".
    if (!path.isEmpty())
        title = QFileInfo(path).fileName() + (ProjectNotify().Modified() ? QStringLiteral(" *") : QString())
            + QStringLiteral(" - Quillbox");
    setWindowTitle(title);
}

// Works out the state of the commands anew from the document, the edit mode and the selected
// component, and keeps nothing between calls, so it can be called as often as needed. Call it
// after a change to one of these. An open stub that is not read-only, for example, can be signed
// and edited, but its extract commands are disabled.
void TMainF::updateCommands()
{
    if (legacyOpen()) {
        updateLegacyCommands();
        return;
    }
    const bool open = m_document.IsOpen();
    const bool ngage = m_document.IsReadOnly();
    const bool stub = m_document.IsStub();
    m_saveAction->setVisible(open && !ngage);
    m_saveOwnAction->setVisible(open && !ngage);
    m_closeAction->setVisible(open);
    m_editAction->setEnabled(open && !ngage);
    m_deleteSignaturesAction->setEnabled(open && !ngage);
    m_signAction->setEnabled(open && !ngage);
    m_extractAllAction->setEnabled(open && !stub);
    m_extractToAction->setEnabled(open && !stub);
    m_extractButton->setEnabled(open && !stub);
    const bool edit = ProjectNotify().EditMode();
    // The files of a package without file data can be listed but not extracted or viewed.
    const bool noData = open && HasNoFileData(*Package());
    for (QPushButton *button : m_fileButtons) {
        button->setVisible(open);
        // Deleting or editing an entry does not need the contents of its file, so these two
        // buttons stay enabled when there is no data.
        button->setEnabled(button == m_deleteFilesButton || button == m_editFileButton || !noData);
    }
    // Narrows what the loop above did, so it has to come second: that loop shows the whole row for
    // an open package, and this one hides the three editing buttons again outside edit mode.
    for (QPushButton *button : { m_deleteFilesButton, m_editFileButton, m_addEntryButton })
        button->setVisible(open && edit && !ngage);
    // A stub takes file entries (without data), but no embedded packages.
    m_addEntryButton->setEnabled(open);
    m_embedAction->setEnabled(open && !stub);
    m_fileList->SetAcceptFiles(open && edit && !ngage);
    m_deleteComponentButton->setVisible(open && edit);
    // The component at index 0 cannot be deleted here, and an empty box has index -1, so the
    // button works from index 1 up.
    m_deleteComponentButton->setEnabled(m_componentBox->currentIndex() > 0);
    updateUndoActions();
}

// Rebuilds the component box and the extract menu from the document and keeps the selection by its
// position. The box's signals are blocked, so selectComponent() does not run; a caller that
// changed which component is shown has to refresh the summary, the file list and the script
// itself.
void TMainF::fillComponents()
{
    if (legacyOpen()) {
        fillLegacyComponents();
        return;
    }
    const QSignalBlocker block(m_componentBox);
    const QList<TSISController *> &components = m_document.Components();
    const int current = std::max(0, m_document.SelectedIndex());
    m_componentBox->clear();
    m_extractMenu->clear();
    for (int i = 0; i < components.size(); ++i) {
        TSISController *c = components.at(i);
        // Counts the parents up to the outermost controller: a component two levels down gets
        // depth 2 and is indented by four spaces.
        int depth = 0;
        for (TSISController *p = c->ParentController(); p; p = p->ParentController())
            ++depth;
        const QString name = c->PackageName();
        m_componentBox->addItem(QString(depth * 2, u' ') + name);
        QAction *extract = m_extractMenu->addAction(QString(depth * 2, u' ') + name);
        // The item remembers a position in the component list, not the component, so the menu has
        // to be refilled when components are added or removed.
        connect(extract, &QAction::triggered, this, [this, i] { ExtractComponent(i); });
    }
    // After a deletion the old position can lie past the end: with position 3 remembered and two
    // components left, the last one, index 1, is chosen.
    if (!components.isEmpty())
        m_componentBox->setCurrentIndex(std::min<int>(current, int(components.size()) - 1));
    // Does what the blocked signal would have done for the document; with no components the index
    // passed is -1.
    m_document.SelectComponent(m_componentBox->currentIndex());
}

void TMainF::selectComponent(int)
{
    if (legacyOpen()) {
        m_legacy->ShowComponent(m_componentBox->currentIndex());
        updateCommands();
        return;
    }
    // An edit still open in the summary belongs to the component shown so far, so it is committed
    // before the selection moves. Committed later, it could end up in the wrong component.
    m_summary->CommitEdit();
    m_document.SelectComponent(m_componentBox->currentIndex());
    ShowController(SelectedController());
    refreshFileList();
    pkgTextChanged();
    updateCommands();
}

void TMainF::ShowController(TSISController *controller)
{
    m_summary->ShowController(controller);
}

void TMainF::refreshFileList()
{
    m_fileModel->ShowController(SelectedController(), m_subcomponentsBox->isChecked());
    m_filterBar->ShowCount(m_fileModel->rowCount(), m_fileModel->TotalRowCount());
}

void TMainF::applyFileView()
{
    // The selection and the current row are noted as entry pointers before SetView(), because row
    // numbers mean something else once the filter or the order has changed, while the entries stay
    // the same.
    const QList<TSISFileDescription *> selected = SelectedEntries();
    const TSISFileDescription *current = m_fileList->currentIndex().isValid()
        ? m_fileModel->Row(m_fileList->currentIndex().row()).entry
        : nullptr;
    m_fileModel->SetView(m_filterBar->Filter(), m_filterBar->Order());
    m_filterBar->ShowCount(m_fileModel->rowCount(), m_fileModel->TotalRowCount());
    // Rows shown again in their new places, runs of neighbours as one range.
    const QSet<const TSISFileDescription *> wanted(selected.cbegin(), selected.cend());
    QList<int> rows;
    for (int row = 0; row < m_fileModel->rowCount() && !wanted.isEmpty(); ++row)
        if (wanted.contains(m_fileModel->Row(row).entry))
            rows.append(row);
    QItemSelection selection;
    // Rows 2, 3, 4 and 7 become two ranges, 2 to 4 and 7 to 7. Selecting by range keeps the
    // selection small when thousands of neighbouring rows are in it.
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(m_fileModel->index(rows.at(i)), m_fileModel->index(rows.at(j)));
        i = j + 1;
    }
    // A current row that the filter now hides is not restored. NoUpdate moves the current index
    // without touching the selection, which the call after it replaces as a whole, so entries
    // filtered out also drop out of the selection.
    if (current && m_fileModel->RowOf(current) >= 0)
        m_fileList->selectionModel()->setCurrentIndex(
            m_fileModel->index(m_fileModel->RowOf(current)), QItemSelectionModel::NoUpdate);
    m_fileList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// The script is made only while it is shown: large packages take long to write out.
void TMainF::pkgTextChanged()
{
    // The flag is set even while the script is hidden; ShowView() calls refreshPkgText() when the
    // user turns to that page.
    ProjectNotify().SetPkgTextStale(true);
    if (m_views->currentIndex() == PkgTextView)
        refreshPkgText(true);
}

void TMainF::ShowView(int view)
{
    // Other numbers are dropped, because view is used below as an index into the three view
    // actions.
    if (view < 0 || view > 2)
        return;
    m_summary->CommitEdit();
    m_viewActions[view]->setChecked(true);
    m_views->setCurrentIndex(view);
    // A package of the older format shows in pages of its own.
    m_legacy->Pages()->setCurrentIndex(view);
    m_views->setVisible(!legacyOpen());
    m_legacy->Pages()->setVisible(legacyOpen());
    if (view == PkgTextView)
        refreshPkgText(false);
}

// Answers each ModifiedChanged signal. When changed is true the contents are different, so the
// signatures of the selected component are invalidated and the summary and the script follow;
// otherwise only the title is brought up to date. The title asks ProjectNotify() for the modified
// flag itself, which is why that argument is not used.
void TMainF::onModified(bool modified, bool changed)
{
    if (changed) {
        if (TSISController *c = SelectedController()) {
            c->InvalidateSignatures(false);
            if (c->Signatures.Count() == 0)
                m_summary->HideCertificates();
        }
        m_summary->ShowController(SelectedController());
        pkgTextChanged();
    }
    Q_UNUSED(modified);
    updateTitle();
}

void TMainF::onEditMode(bool editMode)
{
    m_summary->SetEditMode(editMode);
    updateCommands();
}

void TMainF::EditPackage()
{
    if (!Package() || m_document.IsReadOnly())
        return;
    if (ProjectNotify().EditMode()) {
        // Nothing to switch on: show where editing happens instead of doing nothing.
        ShowView(InfoView);
        statusBar()->showMessage(
            MessageText(200,
                QStringLiteral("The package is in edit mode already: click a framed field to change it")),
            kStatusMessageMs);
        return;
    }
    // Ok is the only button, so this informs rather than asks: the answer is not looked at and
    // edit mode is switched on afterwards in any case.
    TDialogs::Ask(this,
        MessageText(6,
            QStringLiteral(
                "Warning: if you change any property of the package, its signatures (if package is "
                "signed) are considered to become invalid and will be deleted. In that case you "
                "may have to resign the modified package to be installed on device")),
        QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Warning);
    ProjectNotify().SetEditMode(true);
}

void TMainF::DeleteSignatures()
{
    if (!Package() || m_document.IsReadOnly())
        return;
    if (TDialogs::Ask(this, MessageText(7, QStringLiteral("Are you sure you want to delete all signatures?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
        != QMessageBox::Yes)
        return;
    // Acts on the controller of the package contents, whichever component is selected in the box.
    Package()->Contents().Controller().InvalidateSignatures(true);
    ProjectNotify().MarkModified(ChangeName("ChangeDeleteSignatures", "Delete signatures"));
    updateCommands();
}

// A fresh signature must survive the modified event that marks the package changed.
void TMainF::SignPackage()
{
    if (!Package() || m_document.IsReadOnly())
        return;
    // The open edit is committed first so that the signature covers it. Committed after signing,
    // it would count as a change and invalidate the new signature.
    m_summary->CommitEdit();
    if (!confirmUnreadLoss(PartsLostOnSigning(Package()->Contents().Controller()),
            MessageText(201, QStringLiteral("Sign the package anyway?"))))
        return;
    // The default key pair is made when the first signature needs it; without it the dialog only
    // lacks the default profile.
    try {
        EnsureDefaultStore(AppFolders().KeyPairStore);
    } catch (const QuillboxError &) {
    }
    TSignPkgF dialog(this);
    ApplyToControls(&dialog);
    if (dialog.Execute(Package()->Contents()) != 1)
        return;
    TSISController *selected = SelectedController();
    // MarkModified() comes back through onModified(), which calls InvalidateSignatures() on the
    // selected component. The flag is set for just that call, so that later edits invalidate the
    // signatures as usual.
    if (selected)
        selected->IgnoreChanges = true;
    ProjectNotify().MarkModified(ChangeName("ChangeSign", "Sign package"));
    if (selected)
        selected->IgnoreChanges = false;
    m_summary->ShowController(selected);
    updateCommands();
    m_report->Report(selected
            ? MessageText(202, QStringLiteral("Signed %1; save the package to keep the signature"))
                  .arg(selected->PackageName())
            : MessageText(203, QStringLiteral("Signed the package; save it to keep the signature")));
}

void TMainF::fillRecentMenu()
{
    // The chosen item may still be delivering its signal when opening changes the list.
    for (QAction *action : m_recentMenu->actions()) {
        m_recentMenu->removeAction(action);
        action->deleteLater();
    }
    const QStringList items = m_recent->Items();
    for (int i = 0; i < items.size(); ++i) {
        const QString path = items.at(i);
        // The numbers start at 0, and the ampersand makes the digit an access key: pressing 0 in
        // the open menu picks the first path.
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i).arg(path));
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    m_recentMenu->setEnabled(!items.isEmpty());
}

void TMainF::openRecent(const QString &path)
{
    // path refers to the copy held by the chosen item's connection. Removing it from the list
    // refills the menu, and the deleteLater() in fillRecentMenu() keeps that copy alive until this
    // method has returned.
    if (!QFileInfo::exists(path)) {
        TDialogs::ShowFileError(this, path, MessageText(0, QStringLiteral("File not found")));
        m_recent->Remove(path);
        return;
    }
    OpenPackage(path);
}

// One console for the window's lifetime, so its transcript and tree are there when it opens
// again; it opens over the window's top left corner.
void TMainF::openConsole()
{
    if (!m_console) {
        m_console = new TConsole(this);
        // Set once, but it looks at the document and the selection anew for each command, so the
        // console follows packages opened and files selected later.
        m_console->OnCommand = [this](QString &name, const QStringList &params) {
            if (legacyOpen()) {
                m_legacy->ConsoleCommand(*m_console, name, params);
                return;
            }
            const QList<TSISFileDescription *> selected = SelectedEntries();
            // The command gets a file entry only when exactly one is selected; with none or
            // several it gets null.
            HandleConsoleCommand(
                *m_console, name, params, Package(), selected.size() == 1 ? selected.first() : nullptr);
        };
    }
    ApplyToControls(m_console);
    m_console->ShowConsole(frameGeometry().topLeft());
}

// The UI language may have changed the captions since the window was made.
void TMainF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_summary->Relayout();
}

void TMainF::closeEvent(QCloseEvent *event)
{
    // Committed first, so that a value typed into a field that is still open counts as a change
    // when confirmDiscard() decides. If that returns false, ignore() keeps the window open.
    m_summary->CommitEdit();
    if (!confirmDiscard()) {
        event->ignore();
        return;
    }
    ProjectNotify().SetModified(false);
    event->accept();
}

void TMainF::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag has to be accepted here, or Qt does not deliver the drop. Data that yields no paths
    // is turned away, and so is a drag that comes in while m_dragging is set.
    if (!m_dragging && event->mimeData()->hasUrls() && !DroppedPaths(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainF::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedPaths(*event->mimeData());
    if (m_dragging || paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened after the drop has finished, so the desktop's drag does not wait on the package.
    const QString path = paths.first();
    // The path is copied into the queued call, because the event and its data are gone by the time
    // it runs. When several files are dropped only the first is opened.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenPackage(path); }, Qt::QueuedConnection);
}

// Runs work at once and turns two exceptions into something the user sees: an error into a message
// box, a cancellation into a line in the status bar. The caller carries on after either, and is
// not told, so steps that depend on success belong inside work, where a throw skips them. Other
// exceptions pass through.
void TMainF::runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    } catch (const TWorkCancelled &) {
        m_report->Report(MessageText(204, QStringLiteral("Cancelled")));
    }
}
