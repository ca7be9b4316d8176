// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The package-state notifier: one process-wide object holding the flags of the open package, each
// with a change signal. Setting a flag to the value it has raises nothing, except Modified, whose
// signal is raised by every MarkModified because each change must drop signatures.

#include <QObject>
#include <QString>

class TProjectNotify : public QObject
{
    Q_OBJECT
public:
    explicit TProjectNotify(QObject *parent = nullptr);

    bool Modified() const { return m_modified; }
    bool EditMode() const { return m_editMode; }
    bool PkgTextStale() const { return m_pkgTextStale; }
    bool BackupPending() const { return m_backupPending; }
    bool ExtractToSubfolders() const { return m_extractToSubfolders; }

    // A change to the package: sets Modified and PKG text stale and raises ModifiedChanged, then
    // ChangeMade with the change's name (for the undo history; empty: the caller's group names it).
    void MarkModified(const QString &change = QString());
    void SetModified(bool value);
    // The package came back to a state it had (undo, redo): the flag follows without a new change,
    // so nothing drops signatures.
    void RestoreModified(bool value);
    void SetEditMode(bool value);
    void SetPkgTextStale(bool value);
    void SetBackupPending(bool value);
    void SetExtractToSubfolders(bool value);

Q_SIGNALS:
    // changed is true for a new change to the package, false when the flag was cleared.
    void ModifiedChanged(bool modified, bool changed);
    // After ModifiedChanged of a new change, once its listeners have done their part (signatures
    // dropped): the package is in the state the change led to.
    void ChangeMade(const QString &change);
    void EditModeChanged(bool editMode);
    void PkgTextStaleChanged(bool stale);
    void BackupPendingChanged(bool pending);
    void ExtractToSubfoldersChanged(bool subfolders);

private:
    bool m_modified = false;
    bool m_editMode = false;
    bool m_pkgTextStale = false;
    bool m_backupPending = true;
    bool m_extractToSubfolders = true;
};

// The one notifier of the program.
TProjectNotify &ProjectNotify();
