// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Long work on the window's thread: the wait cursor for as long as a guard lives, and a progress
// dialog that appears once the work has taken a moment (QProgressDialog's minimum duration). The
// dialog keeps the window painted; while it shows, it is the only window that takes input, so
// its Cancel button works and nothing else can start. Cancel, where offered, stops the work
// between two files by raising TWorkCancelled (worker threads end the files they are writing).
// Work done on worker threads reports here on the window's thread, and keeps it painted while it
// waits for them (Waiting).

#include "sis/dataprogress.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;
class TSISPackageContents;

class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

class TProgressWindow : public TDataProgress
{
public:
    // label: what the dialog says; empty: the task the work names. cancellable: a Cancel button.
    explicit TProgressWindow(QWidget *parent, const QString &label = {}, bool cancellable = false);
    ~TProgressWindow() override;

    void Started(const QString &task, qint64 totalBytes) override;
    void Progressed(qint64 doneBytes) override;
    void Finished() override;
    void FileAdded(qint64 bytes) override;
    void Waiting() override;

    // True once the user asked to stop; the next call of the work raises TWorkCancelled.
    bool CancelRequested() const;
    int FilesAdded() const { return m_filesAdded; }

    // Milliseconds the work runs before the dialog shows.
    static constexpr int kShowAfterMs = 500;

private:
    // Keeps the window painted, takes the Cancel click, and stops the work when asked.
    void breathe();

    QPointer<QProgressDialog> m_dialog;
    QString m_label;
    bool m_cancellable;
    qint64 m_total = 0;
    int m_scale = 1;
    int m_filesAdded = 0;
};

// The progress window attached where the work reports (a package's contents, or a slot such as
// the document's) for the guard's lifetime, with the wait cursor.
class TLongWork
{
public:
    TLongWork(
        QWidget *parent, TSISPackageContents *contents, const QString &label = {}, bool cancellable = false);
    TLongWork(QWidget *parent, TDataProgress *&slot, const QString &label, bool cancellable);
    ~TLongWork();
    TLongWork(const TLongWork &) = delete;
    TLongWork &operator=(const TLongWork &) = delete;

    TProgressWindow &Window() { return m_progress; }

private:
    TWaitCursor m_cursor;
    TProgressWindow m_progress;
    TDataProgress **m_slot;
    TDataProgress *m_previous = nullptr;
};

// A number as the UI language writes it ("20,001" in English, "20.001" in German).
QString NumberText(qint64 number);
// "1 file", "20,001 files": counts of files as the window writes them, in the UI language.
QString FileCountText(qint64 count);

// The files below the folder written at or after the moment: what an extraction into it wrote,
// scripts included, whether the names were new or not.
int FilesWrittenSince(const QString &folder, const QDateTime &moment);
