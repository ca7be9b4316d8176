// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/appbasedialog.h"

#include "app/contents/filecontentse32.h"
#include "app/settings/localization.h"
#include "app/skin/skinsearch.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "formats/skinitems.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Lets the user pick one application UID from a filtered list. Execute fills the list from the
// database and runs the dialog, and the filter then only hides or shows rows, never removing them.
// Each row carries its UID as a number under this role, which is how ApplyFilter recognises the
// current row and how Execute reads the result without parsing the text shown. The event filter
// joins the search box and the list into one keyboard path.
constexpr int kUidRole = Qt::UserRole + 1;
}

TAppBaseF::TAppBaseF(const TSkinItemsDatabase *database, QWidget *parent)
    : QDialog(parent)
    , m_database(database)
    , m_filter(new QLineEdit(this))
    , m_list(new QTreeWidget(this))
    , m_select(new QPushButton(QStringLiteral("Select"), this))
{
    setObjectName(QStringLiteral("AppBaseF"));
    setWindowTitle(QStringLiteral("Application database - Quillbox"));
    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Search:"), this);
    label->setObjectName(QStringLiteral("AppBaseFListFilterL"));
    m_filter->setObjectName(QStringLiteral("AppBaseFListFilterEdit"));
    m_filter->setMinimumWidth(200);
    label->setBuddy(m_filter);
    filterRow->addWidget(label);
    filterRow->addWidget(m_filter);
    filterRow->addStretch(1);
    layout->addLayout(filterRow);

    m_list->setObjectName(QStringLiteral("AppDBList"));
    m_list->setAccessibleName(QStringLiteral("Applications"));
    m_list->setHeaderLabels(
        { CaptionText(287, QStringLiteral("UID")), CaptionText(288, QStringLiteral("Name")) });
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tooltip quotes the button as the user sees it: the translated caption if there is one,
    // else its own text, without the & that marks the shortcut.
    const QString select = NamedCaption(QStringLiteral("AppBaseFSelectBtn"));
    m_list->setToolTip(CaptionText(
        289, QStringLiteral("Choose an application from the list by clicking on its name and press '%1'"))
                           .arg(QString(select.isEmpty() ? m_select->text() : select).remove(u'&')));
    m_list->header()->resizeSection(0, 120);
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_select->setObjectName(QStringLiteral("AppBaseFSelectBtn"));
    buttons->addButton(m_select, QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &TAppBaseF::ApplyFilter);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TAppBaseF::updateSelect);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_list->currentItem())
            accept();
    });
    // Both widgets would handle the arrow and Enter keys themselves, so the dialog has to see them
    // first.
    m_filter->installEventFilter(this);
    m_list->installEventFilter(this);
    ApplyToControls(this);
    resize(460, 420);
}

void TAppBaseF::fill()
{
    m_list->clear();
    // No database or no application list leaves the list empty.
    TSkinItems *apps = m_database ? m_database->Applications() : nullptr;
    for (int i = 0; apps && i < apps->Count(); ++i) {
        const TSkinItem *item = apps->Item(i);
        auto *row = new QTreeWidgetItem(m_list, { UidText(item->MinorID), item->Description });
        row->setData(0, kUidRole, item->MinorID);
    }
}

void TAppBaseF::ApplyFilter()
{
    const QString text = m_filter->text();
    QTreeWidgetItem *currentRow = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        const bool current = row->data(0, kUidRole).toUInt() == m_current;
        row->setHidden(!current && !MatchesSkinSearch(text, row->text(0), row->text(1)));
        if (current && !currentRow)
            currentRow = row;
    }
    // Only when nothing is selected, so that typing in the filter does not take away a row the
    // user has picked.
    if (currentRow && m_list->selectedItems().isEmpty()) {
        m_list->setCurrentItem(currentRow);
        m_list->scrollToItem(currentRow, QAbstractItemView::PositionAtTop);
        // Leave a few rows above it in view.
        m_list->verticalScrollBar()->setValue(std::max(0,
            m_list->verticalScrollBar()->value()
                - 100 / std::max(1, m_list->visualItemRect(currentRow).height())));
    }
    // Hiding a row does not change the selection, so no signal would bring the button up to date.
    updateSelect();
}

void TAppBaseF::updateSelect()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // A selected row stays selected when the filter hides it; the button is then off, as the user
    // cannot see what would be chosen.
    m_select->setEnabled(!selected.isEmpty() && !selected.first()->isHidden());
}

int TAppBaseF::Execute(quint32 &uid)
{
    if (!m_database)
        return QDialog::Rejected;
    // Set before the rows are filtered, as ApplyFilter compares each row with it.
    m_current = uid;
    m_filter->clear();
    fill();
    // Called outright because clear() signals a change only if the box held text, and at that
    // moment the list still had its old rows.
    ApplyFilter();
    m_filter->setFocus();
    const int result = exec();
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // On this path uid keeps the caller's value.
    if (result != QDialog::Accepted || selected.isEmpty())
        return QDialog::Rejected;
    uid = selected.first()->data(0, kUidRole).toUInt();
    return result;
}

bool TAppBaseF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_filter && key->key() == Qt::Key_Down) {
        m_list->setFocus();
        return true;
    }
    if (watched == m_list) {
        // Nothing above the current item means it is the first row shown, as rows hidden by the
        // filter do not count. Up then leaves the list for the search box; Ctrl+Up does so from
        // any row.
        const bool atTop = m_list->currentItem() && m_list->itemAbove(m_list->currentItem()) == nullptr;
        if (key->key() == Qt::Key_Up && (key->modifiers() & Qt::ControlModifier || atTop)) {
            m_filter->setFocus();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_list->currentItem()) {
            // The current row need not be selected, for instance after Ctrl+click on it, and
            // Execute reads the selection.
            m_list->currentItem()->setSelected(true);
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
