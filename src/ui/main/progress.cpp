// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/progress.h"

#include "app/settings/languageid.h"
#include "app/settings/localization.h"
#include "base/texts.h"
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
    m_dialog = new QProgressDialog(label, CaptionText(203, QStringLiteral("Cancel")), 0, 0, parent);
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
            + CaptionText(202, QStringLiteral("%1 added")).arg(FileCountText(m_filesAdded)));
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

QString NumberText(qint64 number)
{
    const quint16 id = CurrentLanguageId();
    return (id ? LocaleOfLanguageId(id) : QLocale(QLocale::English, QLocale::UnitedStates)).toString(number);
}

namespace {

enum class TPlural { One, Few, Other };

// The form of a noun after a count in the UI language: Russian has a form for 2-4 (and 22-24,
// ...) besides the singular of 1, 21, 31, ...; Brazilian Portuguese writes 0 in the singular.
TPlural pluralOf(qint64 count)
{
    const quint16 primary = CurrentLanguageId() & 0x3FF;
    if (primary == 0x19) {
        const qint64 ones = count % 10;
        const qint64 tens = count % 100;
        if (ones == 1 && tens != 11)
            return TPlural::One;
        if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
            return TPlural::Few;
        return TPlural::Other;
    }
    if (primary == 0x16)
        return count <= 1 ? TPlural::One : TPlural::Other;
    return count == 1 ? TPlural::One : TPlural::Other;
}

} // namespace

QString FileCountText(qint64 count)
{
    QString text;
    switch (pluralOf(count)) {
    case TPlural::One:
        text = CaptionText(200, QStringLiteral("%1 file"));
        break;
    case TPlural::Few:
        text = CaptionText(212, QStringLiteral("%1 files"));
        break;
    case TPlural::Other:
        text = CaptionText(201, QStringLiteral("%1 files"));
        break;
    }
    return text.arg(NumberText(count));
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
