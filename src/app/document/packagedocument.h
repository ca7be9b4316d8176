// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TPackageDocument, the one open package without its widgets: opening a package file, a new empty
// package, a new package built from a PKG script, saving with the backup rule, the ROM stub,
// removing a component and closing. An opened ".sis"/".sisx"/".dm" file is worked on in two
// working files in the temporary folder, so the original stays untouched until it is saved over;
// an ".n-gage" file is read where it is and cannot be saved. The flags of the open package
// (modified, edit mode, backup pending) live in the notifier, whose signals the views follow.
//
// Every change to the package (each MarkModified of the notifier, or a group of them) becomes a
// named step of the undo history, which puts earlier states back (TUndoHistory, bounded).
//
// Commands raise QuillboxError with the reader's, the builder's or the system's message. A failed
// Open, NewEmpty or NewFromScript leaves the open package as it was; a failed Save leaves the
// target file as it was; a failed Undo or Redo leaves the package in the state it was in.

#include "app/document/projectnotify.h"
#include "app/document/undohistory.h"
#include "app/document/workingfiles.h"
#include "app/package/newfromfolder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QFile;
class QIODevice;
class TDataProgress;
class TSISController;
class TSISFile;

// Whether the package may become a ROM stub: refusal is the reason it may not; warnings are what
// the stub loses, to be shown before asking.
struct TStubCheck
{
    QString refusal;
    QStringList warnings;
};

class TPackageDocument : public QObject
{
    Q_OBJECT
public:
    explicit TPackageDocument(TProjectNotify &notify = ProjectNotify(), QObject *parent = nullptr);
    ~TPackageDocument() override;

    // The folder of the working files; until set, the program's temporary folder.
    void SetTempFolder(const QString &folder) { m_tempFolder = folder; }
    TProjectNotify &Notify() const { return m_notify; }

    bool IsOpen() const { return m_package != nullptr; }
    TSISFile *Package() const { return m_package.get(); }
    // An N-Gage file, read in place: it can be viewed and extracted, not edited or saved.
    bool IsReadOnly() const { return m_inPlaceFile != nullptr; }
    bool IsStub() const;
    // False when the package's data cannot be read because its files are gone.
    bool HasSourceFiles() const { return m_inPlaceFile || m_work.IsOpen(); }
    // The name shown for the package: the opened or last saved file, or the proposed one of a new
    // package ("untitled.sis", the script's name with ".sis").
    QString DisplayPath() const { return m_displayPath; }
    // The file the package was opened from (absolute); empty for new packages.
    QString OpenedPath() const { return m_openedPath; }
    // The package file it was opened from or last saved to, which a plain save writes again; empty
    // for new packages and for packages opened out of a store download file (saving over it would
    // lose the container).
    QString OwnFile() const { return m_ownFile; }
    // The folder of the last opened package or script: where file dialogs start.
    QString LastFolder() const { return m_lastFolder; }
    QStringList WorkingFilePaths() const { return m_work.Paths(); }

    // The top-level component, then the embedded ones depth-first; after them the components of an
    // N-Gage file's game package.
    const QList<TSISController *> &Components() const { return m_components; }
    int SelectedIndex() const { return m_selected; }
    TSISController *SelectedComponent() const;
    // An index outside the components selects none.
    void SelectComponent(int index);
    // The package file the component belongs to: an N-Gage file's game package for its components.
    TSISFile &PackageOf(TSISController &component) const;

    // Opens a package file in place of the open one. The program's settings decide whether
    // identical files are kept apart, whether extracted executables are handed to the translator,
    // and whether the package starts in edit mode.
    void Open(const QString &path);
    // A new empty package, version 1.0.0, created now, in edit mode, with one target device per
    // platform of the set (bits of the supported platforms; S60 3rd Edition unless told).
    void NewEmpty(quint32 platforms = 2);
    // A new package built from the script (sources relative to its folder), in edit mode and
    // modified: it exists nowhere else yet.
    void NewFromScript(const QString &script);
    // When set, Open hears how far the copy into the working file has come and NewFromScript of
    // every file added; either may be stopped by it (TWorkCancelled), the open package staying
    // as it was.
    TDataProgress *Progress = nullptr;
    // A new S60 theme package from a skin and its image files (dll, the index DLL of a version 3
    // multi-image file, may be empty), in edit mode and modified; proposed beside the skin.
    void NewTheme(const QString &skin, const QString &mif, const QString &mbm, const QString &dll);
    // A new package of the listed files of a folder extraction wrote, with the list's UID, name and
    // install type and the S60 3rd Edition device, in edit mode and modified. What could not be
    // added is returned; files added before the free space ran out stay. Progress as NewFromScript.
    TAddFilesResult NewFromFolder(const TFileListStruct &list, qint64 freeSpace);
    void Close();

    // Where a save starts: the folder of the opened file (else the last folder) and the package's
    // name without its extension.
    QString ProposedSavePath() const;
    // Writes the package to the target, which is replaced only once it is completely written.
    // Before the opened file is overwritten for the first time it is kept as a ".bak" file. The
    // package then counts as saved under the target's name.
    void Save(const QString &target);
    TStubCheck CheckStub() const;
    // Drops all file data: the package becomes a ROM stub.
    void MakeStub();
    // Removes the embedded component at index (above 0) with its data; the one before it is then
    // selected and the package is modified, even when the removal failed half way.
    void RemoveComponent(int index);
    // After an edit added or removed embedded packages: the component list is made anew and the
    // selection kept where it can be.
    void ComponentsChanged();

    // Undo and redo of the changes made to the package since it was opened or made. A change the
    // history has not heard of (no MarkModified) becomes a step of its own first, so nothing is
    // lost. Views are released (AboutToRelease) and shown anew (Restored); the component selected
    // stays selected where it still exists. Coming back to the state last saved clears Modified.
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    QString UndoLabel() const { return m_history.UndoLabel(); }
    QString RedoLabel() const { return m_history.RedoLabel(); }
    void Undo();
    void Redo();
    const TUndoHistory &History() const { return m_history; }
    void SetUndoBounds(const TUndoBounds &bounds) { m_history.SetBounds(bounds); }

    // While it lives, the changes made become one step named label (a dialog that applies every
    // change at once); the changes' own name when they all carry the same one. Groups nest.
    class TChangeGroup
    {
    public:
        TChangeGroup(TPackageDocument &document, const QString &label);
        ~TChangeGroup();
        TChangeGroup(const TChangeGroup &) = delete;
        TChangeGroup &operator=(const TChangeGroup &) = delete;

    private:
        TPackageDocument &m_document;
    };

Q_SIGNALS:
    // The open package is about to be dropped or replaced: views let go of its objects.
    void AboutToRelease();
    // Undo or redo put another state in place: views show the package anew.
    void Restored();
    // What undo and redo would do changed.
    void HistoryChanged();

private:
    // Undo history (packagedocumentundo.cpp).
    // The package's state now; none when it cannot be kept (see CaptureSnapshot) or written.
    std::optional<TPackageSnapshot> capture(const TPackageSnapshot *previous = nullptr) const;
    void changeMade(const QString &label);
    void record(const QString &label);
    void startHistory();
    void stopHistory();
    void syncHistory();
    void restore(int index);
    void retireSource(QIODevice &former);
    void endGroup();

    QString tempFolder() const;
    void adopt(std::unique_ptr<TSISFile> package, std::unique_ptr<QFile> inPlace, TWorkingFiles &work);
    void release();
    void makeBackup(const QString &target);
    void installExtractionHook();
    void refreshComponents();

    TProjectNotify &m_notify;
    QString m_tempFolder;
    std::unique_ptr<TSISFile> m_package;
    std::unique_ptr<QFile> m_inPlaceFile;
    TWorkingFiles m_work;
    QString m_displayPath;
    QString m_openedPath;
    QString m_ownFile;
    QString m_lastFolder;
    QList<TSISController *> m_components;
    int m_selected = -1;

    TUndoHistory m_history;
    std::shared_ptr<TDataGeneration> m_live; // the bytes in the package's source stream
    bool m_historyOn = false; // from the state a package was opened or made in
    int m_groupDepth = 0;
    QString m_groupLabel;
    QStringList m_groupLabels; // the names of the changes of the group, in order
};
