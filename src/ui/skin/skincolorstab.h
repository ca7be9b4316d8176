// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The "Colours" tab of the skin page: the colour category tree, the tasks "Add colour groups"
// (TSknColorsF) and "Change colour value", a name filter and the owner-drawn list of every colour
// of the skin's colour tables. A change or clear brings the component colours in line and saves
// the skin at once.

#include "app/skin/skincolorlist.h"

#include <QWidget>

class QLineEdit;
class QTreeWidget;
class TColourList;
class TLinkLabel;
class TSkinSession;
class TSknColorsF;

class TSkinColorsTab : public QWidget
{
    Q_OBJECT
public:
    TSkinColorsTab(TSkinSession &session, QWidget *parent);

    QTreeWidget *Categories() const { return m_tree; }
    QLineEdit *FilterEdit() const { return m_filter; }
    TColourList *List() const { return m_list; }
    // The row of the list's row, by position.
    const TSkinColorRow &ShownRow(int row) const { return m_rows.at(m_shown.at(row)); }

    void AddColourGroups();
    void ChangeColour();
    void ClearColour();
    // Lists the rows that pass the tree and the filter.
    void Refresh();

private:
    void applyColour(int row, QRgb colour);
    void updateTasks();

    TSkinSession &m_session;
    QTreeWidget *m_tree;
    TLinkLabel *m_add;
    TLinkLabel *m_change;
    QLineEdit *m_filter;
    TColourList *m_list;
    TSknColorsF *m_groupsDialog = nullptr;
    QList<TSkinColorRow> m_rows;
    QList<int> m_shown; // indices into m_rows
};
