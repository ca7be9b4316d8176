// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The embedded package dialog: the package file to embed, its place among the embedded packages
// and conditional blocks of a component, and whether it installs only when the device lacks it.

#include "app/package/fileentryposition.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TPositionView;
class TSISInstallBlock;
class TSISPackageContents;

class TEmbedPkgF : public QDialog
{
    Q_OBJECT
public:
    explicit TEmbedPkgF(QWidget *parent = nullptr);

    // True when confirmed: block and position are then where the package goes (the new IF's
    // block when the condition was asked for) and path the file shown.
    bool ChoosePackagePosition(TSISInstallBlock *&block, int &position, QString &path, bool freePosition);
    // Shows the file and tells whether it is a package file; enables OK and the check box.
    bool CheckPackageFile(const QString &path);

    TPositionView *PositionView() const { return m_view; }
    QCheckBox *ConditionBox() const { return m_condition; }
    void DropPackageOn(QTreeWidgetItem *item);

private:
    void fillView();

    bool m_free = true;
    quint32 m_uid3 = 0;
    std::unique_ptr<TPositionTree> m_tree;
    QHash<QTreeWidgetItem *, TPositionTree::Node *> m_nodes;
    QLineEdit *m_path = nullptr;
    QPushButton *m_ok = nullptr;
    QCheckBox *m_condition = nullptr;
    TPositionView *m_view = nullptr;
};

// Embeds the package file into the block at the place the dialog gives; true when embedded.
bool EmbedPackageCommand(TEmbedPkgF &dialog, TSISPackageContents &contents, TSISInstallBlock &block,
    bool freePosition, QString &path);
