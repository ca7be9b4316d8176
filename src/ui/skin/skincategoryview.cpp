// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skincategoryview.h"

#include "app/skin/skincategories.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

// Fills and reads the category tree that skin tabs share, arranges the controls of such a tab, and
// lets the user pick an image file. The tree's items and the category records are tied together
// only by the record index stored in each item: filling writes it, and the two lookups read it
// back, with -1 standing for the node that shows everything. Filling ends by making that first
// node current, which signals any slot already connected to the view.
void FillSkinCategoryView(QTreeWidget &view, const TSkinCategoryTree &tree, const QString &allText)
{
    view.clear();
    auto *all = new QTreeWidgetItem(&view, { allText });
    all->setData(0, kSkinCategoryRole, -1);
    // A std::function is used because the lambda has to call itself for the nested categories.
    std::function<void(QTreeWidgetItem *, int)> addChildren = [&](QTreeWidgetItem *parent, int node) {
        for (int child : tree.ShownChildren(node)) {
            // Without a parent the item goes to the top level, so the children of record 0 stand
            // beside the first node and record 0 itself is not listed.
            auto *item = parent ? new QTreeWidgetItem(parent, { tree.Record(child).Name })
                                : new QTreeWidgetItem(&view, { tree.Record(child).Name });
            item->setData(0, kSkinCategoryRole, child);
            addChildren(item, child);
        }
    };
    // An empty tree has no record 0 to start from; the view then holds the first node only.
    if (tree.Count() > 0)
        addChildren(nullptr, 0);
    view.setCurrentItem(all);
}

int CurrentSkinCategory(const QTreeWidget &view)
{
    const QTreeWidgetItem *current = view.currentItem();
    return current ? current->data(0, kSkinCategoryRole).toInt() : -1;
}

QTreeWidgetItem *SkinCategoryNode(QTreeWidget &view, int record)
{
    // A negative record ends the loop before its first turn, so -1 gives the first node, as does a
    // record that the view does not show. The result is null only for a view without items.
    for (QTreeWidgetItemIterator it(&view); *it && record >= 0; ++it)
        if ((*it)->data(0, kSkinCategoryRole).toInt() == record)
            return *it;
    return view.topLevelItem(0);
}

void LayOutSkinTab(QWidget &tab, QTreeWidget &tree, const QList<QWidget *> &tasks, QLineEdit &filter,
    QWidget &list, const TSkinTabNames &names)
{
    auto *layout = new QHBoxLayout(&tab);
    auto *left = new QVBoxLayout;
    auto *treeLabel = new QLabel(names.treeCaption, &tab);
    treeLabel->setObjectName(names.treeLabel);
    treeLabel->setBuddy(&tree);
    left->addWidget(treeLabel);
    tree.setObjectName(names.tree);
    tree.setAccessibleName(names.treeName);
    tree.setHeaderHidden(true);
    tree.setMinimumWidth(190);
    left->addWidget(&tree, 1);
    left->addWidget(BoldLabel(names.tasksLabel, QStringLiteral("Tasks"), &tab));
    for (QWidget *task : tasks)
        left->addWidget(task);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *search = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("&Search:"), &tab);
    filterLabel->setObjectName(names.filterLabel);
    filterLabel->setBuddy(&filter);
    filter.setObjectName(names.filter);
    filter.setClearButtonEnabled(true);
    search->addWidget(filterLabel);
    search->addWidget(&filter, 1);
    right->addLayout(search);
    right->addWidget(&list, 1);
    layout->addLayout(right, 1);
    // Tab goes down the left column (tree, tasks) before the search and the list.
    QWidget *previous = &tree;
    // setTabOrder() links two widgets at a time, so each widget is chained to the one before: tree
    // to first task, first task to second, and so on to the filter and the list.
    for (QWidget *next : tasks + QList<QWidget *> { &filter, &list }) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void BrowseSkinImageFile(QWidget *parent, QLineEdit &file, QRadioButton &fileOption)
{
    // The file dialog opens in the folder of the file now in the edit: "icons/a.svg" starts it in
    // "icons".
    const QString path = TDialogs::OpenFileName(parent, QFileInfo(file.text()).path(),
        ImageFileFilter(QStringLiteral("*.svg *.svgb *.svgz *.svgt *.nvg *.bmp")) + QStringLiteral(";;")
            + AllFilesFilter());
    if (path.isEmpty())
        return;
    file.setText(path);
    // The option is switched only once a file has been chosen; on Cancel both the edit and the
    // option stay as they were.
    fileOption.setChecked(true);
}
