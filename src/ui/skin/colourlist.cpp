// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/colourlist.h"

#include "ui/widgets/palettecolours.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

// A delegate paints each row and the list turns mouse, key and menu input into requests, both
// working from SwatchRect(), so the painted square and the clickable one are the same. A row's
// colour and its changeable flag live in item data. The list never alters a colour itself: it
// emits ChangeRequested or ClearRequested with the current row and leaves the rest to the
// receiver. Rows that are not changeable stay selectable but lead to no request.
constexpr int kChangeableRole = Qt::UserRole + 2;
constexpr int kInset = 4;

class TColourRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height grows with the number of text lines but never falls below kRowHeight. With a font
    // height of 16, one line needs 16 + 12 = 28 and gets 32, while two lines need 32 + 12 = 44.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int lines = int(index.data(Qt::DisplayRole).toString().count(u'\n')) + 1;
        const int height
            = qMax(TColourList::kRowHeight, lines * option.fontMetrics.height() + 2 * kInset + 4);
        return { option.rect.width(), height };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        if (!selected) {
            painter->setPen(RowSeparatorColour(palette));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        // The swatch is taken from the full row, not from inner, because SwatchRect() applies its
        // own inset.
        const QRect inner = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
        const QRect swatch = TColourList::SwatchRect(option.rect);
        painter->setRenderHint(QPainter::Antialiasing);
        // Framed in the row's text colour, so that the swatch stands out of the row whatever its
        // colour (black on a dark palette, white on a light one).
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->setBrush(index.data(TColourList::kColourRole).value<QColor>());
        // The half-pixel inset centres the one-pixel outline on pixels, so antialiasing does not
        // blur it over two.
        painter->drawRoundedRect(QRectF(swatch).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        // The text ends 8 pixels before the swatch. In a row 200 wide and 32 high the swatch
        // starts at 176, which leaves 176 - 8 - 4 = 164 for the text.
        const QRect text(inner.left(), inner.top(), swatch.left() - 8 - inner.left(), inner.height());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        // Lines are elided one by one, so that a long first line loses only its own end and the
        // lines after it stay visible.
        QStringList lines = index.data(Qt::DisplayRole).toString().split(u'\n');
        for (QString &line : lines)
            line = option.fontMetrics.elidedText(line, Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, lines.join(u'\n'));
        painter->restore();
    }
};

} // namespace

TColourList::TColourList(const QString &name, QWidget *parent)
    : QListWidget(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(name);
    setItemDelegate(new TColourRowDelegate(this));
    // Without tracking, move events arrive only while a button is held, and the hand pointer would
    // not appear on hovering.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows differ in height with their line count, so the view has to ask for the size of each.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_change = m_menu->addAction(QStringLiteral("Change..."));
    m_change->setObjectName(QStringLiteral("SkinColorsListMenuChangeItem"));
    m_change->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_menu->addSeparator();
    m_clear = m_menu->addAction(QStringLiteral("Clear"));
    m_clear->setObjectName(QStringLiteral("SkinColorsListMenuClearItem"));
    connect(m_change, &QAction::triggered, this, &TColourList::requestChange);
    connect(m_clear, &QAction::triggered, this, [this] {
        if (RowChangeable(currentRow()))
            Q_EMIT ClearRequested(currentRow());
    });
}

QListWidgetItem *TColourList::AddRow(const QString &text, QColor colour, bool changeable)
{
    auto *item = new QListWidgetItem(text, this);
    item->setData(kColourRole, colour);
    item->setData(kChangeableRole, changeable);
    return item;
}

QRect TColourList::SwatchRect(const QRect &row)
{
    // For a row 200 by 32 at the origin the area is 192 by 20, so side is 20 and the square covers
    // x 176 to 195. The + 1 is there because QRect::right() is the last column inside the
    // rectangle. A row too small for the insets gives side 0.
    const QRect area = row.adjusted(kInset, kInset + 2, -kInset, -kInset - 2);
    const int side = qMax(0, qMin(area.height(), area.width()));
    return { area.right() - side + 1, area.top(), side, side };
}

QRect TColourList::SwatchRectOf(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? SwatchRect(visualItemRect(it)) : QRect();
}

// A row of -1, which currentRow() returns when nothing is current, has no item and counts as not
// changeable. Callers can therefore pass currentRow() unchecked.
bool TColourList::RowChangeable(int row) const
{
    const QListWidgetItem *it = item(row);
    return it && it->data(kChangeableRole).toBool();
}

void TColourList::requestChange()
{
    if (RowChangeable(currentRow()))
        Q_EMIT ChangeRequested(currentRow());
}

bool TColourList::overSwatch(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && RowChangeable(index.row()) && SwatchRectOf(index.row()).contains(pos);
}

void TColourList::mouseMoveEvent(QMouseEvent *event)
{
    viewport()->setCursor(overSwatch(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListWidget::mouseMoveEvent(event);
}

void TColourList::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first because it makes the clicked row current, and requestChange()
    // reports the current row.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && overSwatch(event->position().toPoint()))
        requestChange();
}

void TColourList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // On the swatch the first click has asked already.
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && indexAt(pos).isValid() && !overSwatch(pos))
        requestChange();
}

bool TColourList::isChangeKey(const QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier; masking it lets that key count as a
    // plain Enter.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (enter && modifiers == Qt::NoModifier)
        || (key.key() == Qt::Key_R && modifiers == Qt::ControlModifier);
}

bool TColourList::event(QEvent *event)
{
    // The list's own keys win over shortcuts of the window (a default button, another list's menu).
    if (event->type() == QEvent::ShortcutOverride && isChangeKey(*static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void TColourList::keyPressEvent(QKeyEvent *event)
{
    if (isChangeKey(*event)) {
        requestChange();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TColourList::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu acts on the current row, not on the one under the pointer, so without a current row
    // there is no menu.
    if (currentRow() < 0)
        return;
    const bool changeable = RowChangeable(currentRow());
    m_change->setEnabled(changeable);
    m_clear->setEnabled(changeable);
    m_menu->popup(event->globalPos() + QPoint(5, 5));
}
