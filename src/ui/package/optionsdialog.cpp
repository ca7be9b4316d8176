// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/optionsdialog.h"

#include "app/document/projectnotify.h"
#include "app/settings/localization.h"
#include "base/error.h"
#include "base/texts.h"
#include "sis/condition.h"
#include "sis/controller.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/namesgrid.h"
#include "ui/widgets/palettecolours.h"
#include "ui/widgets/placement.h"
#include "ui/widgets/querytext.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QWidget *whitePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    UseBaseBackground(panel);
    return panel;
}

} // namespace

TPkgOptsF::TPkgOptsF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PkgOptsF"));
    setWindowTitle(QStringLiteral("Quillbox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *top = whitePanel(this);
    top->setFixedHeight(30);
    layout->addWidget(top);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 6, 0);
    body->addWidget(createTaskPanel());
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PkgOptionsList"));
    m_list->setAccessibleName(QStringLiteral("Options"));
    m_list->installEventFilter(this);
    body->addWidget(m_list, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, &TPkgOptsF::selectOption);

    body->addWidget(createPages(), 1);
    layout->addLayout(body, 1);
    layout->addWidget(createBottomPanel());
    resize(760, 420);
    ApplyToControls(this);
    const QString files = NamedCaption(QStringLiteral("PkgOptionFilesSheet"));
    const QString names = NamedCaption(QStringLiteral("PkgOptionNamesSheet"));
    if (!files.isEmpty())
        m_pages->setTabText(0, files);
    if (!names.isEmpty())
        m_pages->setTabText(1, names);
}

QWidget *TPkgOptsF::createTaskPanel()
{
    QWidget *tasks = whitePanel(this);
    tasks->setFixedWidth(
        qMax(170, fontMetrics().horizontalAdvance(QStringLiteral("Edit file properties")) + 40));
    auto *taskLayout = new QVBoxLayout(tasks);
    const auto link = [&](const char *name, const char *text) {
        TLinkLabel *added = addLink(QString::fromLatin1(name), QString::fromLatin1(text), tasks);
        taskLayout->addWidget(added);
        return added;
    };
    taskLayout->addWidget(BoldLabel(QStringLiteral("PkgOptionsTasksL"), QStringLiteral("Tasks"), tasks));
    connect(link("AddOptL", "&Add option"), &TLinkLabel::Clicked, this, &TPkgOptsF::AddOptionTask);
    connect(link("DelOptL", "Delete &option"), &TLinkLabel::Clicked, this, &TPkgOptsF::DeleteOptionTask);
    taskLayout->addSpacing(12);
    taskLayout->addWidget(
        BoldLabel(QStringLiteral("SelOptionTasksL"), QStringLiteral("Selected option tasks"), tasks));
    connect(link("PkgOptionAddFileL", "Add &file"), &TLinkLabel::Clicked, this,
        [this] { blockTask(AddFileTask); });
    connect(link("PkgOptionEmbedPkgL", "&Embed package"), &TLinkLabel::Clicked, this,
        [this] { blockTask(EmbedPackageTask); });
    connect(link("PkgOptionEditFileL", "Edit file &properties"), &TLinkLabel::Clicked, this,
        &TPkgOptsF::editFile);
    connect(
        link("PkgOptionDelFileL", "&Delete file"), &TLinkLabel::Clicked, this, &TPkgOptsF::DeleteFileTask);
    taskLayout->addStretch(1);
    return tasks;
}

QTabWidget *TPkgOptsF::createPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setMinimumWidth(280);
    m_tree = new QTreeWidget(m_pages);
    m_tree->setObjectName(QStringLiteral("PkgOptionFilesSheet"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pages->addTab(m_tree, QStringLiteral("Installation"));
    m_names = new TNamesGrid(false, m_pages);
    m_names->setObjectName(QStringLiteral("PkgOptionNamesSheet"));
    m_pages->addTab(m_names, QStringLiteral("Option names"));

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TPkgOptsF::treeSelectionChanged);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Link(QStringLiteral("PkgOptionEditFileL"))->isEnabled())
            editFile();
    });
    connect(m_names, &TNamesGrid::NameEdited, this, [this](int row, const QString &text) {
        const int option = m_list->currentRow();
        if (!m_controller || option < 0)
            return;
        if (SetOptionCaption(*m_controller, option, row, text)) {
            m_list->item(option)->setText(OptionListCaption(*m_controller, option));
            changed();
        }
    });
    return m_pages;
}

QWidget *TPkgOptsF::createBottomPanel()
{
    QWidget *bottom = whitePanel(this);
    bottom->setFixedHeight(qMax(30, fontMetrics().height() + 16));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 2, 6, 2);
    bottomLayout->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), bottom);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setAutoDefault(false);
    bottomLayout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    return bottom;
}

TLinkLabel *TPkgOptsF::addLink(const QString &name, const QString &text, QWidget *panel)
{
    auto *link = new TLinkLabel(name, text, panel);
    m_links.append(link);
    return link;
}

TLinkLabel *TPkgOptsF::Link(const QString &name) const
{
    for (TLinkLabel *link : m_links)
        if (link->objectName() == name)
            return link;
    return nullptr;
}

void TPkgOptsF::Prepare(TSISController &controller)
{
    m_controller = &controller;
    m_changed = false;
    m_pages->setCurrentIndex(0);
    m_names->hide();
    m_tree->clear();
    m_itemNodes.clear();
    m_nodes.clear();
    for (TLinkLabel *link : m_links)
        link->setEnabled(link->objectName() == QLatin1String("AddOptL"));
    Link(QStringLiteral("PkgOptionAddFileL"))->setVisible(bool(AddFileTask));
    Link(QStringLiteral("PkgOptionEmbedPkgL"))->setVisible(bool(EmbedPackageTask));
    Link(QStringLiteral("PkgOptionEditFileL"))->setVisible(bool(EditFileTask));
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (int i = 0; i < controller.SupportedOptions.Options.Count(); ++i)
        m_list->addItem(OptionListCaption(controller, i));
    m_list->setCurrentRow(-1);
    CentreOnOwner(*this);
}

bool TPkgOptsF::EditOptions(TSISController &controller)
{
    Prepare(controller);
    exec();
    return m_changed;
}

void TPkgOptsF::selectOption(int option)
{
    m_tree->clear();
    m_itemNodes.clear();
    m_nodes.clear();
    const bool selected = m_controller && option >= 0;
    for (const char *name : { "DelOptL", "PkgOptionAddFileL", "PkgOptionEmbedPkgL" })
        Link(QString::fromLatin1(name))->setEnabled(selected);
    Link(QStringLiteral("PkgOptionEditFileL"))->setEnabled(false);
    Link(QStringLiteral("PkgOptionDelFileL"))->setEnabled(false);
    if (!selected) {
        m_names->hide();
        return;
    }
    m_names->show();
    try {
        CheckOptionCaptions(*m_controller, option);
        m_names->Fill(m_controller->SupportedLanguages.Codes(),
            m_controller->SupportedOptions.Options.Item(option).Names.ToList());
    } catch (const QuillboxError &error) {
        m_names->Fill({}, {});
        TDialogs::ShowError(this, error.message());
    }
    fillTree();
}

void TPkgOptsF::fillTree()
{
    m_tree->clear();
    m_itemNodes.clear();
    m_nodes.clear();
    const int option = m_list->currentRow();
    if (!m_controller || option < 0)
        return;
    if (TSISIf *branch = FindOptionBlock(*m_controller, option))
        m_nodes = BlockTree(branch->InstallBlock);
    addNodes(nullptr, m_nodes);
    m_tree->expandAll();
    treeSelectionChanged();
}

void TPkgOptsF::addNodes(QTreeWidgetItem *parent, const QList<TBlockNode> &nodes)
{
    for (const TBlockNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.Caption);
        item->setData(0, Qt::UserRole, int(m_itemNodes.size()));
        m_itemNodes.append(&node);
        addNodes(item, node.Children);
    }
}

const TBlockNode *TPkgOptsF::nodeOf(QTreeWidgetItem *item) const
{
    const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
    return index >= 0 && index < m_itemNodes.size() ? m_itemNodes[index] : nullptr;
}

void TPkgOptsF::treeSelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    const TBlockNode *node = selected.size() == 1 ? nodeOf(selected.first()) : nullptr;
    const bool file = node && node->NodeKind == TBlockNode::File;
    const bool deletable = node && (file || node->NodeKind == TBlockNode::Embedded);
    Link(QStringLiteral("PkgOptionEditFileL"))->setEnabled(file);
    Link(QStringLiteral("PkgOptionDelFileL"))->setEnabled(deletable);
}

void TPkgOptsF::AddOptionTask()
{
    if (!m_controller)
        return;
    QString caption;
    if (!QueryText(CaptionText(40, QStringLiteral("Option name")),
            CaptionText(41, QStringLiteral("Enter option name:")), caption, this))
        return;
    const int option = AddOption(*m_controller, caption);
    changed();
    m_list->addItem(OptionListCaption(*m_controller, option));
    m_list->setCurrentRow(option);
}

void TPkgOptsF::DeleteOptionTask()
{
    const int option = m_list->currentRow();
    if (!m_controller || option < 0)
        return;
    if (TDialogs::Ask(this,
            MessageText(77, QStringLiteral("Are you sure you want to delete this option and all its files?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::No)
        return;
    m_tree->clear();
    m_itemNodes.clear();
    m_nodes.clear();
    bool found = false;
    try {
        found = DeleteOption(*m_controller, option);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    if (!found)
        TDialogs::ShowInfo(
            this, MessageText(75, QStringLiteral("Installation block of the option not found")));
    changed();
    {
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(option);
        m_list->setCurrentRow(-1);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(qMax(0, option - 1));
    else
        selectOption(-1);
}

void TPkgOptsF::blockTask(const std::function<bool(TSISInstallBlock &)> &task)
{
    const int option = m_list->currentRow();
    if (!m_controller || option < 0 || !task)
        return;
    TSISIf *branch = FindOptionBlock(*m_controller, option);
    if (!branch) {
        TDialogs::ShowError(
            this, MessageText(75, QStringLiteral("Installation block of the option not found")));
        return;
    }
    if (task(branch->InstallBlock)) {
        m_controller->InvalidateSignatures(false);
        changed();
    }
    fillTree();
}

void TPkgOptsF::editFile()
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    const TBlockNode *node = selected.size() == 1 ? nodeOf(selected.first()) : nullptr;
    if (!node || !node->Entry || !EditFileTask)
        return;
    if (EditFileTask(*node->Entry)) {
        m_controller->InvalidateSignatures(false);
        changed();
    }
    fillTree();
}

void TPkgOptsF::DeleteFileTask()
{
    if (!m_controller)
        return;
    QList<const TBlockNode *> nodes;
    for (QTreeWidgetItem *item : m_tree->selectedItems())
        if (const TBlockNode *node = nodeOf(item);
            node && (node->NodeKind == TBlockNode::File || node->NodeKind == TBlockNode::Embedded))
            nodes.append(node);
    if (nodes.isEmpty())
        return;
    if (TDialogs::Ask(this, MessageText(78, QStringLiteral("Are you sure you want to delete selected file?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::No)
        return;
    // Tree order, so that the nodes go last first.
    std::sort(nodes.begin(), nodes.end(), [this](const TBlockNode *a, const TBlockNode *b) {
        return m_itemNodes.indexOf(a) < m_itemNodes.indexOf(b);
    });
    try {
        DeleteBlockNodes(*m_controller, nodes);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    changed();
    fillTree();
}

void TPkgOptsF::changed()
{
    m_changed = true;
    ProjectNotify().MarkModified();
}

bool TPkgOptsF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && Link(QStringLiteral("DelOptL"))->isEnabled()) {
        DeleteOptionTask();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
