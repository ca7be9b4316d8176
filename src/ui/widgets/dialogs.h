// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The one way the windows ask the user something: message boxes, open and save dialogs, the
// folder browser and opening a file with the desktop. Tests switch to unattended mode and queue
// answers, so that no test ever waits on a dialog; every question asked is recorded.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace TDialogs {

// Unattended: nothing is shown; questions take the queued answer or their default button, file
// dialogs the queued path or "" (cancel), and the desktop opens nothing.
void SetUnattended(bool unattended);
bool Unattended();
void QueueAnswer(QMessageBox::StandardButton answer);
// A path for the next file or folder dialog; filterIndex picks the filter of a save dialog.
void QueuePath(const QString &path, int filterIndex = 0);
// Texts of every message shown or asked since the last call; the log is emptied.
QStringList TakeMessages();
// Paths handed to the desktop since the last call.
QStringList TakeOpenedPaths();

void ShowError(QWidget *parent, const QString &text);
void ShowInfo(QWidget *parent, const QString &text);
// An error about a file: the file is named first, unless the text names it already.
void ShowFileError(QWidget *parent, const QString &path, const QString &text);
QString FileErrorText(const QString &path, const QString &text);
QMessageBox::StandardButton Ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon = QMessageBox::Question);

// filters: Qt form "Name (*.ext);;...". Returns "" when cancelled.
QString OpenFileName(
    QWidget *parent, const QString &folder, const QString &filters, const QString &title = {});
// Several existing files; unattended, the queued path holds them separated by "\n".
QStringList OpenFileNames(QWidget *parent, const QString &folder, const QString &filters);
// How a save dialog completes the name typed for one of its filters: a name whose suffix is not
// among the accepted ones (none listed: a name without any suffix) gets the added suffix. Suffixes
// are written without the dot and compared without regard to case.
struct TSaveSuffix
{
    QStringList accepted;
    QString added;
};
// The path a save dialog's answer stands for once its suffix is added.
QString CompletedSavePath(const QString &chosen, const TSaveSuffix &suffix);

// suffixes: the rule of each filter (none: the name stays as typed). The answer is the file that
// will be written: its suffix is added before anything is checked, an existing file is replaced
// only when the user agrees, a write-protected one only once the user has been told so (its
// protection is then lifted), and No shows the dialog again. selectedFilter: in, the index to
// start with; out, the chosen one. Returns "" when cancelled.
QString SaveFileName(QWidget *parent, const QString &proposed, const QString &filters, int *selectedFilter,
    const QList<TSaveSuffix> &suffixes = {});
QString FolderName(QWidget *parent, const QString &folder);

// Opens a file or folder with the desktop; false when nothing could open it.
bool OpenWithDesktop(const QString &path);

} // namespace TDialogs
