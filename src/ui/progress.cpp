/*
 * Turns byte counts reported by running work into a modal progress dialog without a cancel button.
 * Started sets the total and the clock, Progressed creates the dialog at the first report after
 * the delay, and Finished deletes it. TLongWork plugs such a window into the Progress pointer of
 * the contents and puts the previous one back at its end, so nested guards must end in reverse
 * order.
 */
#include "ui/progress.h"

#include "sis/contents.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>

TWaitCursor::TWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

TProgressWindow::TProgressWindow(QWidget *parent)
    : m_parent(parent)
{
}

TProgressWindow::~TProgressWindow()
{
    Finished();
}

void TProgressWindow::Started(const QString &task, qint64 totalBytes)
{
    m_task = task;
    m_total = std::max<qint64>(totalBytes, 0);
    // QProgressDialog counts in int.
    m_scale = 1;
    // For 5,000,000,000 bytes one round gives a scale of 1024 and a range of 4,882,812, which fits
    // an int.
    while (m_total / m_scale > 1'000'000'000)
        m_scale *= 1024;
    m_clock.start();
    if (m_dialog)
        m_dialog->setRange(0, int(m_total / m_scale));
}

void TProgressWindow::Progressed(qint64 doneBytes)
{
    if (!m_dialog && m_clock.isValid() && m_clock.elapsed() >= kShowAfterMs) {
        m_dialog = new QProgressDialog(m_task, QString(), 0, int(m_total / m_scale), m_parent);
        m_dialog->setObjectName(QStringLiteral("ProgressF"));
        m_dialog->setWindowTitle(QStringLiteral("Quillbox"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setCancelButton(nullptr);
        m_dialog->show();
    }
    // Clamping before the division keeps a count beyond the announced total inside the range.
    if (m_dialog)
        m_dialog->setValue(int(std::clamp<qint64>(doneBytes, 0, m_total) / m_scale));
    // Repaints only: the user cannot start another command while this one runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgressWindow::Finished()
{
    // The QPointer becomes null on delete, so the destructor can call Finished again.
    if (m_dialog)
        delete m_dialog.data();
    m_clock.invalidate();
}

TLongWork::TLongWork(QWidget *parent, TSISPackageContents *contents)
    : m_progress(parent)
    , m_contents(contents)
{
    if (m_contents) {
        m_previous = m_contents->Progress;
        m_contents->Progress = &m_progress;
    }
}

TLongWork::~TLongWork()
{
    if (m_contents)
        m_contents->Progress = m_previous;
}
