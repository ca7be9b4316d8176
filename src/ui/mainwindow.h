#pragma once

// TMainF, the program's main window. It owns the one open package, its two working files in the
// temporary folder (an N-Gage file is read in place), and the views on the selected component:
// the summary, the file list and the PKG text. Every command catches the package model's
// QuillboxError and shows it in a message box titled "Quillbox", keeping the previous state.

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFile;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TConsole;
class TFileListBox;
class TFileListModel;
class TMRUManager;
class TSISController;
class TSISFile;
class TSISFileDescription;
class TSummaryPanel;

// The two working files of an opened package: a copy of it and the file its data is rebuilt into.
class TWorkingFiles
{
public:
    TWorkingFiles();
    ~TWorkingFiles();
    // Copies the package into the first file (or creates both empty for a new package, source
    // empty) and opens both for reading and writing. Raises with the system's message.
    void Create(const QString &folder, const QString &source);
    // Closes and deletes both files.
    void Remove();
    QFile *A() const { return m_a.get(); }
    QFile *B() const { return m_b.get(); }
    bool IsOpen() const { return m_a != nullptr; }
    void Swap(TWorkingFiles &other)
    {
        m_a.swap(other.m_a);
        m_b.swap(other.m_b);
    }

    // "%s(%s).vellum.tmp" with the folder + name (spaces to "_"), and five random hex digits.
    static QString WorkingFileName(const QString &folder, const QString &baseName);

private:
    std::unique_ptr<QFile> m_a;
    std::unique_ptr<QFile> m_b;
};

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
    bool ClosePackage();
    void ShowController(TSISController *controller);
    // True when the package was written.
    bool SavePackageAs();
    void NewEmptyPackage();
    // Builds a new package from a PKG script chosen in the open dialog.
    void NewFromPkg();

    TSISFile *Package() const { return m_package.get(); }
    QString DisplayPath() const { return m_displayPath; }
    TSISController *SelectedController() const;
    QList<TSISController *> Components() const { return m_components; }
    TFileListModel *FileModel() const { return m_fileModel; }
    TFileListBox *FileList() const { return m_fileList; }
    TSummaryPanel *Summary() const { return m_summary; }
    QString PkgText() const;
    const QStringList &WorkingFilePaths() const { return m_workingPaths; }
    // The console, made when first opened and kept with its transcript; null before.
    TConsole *Console() const { return m_console; }

    // The entries selected in the file list, in list order.
    QList<TSISFileDescription *> SelectedEntries() const;
    // Extracts the selected entries that are not remove-on-uninstall entries into the folder under
    // their own names; returns the paths written.
    QStringList ExtractSelectedTo(const QString &folder);
    // Extracts the component (index in the selector) as the tool button's drop-down does.
    void ExtractComponent(int index);
    void ExtractAllFiles();
    void DeleteSelectedFiles();
    void ChangeDriveLetter(QChar drive);
    void DeleteSignatures();
    // The signing dialog on the package; a change marks the package modified.
    void SignPackage();
    void EditPackage();
    void ShowView(int view);
    // Files dropped on the file list in edit mode become file entries of the component.
    void AddDroppedFiles(const QStringList &paths);
    void SavePkgText(const QString &path);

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
    void onModified(bool modified, bool changed);
    void onEditMode(bool editMode);
    bool loadPackage(const QString &path, std::unique_ptr<TSISFile> &package, std::unique_ptr<QFile> &inPlace,
        TWorkingFiles &work);
    void forgetPackage();
    bool confirmDiscard();
    bool writePackage(const QString &target);
    void makeBackup(const QString &target);
    bool convertToStub();
    void extractFilesCommand();
    void viewFileDetails(bool bySystem);
    void fileMenuRequested(const QPoint &at);
    void startDragOut();
    void copyPkgText();
    void savePkgTextAs();
    void openRecent(const QString &path);
    void fillRecentMenu();
    void showAbout();
    void openConsole();
    void deleteComponent();
    void runGuarded(const std::function<void()> &work);

    std::unique_ptr<TSISFile> m_package;
    std::unique_ptr<QFile> m_inPlaceFile; // N-Gage files are read where they are
    TWorkingFiles m_work;
    QStringList m_workingPaths;
    QString m_displayPath;
    QString m_openedPath;
    QString m_lastFolder;
    QList<TSISController *> m_components;
    std::unique_ptr<TMRUManager> m_recent;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_newMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QMenu *m_extractMenu = nullptr;
    QMenu *m_fileContextMenu = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QActionGroup *m_viewGroup = nullptr;
    QAction *m_newEmptyAction = nullptr;
    QAction *m_newFromPkgAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_deleteSignaturesAction = nullptr;
    QAction *m_signAction = nullptr;
    QAction *m_extractAllAction = nullptr;
    QAction *m_viewActions[3] = {};
    QToolButton *m_extractButton = nullptr;

    QLabel *m_titleLabel = nullptr;
    QComboBox *m_componentBox = nullptr;
    QPushButton *m_deleteComponentButton = nullptr;
    QStackedWidget *m_views = nullptr;
    TSummaryPanel *m_summary = nullptr;
    TFileListBox *m_fileList = nullptr;
    TFileListModel *m_fileModel = nullptr;
    QCheckBox *m_subcomponentsBox = nullptr;
    QList<QPushButton *> m_fileButtons;
    QPushButton *m_deleteFilesButton = nullptr;
    QPlainTextEdit *m_pkgText = nullptr;
    bool m_dragging = false;
    TConsole *m_console = nullptr; // a child of the window
};
