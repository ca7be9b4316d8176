// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// One line of progress for long work on a terminal ("Extracting 1,234 of 20,000 files"), redrawn
// in place on standard error, and the lines printed meanwhile put above it, never through it.
// When standard error is no terminal (a file, a pipe, a test) nothing of the progress is written,
// so logs only hold the lines. Safe to call from several threads.

#include "base/dataprogress.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>
#include <mutex>

class TTerminalProgress
{
public:
    // active: draw the line (StandardErrorIsTerminal() and no -q); else only Print writes.
    TTerminalProgress(QTextStream &err, bool active);
    ~TTerminalProgress();
    TTerminalProgress(const TTerminalProgress &) = delete;
    TTerminalProgress &operator=(const TTerminalProgress &) = delete;

    // Makes text the progress line; it is redrawn at most every few hundredths of a second.
    void Show(const QString &text);
    // Writes whole lines: the progress line goes, the text is written, the line comes back.
    void Print(const QString &text);
    // Removes the line for good (until the next Show).
    void Clear();

    // Whether standard error is a terminal worth drawing on (not TERM=dumb).
    static bool StandardErrorIsTerminal();

private:
    void draw(); // with the lock held
    void erase(); // with the lock held

    QTextStream &m_err;
    const bool m_active;
    std::mutex m_lock;
    QString m_text;
    bool m_drawn = false;
    QElapsedTimer m_sinceDraw;
};

// Long work of the package model (building, saving) on the progress line: how many files were
// added, then how far each step has come.
class TTerminalWorkProgress : public TDataProgress
{
public:
    explicit TTerminalWorkProgress(TTerminalProgress &line)
        : m_line(line)
    {
    }
    void Started(const QString &task, qint64 totalBytes) override;
    void Progressed(qint64 doneBytes) override;
    void Finished() override;
    void FileAdded(qint64 bytes) override;

private:
    TTerminalProgress &m_line;
    QString m_task;
    qint64 m_total = 0;
    qint64 m_files = 0;
};

// "1,234 of 20,000 files": a count as a person reads it.
QString CountOfText(qint64 done, qint64 total, const QString &unit);
