// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/filelistbox.h"

#include "ui/widgets/uidedit.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

// Turns mouse and drop events on the list into two signals, one for files dropped in and one for a
// drag-out that should start. Qt's own item drag is off; instead a left press arms m_pressed and
// notes the point, and a move far enough from it asks for the drag. Release and double click
// disarm it. Drops are taken only while m_acceptFiles is set and never from the list itself.
QStringList DroppedPaths(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && path.size() <= kMaxDroppedPath)
            paths << path;
    }
    return paths;
}

TFileListBox::TFileListBox(QWidget *parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false); // the window runs its own drag, extracting only on drop
    setAcceptDrops(false);
}

void TFileListBox::SetAcceptFiles(bool accept)
{
    m_acceptFiles = accept;
    setAcceptDrops(accept);
    // A scroll area receives its drag events through the viewport, so the setting on the list
    // alone is not enough.
    viewport()->setAcceptDrops(accept);
}

void TFileListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_acceptFiles && event->mimeData()->hasUrls() && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_acceptFiles && event->mimeData()->hasUrls() && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileListBox::dropEvent(QDropEvent *event)
{
    if (!m_acceptFiles || event->source() == this) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QStringList paths = DroppedPaths(*event->mimeData());
    // A drop without a usable local path is accepted but reports nothing.
    if (!paths.isEmpty())
        Q_EMIT FilesDropped(paths);
}

void TFileListBox::mousePressEvent(QMouseEvent *event)
{
    // The base class updates the selection first; the check below depends on the result.
    QListView::mousePressEvent(event);
    // The context menu acts on the selection: the row right-clicked belongs to it. The list
    // leaves the selection alone when Ctrl or Shift is held; the row then joins it.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && under.isValid() && !selectionModel()->isSelected(under))
        selectionModel()->setCurrentIndex(under, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The first press after a double click does not arm a drag; it only clears the flag for the
    // next one.
    m_pressed = event->button() == Qt::LeftButton && !m_afterDoubleClick;
    m_afterDoubleClick = false;
    m_pressPoint = event->position().toPoint();
}

void TFileListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = event->position().toPoint() - m_pressPoint;
        // Each axis counts by itself: a move of (7, 7) does not start a drag, (8, 0) does.
        if (std::abs(moved.x()) >= kDragDistance || std::abs(moved.y()) >= kDragDistance) {
            // Disarmed before the signal, so that further moves do not ask for a second drag while
            // the first is handled.
            m_pressed = false;
            if (!selectedIndexes().isEmpty())
                Q_EMIT DragOutRequested();
            return;
        }
        return; // no rubber-band selection while a drag may start
    }
    QListView::mouseMoveEvent(event);
}

void TFileListBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QListView::mouseReleaseEvent(event);
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = false;
    m_afterDoubleClick = true;
    QListView::mouseDoubleClickEvent(event);
}
