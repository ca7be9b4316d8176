// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The "Resources" tab of the skin page: the resource category tree, the tasks "Add resource",
// "Edit resource" and "Delete resource", a search filter and the owner-drawn list of the skin's
// scalable items, bitmap items and animations with their pictures. Every change saves the skin and
// puts the changed MIF and MBM back into the package at once.

#include "app/skin/skinresources.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTreeWidget;
class TBmpAnimManF;
class TLinkLabel;
class TScalableItemEditDlg;
class TSkinItemList;
class TSkinResF;
class TSkinSession;

class TSkinResTab : public QWidget
{
    Q_OBJECT
public:
    TSkinResTab(TSkinSession &session, QWidget *parent);

    QTreeWidget *Categories() const { return m_tree; }
    QLineEdit *FilterEdit() const { return m_filter; }
    TSkinItemList *List() const { return m_list; }
    // The resource of a listed row, by position.
    const TSkinResourceRow &ShownRow(int row) const { return m_rows.at(m_shown.at(row)); }
    int ShownCount() const { return int(m_shown.size()); }

    void AddResource();
    void EditResource();
    void DeleteResources();
    void ExtractImages();
    // Lists the rows that pass the tree and the filter, selecting select when it is listed.
    void Refresh(const TSkinElement *select = nullptr);

protected:
    // The other tabs change the skin too (an icon's image, a new colour group): list it afresh.
    void showEvent(QShowEvent *event) override;

private:
    void updateTasks();
    void afterChange(const TSkinElement *select);
    QList<TSkinElement *> selectedElements() const;
    std::function<QPixmap()> picture(const TSkinResourceRow &row);
    TSkinResF *newResourceDialog();

    TSkinSession &m_session;
    QTreeWidget *m_tree;
    TLinkLabel *m_add;
    TLinkLabel *m_edit;
    TLinkLabel *m_delete;
    QLineEdit *m_filter;
    TSkinItemList *m_list;
    TSkinResF *m_resDialog = nullptr;
    TScalableItemEditDlg *m_scalableDialog = nullptr;
    TBmpAnimManF *m_animDialog = nullptr;
    QList<TSkinResourceRow> m_rows;
    QList<int> m_shown; // indices into m_rows
};
