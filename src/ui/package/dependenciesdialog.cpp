// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/dependenciesdialog.h"

#include "app/document/projectnotify.h"
#include "app/package/dependencyedit.h"
#include "app/settings/localization.h"
#include "base/error.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "sis/controller.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/namesgrid.h"
#include "ui/widgets/placement.h"
#include "ui/widgets/querytext.h"
#include "ui/widgets/spinedit.h"
#include "ui/widgets/uidedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

// The version number that stands for any version.
constexpr int kAnyNumber = -1;

} // namespace

TSoftDepF::TSoftDepF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SoftDepF"));
    setWindowTitle(QStringLiteral("Quillbox"));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_delete = ImageToolButton(QStringLiteral("DelSoftDepBtn"), QStringLiteral("Delete dependency"), 3, this);
    QToolButton *add
        = ImageToolButton(QStringLiteral("AddSoftDepBtn"), QStringLiteral("Add dependency"), 1, this);
    tools->addWidget(m_delete);
    tools->addWidget(add);
    tools->addStretch(1);
    left->addLayout(tools);
    connect(m_delete, &QToolButton::clicked, this, &TSoftDepF::DeleteDependency);
    connect(add, &QToolButton::clicked, this, &TSoftDepF::AddDependency);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("SoftDepList"));
    m_list->setAccessibleName(QStringLiteral("Dependencies"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumWidth(280);
    m_list->setHeaderLabels({ CaptionText(30, QStringLiteral("Application UID")),
        CaptionText(31, QStringLiteral("From Version")), CaptionText(32, QStringLiteral("To Version")) });
    m_list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_list->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    m_list->installEventFilter(this);
    left->addWidget(m_list, 1);
    body->addLayout(left, 1);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        showDependency(current ? m_list->indexOfTopLevelItem(current) : -1);
    });

    m_side = new QStackedWidget(this);
    auto *help = new QLabel(
        QStringLiteral("Select dependency in the list or add a new one to edit its properties"), m_side);
    help->setObjectName(QStringLiteral("CurrentSoftDepHelpL"));
    help->setAlignment(Qt::AlignCenter);
    help->setWordWrap(true);
    m_pages = new QTabWidget(m_side);
    QWidget *common = makeCommonPage();
    common->setObjectName(QStringLiteral("SoftDepCommonSheet"));
    m_pages->addTab(common, QStringLiteral("Common properties"));
    m_names = new TNamesGrid(false, m_pages);
    m_names->setObjectName(QStringLiteral("SoftDepNamesSheet"));
    m_pages->addTab(m_names, QStringLiteral("Dependency names"));
    m_side->addWidget(help);
    m_side->addWidget(m_pages);
    body->addWidget(m_side, 1);
    layout->addLayout(body, 1);

    layout->addWidget(OkButtonBox(this));
    resize(560, 380);
    ApplyToControls(this);
    // Tab captions follow the pages' names in the language file.
    m_pages->setTabText(0,
        NamedCaption(QStringLiteral("SoftDepCommonSheet")).isEmpty()
            ? m_pages->tabText(0)
            : NamedCaption(QStringLiteral("SoftDepCommonSheet")));
    m_pages->setTabText(1,
        NamedCaption(QStringLiteral("SoftDepNamesSheet")).isEmpty()
            ? m_pages->tabText(1)
            : NamedCaption(QStringLiteral("SoftDepNamesSheet")));
}

QWidget *TSoftDepF::makeCommonPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *uidBox = new QGroupBox(QStringLiteral("Application UID"), page);
    uidBox->setObjectName(QStringLiteral("SoftDepAppUIDBox"));
    auto *uidRow = new QHBoxLayout(uidBox);
    auto *uidLabel = new QLabel(QStringLiteral("&UID:"), uidBox);
    uidLabel->setObjectName(QStringLiteral("SoftDepUIDL"));
    m_uid = new TUIDEdit(uidBox);
    m_uid->setObjectName(QStringLiteral("SoftDepUIDEdit"));
    uidLabel->setBuddy(m_uid);
    uidRow->addWidget(uidLabel);
    uidRow->addWidget(m_uid, 1);
    layout->addWidget(uidBox);

    auto *range = new QGroupBox(QStringLiteral("Application version range"), page);
    range->setObjectName(QStringLiteral("SoftDepVerRangeBox"));
    auto *grid = new QGridLayout(range);
    const char *names[3] = { "MajorVerL", "MinorVerL", "BuildVerL" };
    const char *captions[3] = { "&Major version", "Mi&nor version", "&Build" };
    auto *from = new QLabel(QStringLiteral("From Version"), range);
    from->setObjectName(QStringLiteral("SoftDepFromVerL"));
    grid->addWidget(from, 0, 0, 1, 3);
    m_includeTo = new QCheckBox(QStringLiteral("Include 'To Version'"), range);
    m_includeTo->setObjectName(QStringLiteral("IncToVerCheckBox"));
    auto *to = new QLabel(QStringLiteral("To Version"), range);
    to->setObjectName(QStringLiteral("SoftDepToVerL"));
    for (int part = 0; part < 2; ++part) {
        const int top = part == 0 ? 1 : 5;
        for (int i = 0; i < 3; ++i) {
            auto *label = new QLabel(QString::fromLatin1(captions[i]), range);
            label->setObjectName(QString::fromLatin1(names[i]));
            // -1 is "any"; above it the full width of the stored numbers.
            QSpinBox *spin = MakeVersionSpin(range, kAnyNumber, INT_MAX);
            spin->setObjectName(QStringLiteral("SoftDepVersion%1").arg(part * 3 + i));
            label->setBuddy(spin);
            SpinLineEdit(spin)->installEventFilter(this);
            m_spins[part * 3 + i] = spin;
            grid->addWidget(label, top, i);
            grid->addWidget(spin, top + 1, i);
        }
    }
    grid->addWidget(m_includeTo, 3, 0, 1, 3);
    grid->addWidget(to, 4, 0, 1, 3);
    layout->addWidget(range);
    layout->addStretch(1);
    connect(m_includeTo, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 3; i < 6; ++i)
            m_spins[i]->setEnabled(on);
    });
    // The check box sits between the two versions, and so it comes in the tab order.
    SetTabChain(
        { m_uid, m_spins[0], m_spins[1], m_spins[2], m_includeTo, m_spins[3], m_spins[4], m_spins[5] });
    return page;
}

void TSoftDepF::Prepare(TSISController &controller)
{
    m_controller = &controller;
    m_changed = false;
    m_shown = -1;
    fill();
    CentreOnOwner(*this);
}

bool TSoftDepF::EditDependencies(TSISController &controller)
{
    Prepare(controller);
    exec();
    return m_changed;
}

void TSoftDepF::fill()
{
    m_list->clear();
    const auto &dependencies = m_controller->Prerequisites.Dependencies;
    for (int i = 0; i < dependencies.Count(); ++i) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setTextAlignment(1, Qt::AlignCenter);
        item->setTextAlignment(2, Qt::AlignCenter);
        refreshRow(i);
    }
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    showDependency(-1);
}

void TSoftDepF::refreshRow(int row)
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (!item)
        return;
    const TSISDependency &dependency = m_controller->Prerequisites.Dependencies.Item(row);
    item->setText(0, UidText(dependency.UID));
    item->setText(1, DependencyVersionText(dependency.VersionRange.From));
    item->setText(2, DependencyVersionText(dependency.VersionRange.To));
}

int TSoftDepF::currentRow() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

void TSoftDepF::showDependency(int row)
{
    takeValues();
    m_shown = -1;
    m_delete->setEnabled(row >= 0);
    if (row < 0 || !m_controller) {
        m_side->setCurrentIndex(0);
        return;
    }
    const TSISDependency &dependency = m_controller->Prerequisites.Dependencies.Item(row);
    const TDependencyValues values = DependencyValues(dependency);
    m_uid->SetUID(values.Uid);
    for (int i = 0; i < 3; ++i) {
        ShowStoredNumber(m_spins[i], values.From[i], kAnyNumber);
        ShowStoredNumber(m_spins[i + 3], values.To[i], kAnyNumber);
    }
    m_includeTo->setChecked(values.IncludeTo);
    for (int i = 3; i < 6; ++i)
        m_spins[i]->setEnabled(values.IncludeTo);
    m_side->setCurrentIndex(1);
    try {
        CheckDependencyNames(*m_controller, dependency);
        m_names->Fill(m_controller->SupportedLanguages.Codes(), values.Names);
    } catch (const QuillboxError &error) {
        m_names->Fill({}, {});
        m_shown = row;
        TDialogs::ShowError(this, error.message());
        return;
    }
    m_shown = row;
}

void TSoftDepF::takeValues()
{
    if (!m_controller || m_shown < 0 || m_shown >= m_controller->Prerequisites.Dependencies.Count())
        return;
    TSISDependency &dependency = m_controller->Prerequisites.Dependencies.Item(m_shown);
    TDependencyValues values = DependencyValues(dependency);
    values.Uid = m_uid->UID();
    for (int i = 0; i < 3; ++i) {
        m_spins[i]->interpretText();
        m_spins[i + 3]->interpretText();
        values.From[i] = m_spins[i]->value();
        values.To[i] = m_spins[i + 3]->value();
    }
    values.IncludeTo = m_includeTo->isChecked();
    for (int i = 0; i < m_names->rowCount() && i < values.Names.size(); ++i)
        values.Names[i] = m_names->Name(i);
    if (TakeDependencyValues(dependency, values)) {
        m_changed = true;
        refreshRow(m_shown);
        ProjectNotify().MarkModified();
    }
}

void TSoftDepF::AddDependency()
{
    if (!m_controller)
        return;
    QString name;
    if (!QueryText(CaptionText(33, QStringLiteral("Dependency name")),
            CaptionText(34, QStringLiteral("Enter dependency name:")), name, this))
        return;
    takeValues();
    m_shown = -1;
    const int row = ::AddDependency(*m_controller, name);
    auto *item = new QTreeWidgetItem(m_list);
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
    refreshRow(row);
    m_changed = true;
    ProjectNotify().MarkModified();
    m_list->setCurrentItem(item);
    m_list->setFocus();
}

void TSoftDepF::DeleteDependency()
{
    const int row = currentRow();
    if (!m_controller || row < 0)
        return;
    if (TDialogs::Ask(this, MessageText(55, QStringLiteral("Delete selected dependency?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::No)
        return;
    m_shown = -1;
    ::DeleteDependency(*m_controller, row);
    m_changed = true;
    ProjectNotify().MarkModified();
    delete m_list->takeTopLevelItem(row);
    const int select = qMax(0, row - 1);
    if (select < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(select));
    else
        showDependency(-1);
}

void TSoftDepF::done(int result)
{
    takeValues();
    QDialog::done(result);
}

bool TSoftDepF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_list && key->key() == Qt::Key_Delete && m_delete->isEnabled()) {
        DeleteDependency();
        return true;
    }
    for (int i = 0; i < 6; ++i)
        if (watched == SpinLineEdit(m_spins[i])
            && MoveBetweenEdits(key, SpinLineEdit(m_spins[i]), i > 0 ? m_spins[i - 1] : nullptr,
                i < 5 ? m_spins[i + 1] : nullptr))
            return true;
    return QDialog::eventFilter(watched, event);
}
