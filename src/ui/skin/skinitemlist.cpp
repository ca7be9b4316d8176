// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinitemlist.h"

#include "ui/contents/imagethumbnail.h"
#include "ui/contents/lazypicture.h"
#include "ui/widgets/palettecolours.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws and drives a list whose rows carry their second line, image name and picture in item
// roles. AddRow stores the roles and the delegate reads them back while painting, so both sides
// must agree on the role numbers. The same actions serve the pop-up menu, the shortcuts and
// keyPressEvent, and UpdateActions decides which of them may run. "Select all" is the one action
// connected to its work here; the others just emit triggered.
constexpr int kImageNameRole = TSkinItemList::kImageNameRole;
constexpr int kSecondLineRole = TSkinItemList::kSecondLineRole;
constexpr int kPictureRole = TSkinItemList::kPictureRole;
constexpr int kMargin = 4;

class TSkinItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the larger of two text lines and the picture, each with its margins, plus one
    // pixel for the separator: a 15 pixel font gives max(38, 40) + 1 = 41, a 20 pixel one max(48,
    // 40) + 1 = 49. It must not depend on the index, because the list is set to uniform item
    // sizes.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const int lines = 2 * option.fontMetrics.height() + 2 * kMargin;
        return { TSkinItemList::kPictureSize * 4,
            std::max(lines, TSkinItemList::kPictureSize + 2 * kMargin) + 1 };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // With text and icon emptied, the style draws just the row's background, selection and
        // focus; otherwise its own text would lie under the lines painted below.
        background.text.clear();
        background.icon = {};
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        painter->save();
        const QRect row = option.rect;
        const QPixmap picture = index.data(kPictureRole).value<QPixmap>();
        const int size = TSkinItemList::kPictureSize;
        const QString imageName = index.data(kImageNameRole).toString();
        const QRect pictureRect(row.left() + kMargin, row.top() + (row.height() - size) / 2, size, size);
        const bool selected = option.state & QStyle::State_Selected;
        if (!picture.isNull())
            DrawPicture(*painter, pictureRect, picture,
                option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        else if (!imageName.isEmpty()) // an image that cannot be drawn
            StockPictureIcon().paint(painter, pictureRect.adjusted(6, 6, -6, -6));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int left = row.left() + size + 2 * kMargin;
        const int lineHeight = option.fontMetrics.height();
        const QRect first(left, row.top() + kMargin, row.right() - left - kMargin, lineHeight);
        // At least the last 82 pixels, more when the name needs it on this font.
        const int nameWidth
            = std::max(TSkinItemList::kImageNameWidth, option.fontMetrics.horizontalAdvance(imageName));
        // In a row from 0 to 299, with a name that fits in 82 pixels, the name starts at 299 - 4 -
        // 82 = 213, and the first line, starting at 40, gets 213 - 40 - 4 = 169 pixels. Without a
        // name it keeps the full 255.
        const QRect name(row.right() - kMargin - nameWidth, first.top(), nameWidth, lineHeight);
        const int firstWidth = imageName.isEmpty() ? first.width() : name.left() - left - kMargin;
        painter->drawText(QRect(left, first.top(), firstWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(
                index.data(Qt::DisplayRole).toString(), Qt::ElideRight, firstWidth));
        painter->drawText(name, Qt::AlignRight | Qt::AlignVCenter,
            option.fontMetrics.elidedText(imageName, Qt::ElideLeft, name.width()));
        const QRect second(left, first.bottom() + 1, first.width(), lineHeight);
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(
                index.data(kSecondLineRole).toString(), Qt::ElideRight, second.width()));
        painter->setPen(RowSeparatorColour(option.palette));
        painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
        painter->restore();
    }
};

QAction *menuAction(
    QWidget *owner, QMenu *menu, const QString &name, const QString &text, const QKeySequence &key)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    // The action belongs to the list as well as to the menu, so its key works while the menu is
    // closed, but with this context just while the list itself has the focus.
    action->setShortcutContext(Qt::WidgetShortcut);
    owner->addAction(action);
    menu->addAction(action);
    return action;
}

} // namespace

TSkinItemList::TSkinItemList(const QString &name, const QStringList &menuNames, QWidget *parent)
    : QListWidget(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new TSkinItemDelegate(this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(kPictureSize + kImageNameWidth + 200);
    // value() gives an empty object name for a missing entry, so a shorter menuNames does not read
    // past the end.
    m_edit = menuAction(
        this, m_menu, menuNames.value(0), QStringLiteral("Edit..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    m_delete = menuAction(
        this, m_menu, menuNames.value(1), QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    m_menu->addSeparator();
    m_extract = menuAction(this, m_menu, menuNames.value(2), QStringLiteral("Extract image..."),
        QKeySequence(Qt::CTRL | Qt::Key_S));
    if (menuNames.size() > 3) {
        m_menu->addSeparator();
        QAction *all = menuAction(
            this, m_menu, menuNames.value(3), QStringLiteral("Select all"), QKeySequence::SelectAll);
        connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
    }
}

// The list never calls this itself: its owner has to, after a change of the selection or of
// editable, since a new QAction starts enabled.
void TSkinItemList::UpdateActions(bool editable)
{
    const qsizetype selected = SelectedRows().size();
    m_edit->setEnabled(editable && selected == 1);
    m_delete->setEnabled(editable && selected > 0);
    m_extract->setEnabled(selected > 0);
}

QListWidgetItem *TSkinItemList::AddRow(const QString &first, const QString &imageName, const QString &second,
    const std::function<QPixmap()> &picture)
{
    // The lambda keeps its own copy of picture and may run long after AddRow has returned, so
    // whatever picture refers to must still exist then. An empty function yields a null pixmap.
    auto *item = new TLazyPicture<QListWidgetItem>(
        kPictureRole, [picture] { return picture ? QVariant(picture()) : QVariant(QPixmap()); }, first);
    addItem(item);
    item->setData(kImageNameRole, imageName);
    item->setData(kSecondLineRole, second);
    item->setToolTip(second.isEmpty() ? first : first + u'\n' + second);
    return item;
}

QList<int> TSkinItemList::SelectedRows() const
{
    // Walking the items from the top gives ascending indices, in whatever order the rows were
    // selected.
    QList<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows.append(i);
    return rows;
}

void TSkinItemList::SelectRow(int row)
{
    // Cleared before the range check, so that an index such as -1 leaves no row selected.
    clearSelection();
    if (row < 0 || row >= count())
        return;
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(row));
}

void TSkinItemList::keyPressEvent(QKeyEvent *event)
{
    // The menu's keys work whenever the list has the focus, also where the window's shortcut
    // handling does not reach it.
    // Enter edits the row, as in the other lists of the skin pages; without an edit it goes on to
    // the window.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Plain Enter never reaches QListWidget, whichever branch runs; ignoring the event lets it
        // go on to the parent widget. Enter with Ctrl, Shift or Alt continues with the code below.
        if (m_edit->isEnabled()) {
            m_edit->trigger();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    const QKeySequence pressed(event->keyCombination());
    // A disabled action is passed over and its key goes to QListWidget, which also handles Ctrl+A,
    // as "Select all" is not in this set.
    for (QAction *action : { m_edit, m_delete, m_extract })
        if (action->isEnabled() && action->shortcut() == pressed) {
            action->trigger();
            event->accept();
            return;
        }
    QListWidget::keyPressEvent(event);
}

void TSkinItemList::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
}
