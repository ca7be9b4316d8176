// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/projectnotify.h"

// Holds the flags of the open package and tells listeners when they change. A change to the
// package enters through MarkModified, undo and redo through RestoreModified, and only the former
// raises ChangeMade, so putting a state back does not add a step to the history.
TProjectNotify::TProjectNotify(QObject *parent)
    : QObject(parent)
{
}

void TProjectNotify::MarkModified(const QString &change)
{
    m_modified = true;
    SetPkgTextStale(true);
    Q_EMIT ModifiedChanged(true, true);
    // Comes last because the history captures the package on this signal, after the
    // ModifiedChanged listeners have run.
    Q_EMIT ChangeMade(change);
}

void TProjectNotify::RestoreModified(bool value)
{
    m_modified = value;
    SetPkgTextStale(true);
    Q_EMIT ModifiedChanged(value, false);
}

void TProjectNotify::SetModified(bool value)
{
    if (value) {
        MarkModified();
        return;
    }
    if (!m_modified)
        return;
    // Clearing the flag leaves the PKG text as stale as it was.
    m_modified = false;
    Q_EMIT ModifiedChanged(false, false);
}

void TProjectNotify::SetEditMode(bool value)
{
    if (m_editMode == value)
        return;
    m_editMode = value;
    Q_EMIT EditModeChanged(value);
}

void TProjectNotify::SetPkgTextStale(bool value)
{
    if (m_pkgTextStale == value)
        return;
    m_pkgTextStale = value;
    Q_EMIT PkgTextStaleChanged(value);
}

void TProjectNotify::SetBackupPending(bool value)
{
    if (m_backupPending == value)
        return;
    m_backupPending = value;
    Q_EMIT BackupPendingChanged(value);
}

void TProjectNotify::SetExtractToSubfolders(bool value)
{
    if (m_extractToSubfolders == value)
        return;
    m_extractToSubfolders = value;
    Q_EMIT ExtractToSubfoldersChanged(value);
}

TProjectNotify &ProjectNotify()
{
    // Built on the first call and shared by every later one.
    static TProjectNotify notify;
    return notify;
}
