/*
 * Shows a category tree in a tree widget and maps between its rows and the category records.
 * Filling stores each record number under kSkinCategoryRole, with -1 on the leading row for all
 * categories, and both lookups read that role back, so the view has to be filled before they can
 * find anything. The image file picker at the end works independently of the tree.
 */
#include "ui/skincategoryview.h"

#include "app/skincategories.h"
#include "ui/dialogs.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

void FillSkinCategoryView(QTreeWidget &view, const TSkinCategoryTree &tree, const QString &allText)
{
    view.clear();
    auto *all = new QTreeWidgetItem(&view, { allText });
    all->setData(0, kSkinCategoryRole, -1);
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(QTreeWidgetItem *, int)> addChildren = [&](QTreeWidgetItem *parent, int node) {
        for (int child : tree.ShownChildren(node)) {
            auto *item = parent ? new QTreeWidgetItem(parent, { tree.Record(child).Name })
                                : new QTreeWidgetItem(&view, { tree.Record(child).Name });
            item->setData(0, kSkinCategoryRole, child);
            addChildren(item, child);
        }
    };
    // Node 0 is the root and gets no row of its own: with a null parent its children become
    // top-level rows beside the "all" row.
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
    // A negative record, or one without a row, falls through to the first row; on an empty view
    // the result is null.
    for (QTreeWidgetItemIterator it(&view); *it && record >= 0; ++it)
        if ((*it)->data(0, kSkinCategoryRole).toInt() == record)
            return *it;
    return view.topLevelItem(0);
}

void BrowseSkinImageFile(QWidget *parent, QLineEdit &file, QRadioButton &fileOption)
{
    const QString path = TDialogs::OpenFileName(parent, QFileInfo(file.text()).path(),
        QStringLiteral("Images (*.svg *.svgb *.svgz *.svgt *.nvg *.bmp);;All files (*)"));
    if (path.isEmpty())
        return;
    file.setText(path);
    fileOption.setChecked(true);
}
