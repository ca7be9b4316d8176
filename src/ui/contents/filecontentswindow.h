// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TFileContF, the window that shows one file of a package in a page suited to its kind and, in edit
// mode, edits it in place in the stream it is given (the caller puts the bytes back). Pages are
// made by file kind in filecontentspages.cpp; a file whose format cannot be read shows the
// format's message above its bytes, and nothing can change it.

#include "app/contents/filecontents.h"

#include <QDialog>
#include <memory>

class QIODevice;
class TSISFileDescription;
class TSISPackageContents;

// A page of the window. The window owns it and runs its close step in edit mode.
class TContentsPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The close step in edit mode (store what the page's controls changed); may raise. False keeps
    // the window open: the page has told the user what to mend.
    virtual bool SaveOnClose() { return true; }
    // True when the page changed other files of the package than the one shown.
    virtual bool PackageChanged() const { return false; }
    // The window has closed: temporary files the page made can go.
    virtual void Closed() { }
    // The window's width for this page.
    virtual int PreferredWidth() const { return 570; }
};

// The page for a kind of file; raises the format's message when the file cannot be read.
TContentsPage *CreateContentsPage(TContentPage kind, TFileContents &file, QWidget *parent);
// The page that shows a file that could not be read: the message and the bytes.
TContentsPage *CreateUnreadablePage(TFileContents &file, const QString &message, QWidget *parent);

class TFileContF : public QDialog
{
    Q_OBJECT
public:
    explicit TFileContF(QWidget *parent = nullptr);
    ~TFileContF() override;

    // Shows the file modally; true when it was changed. entry may be null for a loose file, whose
    // page then comes from `kind`.
    bool ShowFileContents(QIODevice &stream, TSISFileDescription *entry, bool editable);
    bool ShowFileContents(QIODevice &stream, TSISFileDescription *entry, bool editable, TContentPage kind);
    // A file without an entry (of a package of the older format), read-only, under its target's name.
    void ShowReadOnlyFile(QIODevice &stream, const QString &target, TContentPage kind);
    // The same for an entry of the package, whose other files a page may change (the skin's
    // images, edited in copies in tempFolder); PackageChanged() tells afterwards.
    bool ShowFileContents(QIODevice &stream, TSISFileDescription &entry, bool editable,
        TSISPackageContents *package, const QString &tempFolder);
    // True when the window changed other entries of the package than the one shown (their data
    // or targets), so the package is modified even when the file itself was not.
    bool PackageChanged() const { return m_packageChanged; }

    // For tests and the page's own use while shown.
    TContentsPage *Page() const { return m_page; }
    TContentPage Kind() const { return m_kind; }
    TFileContents *Contents() const { return m_file.get(); }
    // The format's message when the file could not be read, else "".
    QString LoadError() const { return m_loadError; }

    void done(int result) override;

private:
    void build(QIODevice &stream, TSISFileDescription *entry, bool editable, TContentPage kind,
        TSISPackageContents *package = nullptr, const QString &tempFolder = {},
        const QString &looseName = {});

    std::unique_ptr<TFileContents> m_file;
    TContentsPage *m_page = nullptr;
    TContentPage m_kind = TContentPage::Hex;
    QString m_loadError;
    bool m_closing = false;
    bool m_packageChanged = false;
};
