#pragma once

// Long work on the window's thread: the wait cursor for as long as a guard lives, and a progress
// dialog that appears once a step has taken a moment. Progress keeps the window painted.

#include "sis/dataprogress.h"

#include <QElapsedTimer>
#include <QPointer>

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
    explicit TProgressWindow(QWidget *parent);
    ~TProgressWindow() override;

    void Started(const QString &task, qint64 totalBytes) override;
    void Progressed(qint64 doneBytes) override;
    void Finished() override;

    // Milliseconds a step runs before the dialog shows.
    static constexpr int kShowAfterMs = 700;

private:
    QWidget *m_parent;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    QString m_task;
    qint64 m_total = 0;
    int m_scale = 1;
};

// Attaches a progress window to the contents for the guard's lifetime, with the wait cursor.
class TLongWork
{
public:
    TLongWork(QWidget *parent, TSISPackageContents *contents);
    ~TLongWork();
    TLongWork(const TLongWork &) = delete;
    TLongWork &operator=(const TLongWork &) = delete;

private:
    TWaitCursor m_cursor;
    TProgressWindow m_progress;
    TSISPackageContents *m_contents;
    TDataProgress *m_previous = nullptr;
};
