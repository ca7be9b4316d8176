// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The file list of the main window: a multi-select list view that takes files dropped from the
// desktop (when accepting) and reports when a drag of its selected rows should start.

#include <QListView>
#include <QPoint>

class TFileListBox : public QListView
{
    Q_OBJECT
public:
    explicit TFileListBox(QWidget *parent = nullptr);

    bool AcceptFiles() const { return m_acceptFiles; }
    void SetAcceptFiles(bool accept);

    // Pixels the mouse moves with the button held before a drag starts.
    static constexpr int kDragDistance = 8;

Q_SIGNALS:
    // Local paths dropped on the list, in order; empty and over-long ones are left out.
    void FilesDropped(const QStringList &paths);
    void DragOutRequested();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_acceptFiles = false;
    bool m_pressed = false;
    bool m_afterDoubleClick = false;
    QPoint m_pressPoint;
};

// The paths of a drop as the list takes them.
QStringList DroppedPaths(const class QMimeData &data);
