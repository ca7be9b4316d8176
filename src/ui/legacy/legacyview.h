// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The main window's views on a package of the older format and the commands on it: the
// information, contents and package text pages that the window shows in place of its own while
// such a package is open, the line in the status bar that says it is opened read-only, and the
// commands that only read: view details (through a temporary copy), open by system, extract
// selected files, extract a component, drag-out, the console's commands. Nothing here changes the
// package. Every command catches QuillboxError and shows it in a message box titled "Quillbox".

#include "app/legacy/legacydocument.h"

#include <QObject>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TConsole;
class TDataProgress;
class TFileFilterBar;
class TFileListBox;
class TLegacyFileListModel;
class TLegacySummaryView;
class TStatusReport;

class TLegacyView : public QObject
{
    Q_OBJECT
public:
    // Dialogs open over window, reports go to report; the pages are made in a stack of their own
    // (Pages()), which the window shows in place of its views.
    TLegacyView(QWidget *window, TStatusReport *report);
    ~TLegacyView() override;

    TLegacyDocument &Document() { return m_document; }
    bool IsOpen() const { return m_document.IsOpen(); }
    // Reads the package; raises, leaving what was open as it was.
    void Open(const QString &path);
    void Close();

    // The pages in the order of the window's views: information, contents, package text.
    QWidget *Page(int view) const;
    QStackedWidget *Pages() const { return m_pages; }
    QLabel *StatusLine() const { return m_status; }
    TLegacySummaryView *Summary() const { return m_summary; }
    TLegacyFileListModel *FileModel() const { return m_fileModel; }
    TFileListBox *FileList() const { return m_fileList; }
    QString PkgText() const;

    // Shows the component in all three pages.
    void ShowComponent(int index);
    // The selected rows of the file list, in list order.
    QList<TLegacyListedFile> SelectedFiles() const;

    void ViewDetails();
    void OpenBySystem();
    void ExtractSelected();
    // Extracts the selected files into the folder under their own names; the paths written.
    QStringList ExtractSelectedTo(const QString &folder);
    // As the window's Extract all (-1) and its drop-down (a component): into the folder the
    // folder-name format names below the unpacked path, with the PKG scripts.
    void ExtractComponent(int index);
    void SavePkgText(const QString &path);
    // The console's "package_struct" and "hash" on the open package.
    void ConsoleCommand(TConsole &console, QString &name, const QStringList &params);

private:
    QWidget *createContentsPage(QWidget *pages);
    QPlainTextEdit *createPkgPage(QWidget *pages);
    void refreshFiles();
    void applyFileView();
    void updateButtons();
    void fileMenuRequested(const QPoint &at);
    void startDragOut();
    void copyPkgText();
    void savePkgTextAs();
    void runGuarded(const std::function<void()> &work);

    QWidget *m_window;
    TStatusReport *m_report;
    TLegacyDocument m_document;
    TDataProgress *m_progress = nullptr;
    QStackedWidget *m_pages = nullptr;
    TLegacySummaryView *m_summary = nullptr;
    QWidget *m_contents = nullptr;
    QPlainTextEdit *m_pkgText = nullptr;
    TFileFilterBar *m_filterBar = nullptr;
    TLegacyFileListModel *m_fileModel = nullptr;
    TFileListBox *m_fileList = nullptr;
    QCheckBox *m_subcomponentsBox = nullptr;
    QList<QPushButton *> m_buttons;
    QLabel *m_status = nullptr;
    bool m_dragging = false;
};
