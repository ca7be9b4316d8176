// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TSkinItemList: the owner-drawn, multi-select list of the skin pages' graphic items. Each row
// shows the item's picture at its left (made when the row is first drawn), a first line with a name
// right-aligned in the last 82 pixels, a second line below, and a silver line under it. Its pop-up menu
// offers "Edit..." (Ctrl+R, also Enter), "Delete" (Del) and "Extract image..." (Ctrl+S), and "Select all"
// when a fourth menu name is given; Ctrl+A selects every row. The resource and application icon lists.

#include <QListWidget>
#include <functional>

class QAction;
class QMenu;

class TSkinItemList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kImageNameRole = Qt::UserRole + 1;
    static constexpr int kSecondLineRole = Qt::UserRole + 2;
    static constexpr int kPictureRole = Qt::UserRole + 3; // QPixmap
    static constexpr int kImageNameWidth = 82;
    static constexpr int kPictureSize = 32;

    // menuNames: the object names of the menu items, in the order above.
    TSkinItemList(const QString &name, const QStringList &menuNames, QWidget *parent = nullptr);

    // picture: null, or what makes the row's picture (a null pixmap: one that cannot be drawn).
    QListWidgetItem *AddRow(const QString &first, const QString &imageName, const QString &second,
        const std::function<QPixmap()> &picture);
    // The selected rows, in list order.
    QList<int> SelectedRows() const;
    void SelectRow(int row);

    QMenu *PopupMenu() const { return m_menu; }
    QAction *EditAction() const { return m_edit; }
    QAction *DeleteAction() const { return m_delete; }
    QAction *ExtractAction() const { return m_extract; }
    // Enables the menu's items for the selection: Edit for one row and Delete for any when the
    // items may be changed, Extract for any.
    void UpdateActions(bool editable);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QMenu *m_menu;
    QAction *m_edit;
    QAction *m_delete;
    QAction *m_extract;
};
