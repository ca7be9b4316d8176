// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPair>
#include <QQueue>
#include <QUrl>

namespace {

// Everything the dialog functions keep between calls. The two queues are consumed only in
// unattended mode, first in, first out; the two logs grow in both modes until they are taken.
struct TDialogState
{
    bool unattended = false;
    QQueue<QMessageBox::StandardButton> answers;
    // Each path travels with the filter index that a save dialog reports; the other dialogs ignore
    // the index.
    QQueue<QPair<QString, int>> paths;
    QStringList messages;
    QStringList opened;
};

// Built at first use, so it is ready even for a caller that runs during static initialization.
TDialogState &state()
{
    static TDialogState s;
    return s;
}

const QString kCaption = QStringLiteral("Quillbox");

QPair<QString, int> nextPath()
{
    // An exhausted queue acts like a cancelled dialog: no path, and filter 0.
    if (state().paths.isEmpty())
        return { QString(), 0 };
    return state().paths.dequeue();
}

} // namespace

namespace TDialogs {

// Switches the mode only. Queued answers, queued paths and both logs survive the switch, so
// leftovers from one test are seen by the next.
void SetUnattended(bool unattended)
{
    state().unattended = unattended;
}

bool Unattended()
{
    return state().unattended;
}

void QueueAnswer(QMessageBox::StandardButton answer)
{
    state().answers.enqueue(answer);
}

void QueuePath(const QString &path, int filterIndex)
{
    state().paths.enqueue({ path, filterIndex });
}

QStringList TakeMessages()
{
    return std::exchange(state().messages, {});
}

QStringList TakeOpenedPaths()
{
    return std::exchange(state().opened, {});
}

namespace {

// Texts come from packages and language files: shown as typed, never as rich text.
QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, kCaption, text, buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void ShowError(QWidget *parent, const QString &text)
{
    // Logged before the box opens and in either mode, so the record does not depend on anybody
    // closing the box.
    state().messages << text;
    if (!state().unattended)
        showBox(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

QString FileErrorText(const QString &path, const QString &text)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The part after the last slash. It is empty for a path ending in a slash, and since every
    // text contains the empty string, the test below has to rule that case out. For
    // "/data/demo.sis", the text "Cannot read demo.sis" is returned as it is, while "Disk full"
    // gets the path and a blank line in front.
    const QString name = path.section(u'/', -1);
    if (path.isEmpty() || text.contains(shown) || (!name.isEmpty() && text.contains(name)))
        return text;
    return shown + QStringLiteral("\n\n") + text;
}

void ShowFileError(QWidget *parent, const QString &path, const QString &text)
{
    ShowError(parent, FileErrorText(path, text));
}

void ShowInfo(QWidget *parent, const QString &text)
{
    state().messages << text;
    if (!state().unattended)
        showBox(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton Ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    state().messages << text;
    // A queued answer is returned as queued, without comparing it with the buttons offered.
    if (state().unattended)
        return state().answers.isEmpty() ? defaultButton : state().answers.dequeue();
    return showBox(parent, icon, text, buttons, defaultButton);
}

QString OpenFileName(QWidget *parent, const QString &folder, const QString &filters, const QString &title)
{
    if (state().unattended)
        return nextPath().first;
    return QFileDialog::getOpenFileName(parent, title, folder, filters);
}

QStringList OpenFileNames(QWidget *parent, const QString &folder, const QString &filters)
{
    // "a.sis\nb.sis" yields two names; an empty path yields an empty list, the same as a cancelled
    // dialog.
    if (state().unattended)
        return nextPath().first.split(u'\n', Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, QString(), folder, filters);
}

QString CompletedSavePath(const QString &chosen, const TSaveSuffix &suffix)
{
    if (chosen.isEmpty() || suffix.added.isEmpty())
        return chosen;
    // Only the part after the last dot counts. With "sis" and "sisx" accepted and "sis" added,
    // "demo.SISX" is kept and "demo.v2" becomes "demo.v2.sis". With nothing accepted, "demo.v2" is
    // kept and "demo" becomes "demo.sis".
    const QString current = QFileInfo(chosen).suffix();
    const bool kept = suffix.accepted.isEmpty() ? !current.isEmpty()
                                                : suffix.accepted.contains(current, Qt::CaseInsensitive);
    return kept ? chosen : chosen + u'.' + suffix.added;
}

namespace {

// The dialog alone: the path as chosen, "" when cancelled.
QString askSavePath(QWidget *parent, const QString &proposed, const QString &filters, int *selectedFilter)
{
    const QStringList list = filters.split(QStringLiteral(";;"));
    if (state().unattended) {
        const auto [path, index] = nextPath();
        if (selectedFilter)
            *selectedFilter = index;
        return path;
    }
    QFileDialog dialog(parent, QString(), proposed, filters);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog would ask about the name typed, before its suffix is added: we ask about the file
    // that is written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // An index outside the list leaves the dialog on its own first choice.
    if (selectedFilter && *selectedFilter >= 0 && *selectedFilter < list.size())
        dialog.selectNameFilter(list.at(*selectedFilter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf gives -1 for a filter that is not in the list; the caller then gets 0, so the result
    // can always serve as an index.
    if (selectedFilter)
        *selectedFilter = std::max<int>(0, list.indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().first();
}

// True when nothing is there or the user agreed to replace it.
bool mayReplace(QWidget *parent, const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone. The second test makes
    // such a link count as something to replace.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Without its owner's write permission a file is protected, even for a user (root) who may
    // write it all the same.
    const bool writeProtected
        = info.exists() && (!info.isWritable() || !info.permission(QFileDevice::WriteOwner));
    const QString text = writeProtected
        ? QStringLiteral("%1 already exists and is write-protected.\nDo you want to replace it?")
        : QStringLiteral("%1 already exists.\nDo you want to replace it?");
    // No is the default button, so an unattended run without a queued answer refuses to replace
    // the file.
    if (Ask(parent, text.arg(info.fileName()), QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
            writeProtected ? QMessageBox::Warning : QMessageBox::Question)
        != QMessageBox::Yes)
        return false;
    // Adds the owner's write bit to the permissions already there. It runs only after a Yes, so a
    // refusal leaves the file untouched.
    if (writeProtected)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return true;
}

} // namespace

QString SaveFileName(QWidget *parent, const QString &proposed, const QString &filters, int *selectedFilter,
    const QList<TSaveSuffix> &suffixes)
{
    QString start = proposed;
    // Each refusal starts another round. Unattended, every round takes the next queued path, and
    // an empty queue ends the loop as a cancel.
    for (;;) {
        const QString chosen = askSavePath(parent, start, filters, selectedFilter);
        if (chosen.isEmpty())
            return {};
        // value() gives an empty rule for an index beyond the list, and an empty rule leaves the
        // name as typed. Without selectedFilter the first rule applies.
        const QString path = CompletedSavePath(chosen, suffixes.value(selectedFilter ? *selectedFilter : 0));
        if (mayReplace(parent, path))
            return path;
        // The dialog reopens on the completed name, the one the user was just asked about.
        start = path;
    }
}

QString FolderName(QWidget *parent, const QString &folder)
{
    if (state().unattended)
        return nextPath().first;
    return QFileDialog::getExistingDirectory(parent, QString(), folder);
}

bool OpenWithDesktop(const QString &path)
{
    // Logged before the attempt, so a path the desktop fails to open is recorded too.
    state().opened << path;
    if (state().unattended)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace TDialogs
