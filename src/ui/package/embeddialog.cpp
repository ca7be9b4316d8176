// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/embeddialog.h"

#include "app/package/embedcheck.h"
#include "app/settings/localization.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "base/texts.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/editing.h"
#include "sis/installblock.h"
#include "sis/sisfile.h"
#include "ui/package/fileentrydialog.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TEmbedPkgF::TEmbedPkgF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EmbedPkgF"));
    setWindowTitle(QStringLiteral("Embed package"));
    auto *layout = new QGridLayout(this);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("PkgPathEdit"));
    m_path->setAccessibleName(QStringLiteral("Package file"));
    m_path->setFixedWidth(350);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    browse->setFixedWidth(90);
    layout->addWidget(m_path, 0, 0);
    layout->addWidget(browse, 0, 1, Qt::AlignVCenter);
    auto *hint = new QLabel(QStringLiteral("To move the package, drag and drop it on desirable place"), this);
    hint->setObjectName(QStringLiteral("PkgPosL"));
    hint->setWordWrap(true);
    hint->setMinimumHeight(28);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    layout->addWidget(hint, 1, 0, 1, 2);
    m_view = new TPositionView(this);
    m_view->setObjectName(QStringLiteral("PkgPosTree"));
    m_view->setAccessibleName(QStringLiteral("Package position"));
    m_view->setHeaderHidden(true);
    m_view->setFixedHeight(200);
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    connect(m_view, &TPositionView::Dropped, this, &TEmbedPkgF::DropPackageOn);
    layout->addWidget(m_view, 2, 0, 1, 2);
    m_condition = new QCheckBox(QStringLiteral("Install only when package does not exist"), this);
    m_condition->setObjectName(QStringLiteral("PkgInstCheckBox"));
    m_condition->setChecked(true);
    layout->addWidget(m_condition, 3, 0, 1, 2);
    QDialogButtonBox *box = OkCancelButtonBox(this);
    m_ok = OkButton(box);
    layout->addWidget(box, 4, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path
            = TDialogs::OpenFileName(this, QFileInfo(m_path->text()).path(), EmbedPackageFilter());
        if (!path.isEmpty())
            CheckPackageFile(path);
    });
}

void TEmbedPkgF::fillView()
{
    FillPositionView(*m_view, *m_tree, m_nodes);
}

void TEmbedPkgF::DropPackageOn(QTreeWidgetItem *item)
{
    TPositionTree::Node *target = m_nodes.value(item);
    if (!m_tree || (!m_free && !m_tree->InsideHeld(target)))
        return;
    if (m_tree->Drop(target))
        fillView();
}

bool TEmbedPkgF::CheckPackageFile(const QString &path)
{
    m_path->setText(path);
    if (m_tree) {
        m_tree->EntryNode()->Caption = QFileInfo(path).fileName();
        fillView();
    }
    m_condition->setEnabled(true);
    const TPackageFileCheck check = CheckPackageFileHeader(path);
    if (!check.Exists) {
        TDialogs::ShowError(this, MessageText(70, QStringLiteral("Package not found")));
        m_ok->setEnabled(false);
        return false;
    }
    m_ok->setEnabled(check.Passes);
    if (!check.Passes) {
        // Refused, and the user hears why.
        TDialogs::ShowError(this, TDialogs::FileErrorText(path, check.Refusal));
        return false;
    }
    m_uid3 = check.Uid3;
    m_condition->setEnabled(NotInstalledConditionOffered(path, m_uid3));
    return true;
}

bool TEmbedPkgF::ChoosePackagePosition(
    TSISInstallBlock *&block, int &position, QString &path, bool freePosition)
{
    m_uid3 = 0;
    m_free = freePosition;
    TSISController *component = block ? block->OwningController() : nullptr;
    if (!component)
        return false;
    m_tree = std::make_unique<TPositionTree>(component->InstallBlock, *block, QFileInfo(path).fileName());
    fillView();
    const bool passes = CheckPackageFile(path);
    ApplyToControls(this);
    if (!passes) {
        m_tree.reset();
        return false;
    }
    m_view->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    // The path may have been edited: a file that would be refused must not leave an empty IF.
    const QString refusal = EmbedRefusal(m_path->text());
    const bool usable = accepted && refusal.isEmpty();
    if (accepted && !usable)
        TDialogs::ShowError(this, TDialogs::FileErrorText(m_path->text(), refusal));
    if (usable) {
        path = m_path->text();
        position = m_tree->EntryIndex();
        block = &m_tree->EntryBlock();
        if (m_condition->isEnabled() && m_condition->isChecked()) {
            block = &AddNotInstalledCondition(*block, m_uid3);
            position = 0;
        }
    }
    m_tree.reset();
    m_nodes.clear();
    m_view->clear();
    return usable;
}

bool EmbedPackageCommand(TEmbedPkgF &dialog, TSISPackageContents &contents, TSISInstallBlock &block,
    bool freePosition, QString &path)
{
    if (!QFileInfo(path).isFile() || !block.OwningController())
        return false;
    TSISInstallBlock *target = &block;
    int position = 0;
    if (!dialog.ChoosePackagePosition(target, position, path, freePosition))
        return false;
    const QString refusal = EmbedRefusal(path);
    if (!refusal.isEmpty()) {
        TDialogs::ShowError(&dialog, TDialogs::FileErrorText(path, refusal));
        return false;
    }
    EmbedPackageFile(contents, *target, position, path);
    return true;
}
