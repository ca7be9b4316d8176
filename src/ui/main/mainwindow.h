// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TMainF, the program's main window: the views on the open package's selected component (the
// summary, the file list and the PKG text) and the commands on it. The package itself, with its
// working files and the rules of opening and saving, is the document's; the window shows it and
// asks the questions. Every command catches the package model's QuillboxError and shows it in a
// message box titled "Quillbox", keeping the previous state.

#include "app/document/packagedocument.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
struct TFileListStruct;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
struct TUnreadPart;
class TConsole;
class TDriveLetterF;
class TEmbedPkgF;
class TFPEditF;
class TPkgOptsF;
class TPkgVerF;
class TPropsF;
class TSoftDepF;
class TFileFilterBar;
class TFileListBox;
class TFileListModel;
class TLegacyView;
class THelpF;
class TMRUManager;
class TSISController;
class TSISFile;
class TSISFileDescription;
class TSISInstallBlock;
class TStatusReport;
class TSummaryPanel;

class TMainF : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainF(QWidget *parent = nullptr);
    ~TMainF() override;

    // Makes the UI language of the identifier (or the fallback) current and applies it to every
    // window; a damaged language file is reported and the texts in effect stay.
    static void ApplyLanguage(quint16 id);
    // Fills the language submenu from the language collection, the current one checked.
    void FillLanguageMenu();

    bool OpenPackage(const QString &path);
    // At start: opens the first of the package paths the program was started with (relative to
    // folder, else to the current folder), says in the window when it is missing or unreadable,
    // and names the others, since the window holds one package at a time.
    void OpenFromCommandLine(const QStringList &paths, const QString &folder = QString());
    bool ClosePackage();
    void ShowController(TSISController *controller);
    // True when the package was written.
    bool SavePackageAs();
    // Saves to the package's own file (the backup rule applies) when it has one, else SavePackageAs.
    bool SavePackage();
    void NewEmptyPackage();
    // Builds a new package from a PKG script chosen in the open dialog.
    void NewFromPkg();
    // The new-from-folder dialog, then NewFromFolderWith with the checked files.
    void NewFromFolder();
    // A new package of the list's files and parameters: shown, in edit mode, modified; what could
    // not be added is shown. False when nothing was built.
    bool NewFromFolderWith(const TFileListStruct &list);
    // The S60 theme dialog, then NewThemePackageFrom with its files.
    void NewThemePackage();
    // A new S60 theme package from the files (dll may be empty): shown, in edit mode, modified.
    bool NewThemePackageFrom(const QString &skin, const QString &mif, const QString &mbm, const QString &dll);

    // The open package's document, its undo history included.
    const TPackageDocument &Document() const { return m_document; }
    TSISFile *Package() const { return m_document.Package(); }
    // The open package's path, of either format.
    QString DisplayPath() const;
    TSISController *SelectedController() const { return m_document.SelectedComponent(); }
    QList<TSISController *> Components() const { return m_document.Components(); }
    TFileListModel *FileModel() const { return m_fileModel; }
    TFileListBox *FileList() const { return m_fileList; }
    TSummaryPanel *Summary() const { return m_summary; }
    TFileFilterBar *FilterBar() const { return m_filterBar; }
    // The status bar's account of the last long command.
    TStatusReport *Report() const { return m_report; }
    QString PkgText() const;
    QStringList WorkingFilePaths() const { return m_document.WorkingFilePaths(); }
    // The console, made when first opened and kept with its transcript; null before.
    TConsole *Console() const { return m_console; }
    // The views and commands of a package of the older format, shown instead of the window's own
    // while one is open.
    TLegacyView *Legacy() const { return m_legacy; }

    // The entries selected in the file list, in list order.
    QList<TSISFileDescription *> SelectedEntries() const;
    // Extracts the selected entries that are not remove-on-uninstall entries into the folder under
    // their own names; returns the paths written.
    QStringList ExtractSelectedTo(const QString &folder);
    // Extracts the component (index in the selector) as the tool button's drop-down does.
    void ExtractComponent(int index);
    void ExtractAllFiles();
    // Extract all into a folder the user chooses (remembered for the next time), below it in the
    // package's folder as Extract all names it.
    void ExtractAllTo();
    // The keys of the window: (key, command), from its menus and views.
    QList<QPair<QString, QString>> KeyboardShortcuts() const;
    void DeleteSelectedFiles();
    void ChangeDriveLetter(QChar drive);
    // "other...": the drive letter dialog, then the drive change.
    void ChangeDriveLetterOther();
    // The file entry dialog on the one selected entry, and on a new entry of the component.
    void EditFileEntryCommand();
    void AddFileEntryCommand();
    // Asks for the package file unless a path is given (a package dropped on the file list).
    void EmbedPackageEntryCommand(const QString &path = QString());
    void DeleteSignatures();
    // The signing dialog on the package; a change marks the package modified.
    void SignPackage();
    void EditPackage();
    void ShowView(int view);
    // Files dropped on the file list in edit mode become file entries of the component.
    void AddDroppedFiles(const QStringList &paths);
    void SavePkgText(const QString &path);
    // Opens the dialog that edits a summary field in edit mode ("VendorNameValue", "PkgNameValue",
    // "VersionValue", "TargetDevicesValue", "DependenciesValue", "OptionsValue") and shows the
    // component again afterwards.
    void EditField(const QString &field);
    // Undo and redo of the last change to the package (the Edit menu, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y).
    void Undo();
    void Redo();

    enum View { InfoView = 0, ContentsView = 1, PkgTextView = 2 };
    // How long a passing note stays in the status bar.
    static constexpr int kStatusMessageMs = 8000;
    // Below this size the window's content scrolls instead of being squeezed.
    static constexpr QSize kMinimumContentSize { 500, 400 };

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createEditMenu();
    void updateUndoActions();
    void undoOrRedo(bool undo);
    void onRestored();
    QString fieldChangeName(const QString &field) const;
    void createToolBar();
    QWidget *createTitleBar();
    QWidget *createContentsView();
    QWidget *createPkgView();
    void chooseLanguage(quint16 id);
    void checkCurrentLanguage();
    void showPackage();
    void fillComponents();
    void selectComponent(int index);
    void updateTitle();
    void updateCommands();
    void refreshPkgText(bool force);
    void pkgTextChanged();
    void refreshFileList();
    // The filter and order of the bar applied to the list; the selected files stay selected.
    void applyFileView();
    void onModified(bool modified, bool changed);
    void onEditMode(bool editMode);
    void releaseViews();
    void forgetPackage();
    bool confirmDiscard();
    bool writePackage(const QString &target);
    // Asks before a save or a signature replaces parts that could not be read; true to go on.
    bool confirmUnreadLoss(const QList<TUnreadPart> &lost, const QString &question);
    bool convertToStub();
    void extractFilesCommand();
    void viewFileDetails(bool bySystem);
    void showFileContents(TSISFileDescription &entry);
    void fileMenuRequested(const QPoint &at);
    void startDragOut();
    void copyPkgText();
    void savePkgTextAs();
    void openRecent(const QString &path);
    void fillRecentMenu();
    void showAbout();
    void createHelpMenu();
    void showHelp(int page);
    void extractInto(int index, const QString &folder);
    void openConsole();
    void deleteComponent();
    void runGuarded(const std::function<void()> &work);
    TFPEditF &fileEntryDialog();
    bool editFileEntry(TSISFileDescription &entry);
    bool addFileEntry(TSISInstallBlock &block);
    bool embedPackage(TSISInstallBlock &block, bool freePosition, QString path = QString());
    void fileEntriesChanged(const QString &change);
    // A package of the older format: opened read-only into the legacy views (mainwindowlegacy.cpp).
    bool openLegacyPackage(const QString &path);
    void showLegacyPackage();
    void closeLegacyPackage();
    void fillLegacyComponents();
    void updateLegacyCommands();
    bool legacyOpen() const;
    int currentView() const;

    TPackageDocument m_document;
    std::unique_ptr<TMRUManager> m_recent;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QList<QAction *> m_fieldActions; // the package dialogs in the Edit menu
    QMenu *m_newMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_extractMenu = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QActionGroup *m_viewGroup = nullptr;
    QAction *m_newEmptyAction = nullptr;
    QAction *m_newFromPkgAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr; // Save as
    QAction *m_saveOwnAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_deleteSignaturesAction = nullptr;
    QAction *m_signAction = nullptr;
    QAction *m_extractAllAction = nullptr;
    QAction *m_extractToAction = nullptr;
    QAction *m_viewActions[3] = {};
    QToolButton *m_extractButton = nullptr;

    QLabel *m_titleLabel = nullptr;
    QComboBox *m_componentBox = nullptr;
    QPushButton *m_deleteComponentButton = nullptr;
    QStackedWidget *m_views = nullptr;
    TSummaryPanel *m_summary = nullptr;
    TFileListBox *m_fileList = nullptr;
    TFileListModel *m_fileModel = nullptr;
    TFileFilterBar *m_filterBar = nullptr;
    TStatusReport *m_report = nullptr;
    QCheckBox *m_subcomponentsBox = nullptr;
    QList<QPushButton *> m_fileButtons;
    QPushButton *m_deleteFilesButton = nullptr;
    QPushButton *m_editFileButton = nullptr;
    QPushButton *m_addEntryButton = nullptr;
    QAction *m_embedAction = nullptr; // of the Add entry button's menu
    QPlainTextEdit *m_pkgText = nullptr;
    bool m_dragging = false;
    TConsole *m_console = nullptr; // a child of the window
    TLegacyView *m_legacy = nullptr; // a child of the window; its pages follow the window's own
    THelpF *m_help = nullptr; // made when first opened
    // The package dialogs, made on first use and kept (children of the window).
    TPropsF *m_propsDialog = nullptr;
    TPkgVerF *m_versionDialog = nullptr;
    TSoftDepF *m_dependenciesDialog = nullptr;
    TPkgOptsF *m_optionsDialog = nullptr;
    TFPEditF *m_fileEntryDialog = nullptr;
    TEmbedPkgF *m_embedDialog = nullptr;
    TDriveLetterF *m_driveDialog = nullptr;
};
