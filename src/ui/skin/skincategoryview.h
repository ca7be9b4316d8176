// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The category trees of the skin pages in a tree view: a first node for everything, then the shown
// categories with their nesting. Each node holds its record index (-1 for the first node) in
// kSkinCategoryRole.

#include <QList>
#include <QString>
#include <Qt>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TSkinCategoryTree;

// The control names and tree caption of a skin tab's panel.
struct TSkinTabNames
{
    QString treeLabel; // e.g. "SkinResCatsL"
    QString treeCaption; // "Resources"
    QString tree;
    QString treeName; // for screen readers: "Resource categories"
    QString tasksLabel;
    QString filterLabel;
    QString filter;
};

// Lays out a tab of the skin page: the labelled category tree with "Tasks" and the task links under
// it on the left, the "&Search:" row above the list on the right.
void LayOutSkinTab(QWidget &tab, QTreeWidget &tree, const QList<QWidget *> &tasks, QLineEdit &filter,
    QWidget &list, const TSkinTabNames &names);

inline constexpr int kSkinCategoryRole = Qt::UserRole + 1;

// Fills the view and makes the first node current.
void FillSkinCategoryView(QTreeWidget &view, const TSkinCategoryTree &tree, const QString &allText);
// The record of the current node, -1 for the first node or none.
int CurrentSkinCategory(const QTreeWidget &view);
// The node of a record, or the first node.
QTreeWidgetItem *SkinCategoryNode(QTreeWidget &view, int record);

// The "Browse..." of the skin image dialogs: an image file chosen goes into the edit and selects
// the file option.
void BrowseSkinImageFile(QWidget *parent, QLineEdit &file, QRadioButton &fileOption);
