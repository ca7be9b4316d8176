// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/namesgrid.h"

#include "app/package/identityedit.h"

#include <QHeaderView>
#include <QKeyEvent>

TNamesGrid::TNamesGrid(bool numbered, QWidget *parent)
    : QTableWidget(parent)
    , m_numbered(numbered)
{
    setColumnCount(numbered ? 3 : 2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Room for five rows of the default height, 110 pixels.
    setMinimumHeight(5 * 22);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reports edits of the name column only. m_filling holds the signal back while Fill() writes
    // the cells, so listeners do not take loaded names for edits.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling && item->column() == NameColumn())
            Q_EMIT NameEdited(item->row(), item->text());
    });
}

// Rebuilds every row from the two lists, which are matched by position. The number of languages
// decides the number of rows: missing names become empty cells and surplus names are dropped.
void TNamesGrid::Fill(const QList<quint32> &languages, const QStringList &names)
{
    m_filling = true;
    clearContents();
    setRowCount(int(languages.size()));
    for (int row = 0; row < languages.size(); ++row) {
        if (m_numbered) {
            auto *number = new QTableWidgetItem(QString::number(row + 1));
            number->setTextAlignment(Qt::AlignCenter);
            // Without the selectable and editable flags the number is display only.
            number->setFlags(Qt::ItemIsEnabled);
            setItem(row, 0, number);
        }
        auto *language = new QTableWidgetItem(LanguageDisplayName(languages[row]));
        language->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable
            | (m_languageEditable ? Qt::ItemIsEditable : Qt::NoItemFlags));
        // The cell shows a display name; the numeric language code is kept beside it under
        // UserRole.
        language->setData(Qt::UserRole, languages[row]);
        setItem(row, LanguageColumn(), language);
        auto *name = new QTableWidgetItem(row < names.size() ? names[row] : QString());
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(row, NameColumn(), name);
    }
    // Cleared only after the last cell is set; from here on a changed name is reported.
    m_filling = false;
    layoutColumns();
}

QString TNamesGrid::Name(int row) const
{
    // A row out of range has no item and reads as an empty name.
    const QTableWidgetItem *cell = item(row, NameColumn());
    return cell ? cell->text() : QString();
}

void TNamesGrid::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    // Outside editing, Enter moves down one row and stays put on the last. It is accepted even
    // there, so it does not reach the dialog's default button. During editing the key goes to the
    // base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        if (row + 1 < rowCount())
            setCurrentCell(row + 1, currentColumn());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TNamesGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first; only then does the current cell move.
    QTableWidget::closeEditor(editor, hint);
    // Enter in a name ends its editing and goes on to the next row.
    if (hint == QAbstractItemDelegate::SubmitModelCache && currentRow() + 1 < rowCount())
        setCurrentCell(currentRow() + 1, currentColumn());
}

void TNamesGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    layoutColumns();
}

void TNamesGrid::layoutColumns()
{
    // Room for three digits in the current font, or nothing when the grid has no number column.
    const int number = m_numbered ? fontMetrics().horizontalAdvance(QStringLiteral("000")) : 0;
    // Never negative, even when the grid is narrower than the number column.
    const int rest = qMax(0, viewport()->width() - number);
    if (m_numbered)
        setColumnWidth(0, number);
    setColumnWidth(LanguageColumn(), rest / 2);
    // Takes the remainder instead of a second half, so an odd width leaves no gap: 271 pixels
    // split into 135 and 136.
    setColumnWidth(NameColumn(), rest - rest / 2);
}
