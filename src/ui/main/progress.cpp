// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/progress.h"

#include "sis/contents.h"

#include <QApplication>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLocale>
#include <QProgressDialog>

TWaitCursor::TWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

TProgressWindow::TProgressWindow(QWidget *parent, const QString &label, bool cancellable)
    : m_label(label)
    , m_cancellable(cancellable)
{
    m_dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 0, parent);
    m_dialog->setObjectName(QStringLiteral("ProgressF"));
    m_dialog->setWindowTitle(QStringLiteral("Quillbox"));
    // Nothing else may start while the work runs; only the dialog takes input.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    if (!cancellable)
        m_dialog->setCancelButton(nullptr);
    m_dialog->setMinimumWidth(420);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setValue(0); // the moment counts from here
}

TProgressWindow::~TProgressWindow()
{
    delete m_dialog.data();
}

void TProgressWindow::Started(const QString &task, qint64 totalBytes)
{
    if (!m_dialog)
        return;
    if (m_label.isEmpty())
        m_dialog->setLabelText(task);
    m_total = std::max<qint64>(totalBytes, 0);
    // QProgressDialog counts in int.
    m_scale = 1;
    while (m_total / m_scale > 1'000'000'000)
        m_scale *= 1024;
    m_dialog->setRange(0, int(m_total / m_scale));
}

void TProgressWindow::Progressed(qint64 doneBytes)
{
    if (m_dialog && m_total > 0)
        m_dialog->setValue(int(std::clamp<qint64>(doneBytes, 0, m_total) / m_scale));
    breathe();
}

void TProgressWindow::Finished()
{
    // The dialog stays up to the end of the whole work, which may have further steps.
}

void TProgressWindow::FileAdded(qint64 bytes)
{
    Q_UNUSED(bytes);
    ++m_filesAdded;
    if (m_dialog && m_filesAdded % 16 == 1)
        m_dialog->setLabelText(m_label + QStringLiteral("\n")
            + CountText(m_filesAdded, QStringLiteral("file"), QStringLiteral("files"))
            + QStringLiteral(" added"));
    breathe();
}

void TProgressWindow::Waiting()
{
    breathe();
}

bool TProgressWindow::CancelRequested() const
{
    return m_cancellable && m_dialog && m_dialog->wasCanceled();
}

void TProgressWindow::breathe()
{
    // Before the dialog shows, a click would reach the window and start another command.
    const bool shown = m_dialog && m_dialog->isVisible();
    QCoreApplication::processEvents(shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (CancelRequested())
        throw TWorkCancelled();
}

TLongWork::TLongWork(QWidget *parent, TSISPackageContents *contents, const QString &label, bool cancellable)
    : m_progress(parent, label, cancellable)
    , m_slot(contents ? &contents->Progress : nullptr)
{
    if (m_slot) {
        m_previous = *m_slot;
        *m_slot = &m_progress;
    }
}

TLongWork::TLongWork(QWidget *parent, TDataProgress *&slot, const QString &label, bool cancellable)
    : m_progress(parent, label, cancellable)
    , m_slot(&slot)
{
    m_previous = slot;
    slot = &m_progress;
}

TLongWork::~TLongWork()
{
    if (m_slot)
        *m_slot = m_previous;
}

QString CountText(qint64 count, const QString &singular, const QString &plural)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count) + u' '
        + (count == 1 ? singular : plural);
}

int FilesWrittenSince(const QString &folder, const QDateTime &moment)
{
    // File times come from the kernel's coarse clock, which runs up to a tick behind the clock
    // moment was read from: a file written at once may carry a time just before it.
    const QDateTime since = moment.addMSecs(-20);
    int count = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileInfo().lastModified() >= since)
            ++count;
    }
    return count;
}
