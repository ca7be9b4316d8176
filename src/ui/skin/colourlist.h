// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TColourList: the owner-drawn list of skin colours of the colour group dialog and the Colours tab.
// Each row shows its text beside a rounded swatch at its right end; over the swatch the pointer
// becomes a hand, and a click there, a double click, Enter, Ctrl+R or "Change..." of its pop-up
// menu ask for a change of the current row; "Clear" asks for the default value.

#include <QListWidget>

class QAction;
class QKeyEvent;
class QMenu;

class TColourList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kColourRole = Qt::UserRole + 1; // QColor of a row
    static constexpr int kRowHeight = 32;

    explicit TColourList(const QString &name, QWidget *parent = nullptr);

    // Appends a row; the text may hold several lines.
    QListWidgetItem *AddRow(const QString &text, QColor colour, bool changeable = true);
    // The swatch of a row: the square at the right end of the row inset by 4 across and 6 down.
    static QRect SwatchRect(const QRect &row);
    QRect SwatchRectOf(int row) const;
    bool RowChangeable(int row) const;
    QMenu *PopupMenu() const { return m_menu; }

Q_SIGNALS:
    void ChangeRequested(int row);
    void ClearRequested(int row);

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    static bool isChangeKey(const QKeyEvent &key);
    void requestChange();
    bool overSwatch(const QPoint &pos) const;

    QMenu *m_menu;
    QAction *m_change;
    QAction *m_clear;
};
