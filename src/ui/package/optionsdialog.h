// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The options dialog: the install options of a component with their captions per language, and
// the files and embedded packages of each option's installation block.

#include "app/package/optionedit.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TLinkLabel;
class TNamesGrid;
class TSISController;

class TPkgOptsF : public QDialog
{
    Q_OBJECT
public:
    explicit TPkgOptsF(QWidget *parent = nullptr);

    // True when something changed.
    bool EditOptions(TSISController &controller);
    void Prepare(TSISController &controller);
    bool Changed() const { return m_changed; }

    // Tasks that need the file entry and embed dialogs: given the block of the selected option,
    // each returns whether it changed the package. Their links show only when they are set.
    std::function<bool(TSISInstallBlock &block)> AddFileTask;
    std::function<bool(TSISInstallBlock &block)> EmbedPackageTask;
    std::function<bool(TSISFileDescription &entry)> EditFileTask;

    void AddOptionTask();
    void DeleteOptionTask();
    void DeleteFileTask();

    QListWidget *List() const { return m_list; }
    QTreeWidget *Tree() const { return m_tree; }
    TNamesGrid *Names() const { return m_names; }
    TLinkLabel *Link(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tasks on the left, the option's pages on the right, the OK button below.
    QWidget *createTaskPanel();
    QTabWidget *createPages();
    QWidget *createBottomPanel();
    TLinkLabel *addLink(const QString &name, const QString &text, QWidget *panel);
    void selectOption(int option);
    void fillTree();
    void addNodes(QTreeWidgetItem *parent, const QList<TBlockNode> &nodes);
    const TBlockNode *nodeOf(QTreeWidgetItem *item) const;
    void treeSelectionChanged();
    void blockTask(const std::function<bool(TSISInstallBlock &)> &task);
    void editFile();
    void changed();

    TSISController *m_controller = nullptr;
    bool m_changed = false;
    QList<TBlockNode> m_nodes;
    QList<const TBlockNode *> m_itemNodes;
    QListWidget *m_list = nullptr;
    QTabWidget *m_pages = nullptr;
    QTreeWidget *m_tree = nullptr;
    TNamesGrid *m_names = nullptr;
    QList<TLinkLabel *> m_links;
};
