// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/textlabel.h"

#include "ui/widgets/captionedlabel.h"
#include "ui/widgets/palettecolours.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Pairs a value label with a caption, and stacks such pairs in a panel. The caption is a sibling
// of its label, not a child, so the label passes on its own moves, visibility, enabled state and
// layout direction, and PlaceTitle computes the caption's position in the coordinates of their
// common parent. TLabels computes the geometry of its labels in Relayout, which a count of open
// updates holds back until the outermost EndUpdate.
TTextLabel::TTextLabel(QWidget *parent)
    : QLabel(parent)
    , m_title(new QLabel(parent))
{
    setTextFormat(Qt::PlainText);
    m_title->setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ReadWithCaption(m_title, this);
}

TTextLabel::~TTextLabel()
{
    // The common parent may have deleted the caption already; the QPointer is then null and the
    // delete does nothing.
    delete m_title.data();
}

void TTextLabel::SetLabelPosition(TLabelPosition position)
{
    m_position = position;
    PlaceTitle();
}

void TTextLabel::SetLabelSpacing(int spacing)
{
    m_spacing = spacing;
    PlaceTitle();
}

void TTextLabel::SetBorder(bool border)
{
    m_border = border;
    // The side margins keep the text clear of the frame.
    setContentsMargins(border ? 2 : 0, 0, border ? 2 : 0, 0);
    update();
}

void TTextLabel::SetBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void TTextLabel::PlaceTitle()
{
    if (!m_title)
        return;
    // Both must share a parent for the label's geometry to apply to the caption. Changing the
    // parent hides a widget, and showEvent brings the caption back along with the label.
    if (m_title->parentWidget() != parentWidget())
        m_title->setParent(parentWidget());
    m_title->adjustSize();
    const QRect r = geometry();
    const QSize t = m_title->size();
    QPoint at;
    switch (m_position) {
    case TLabelPosition::Above:
        at = { r.left(), r.top() - m_spacing - t.height() };
        break;
    case TLabelPosition::Below:
        // QRect's bottom is the last row inside: a label at y 10 with height 20 has bottom 29, so
        // with a spacing of 3 the caption starts at 33. The same holds for right.
        at = { r.left(), r.bottom() + 1 + m_spacing };
        break;
    case TLabelPosition::Left: {
        int y = r.top();
        if (alignment() & Qt::AlignVCenter)
            y = r.top() + (r.height() - t.height()) / 2;
        else if (alignment() & Qt::AlignBottom)
            y = r.bottom() + 1 - t.height();
        at = { r.left() - m_spacing - t.width(), y };
        break;
    }
    case TLabelPosition::Right:
        at = { r.right() + 1 + m_spacing, r.top() + (r.height() - t.height()) / 2 };
        break;
    }
    m_title->move(at);
}

void TTextLabel::moveEvent(QMoveEvent *event)
{
    QLabel::moveEvent(event);
    PlaceTitle();
}

void TTextLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    PlaceTitle();
}

void TTextLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (!m_title)
        return;
    // Siblings inherit nothing from each other, so these states are copied to the caption.
    switch (event->type()) {
    case QEvent::ParentChange:
        PlaceTitle();
        break;
    case QEvent::EnabledChange:
        m_title->setEnabled(isEnabled());
        break;
    case QEvent::LayoutDirectionChange:
        m_title->setLayoutDirection(layoutDirection());
        break;
    default:
        break;
    }
}

void TTextLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (m_title)
        m_title->show();
}

void TTextLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    if (m_title)
        m_title->hide();
}

void TTextLabel::paintEvent(QPaintEvent *event)
{
    if (m_border || hasFocus()) {
        QPainter painter(this);
        // The focus shows as a frame twice as thick in the palette's selection colour.
        if (hasFocus())
            painter.setPen(QPen(ReadableOn(palette().color(QPalette::Highlight),
                                    palette().color(backgroundRole()), kLineContrast),
                2));
        else
            painter.setPen(ReadableOn(m_borderColor, palette().color(backgroundRole()), kLineContrast));
        // The two-pixel pen is centred on its path, so an inset of one covers the outermost two
        // pixels. The thin pen draws one pixel beyond the width and height, hence the -1 on the
        // right and bottom.
        painter.drawRect(hasFocus() ? rect().adjusted(1, 1, -1, -1) : rect().adjusted(0, 0, -1, -1));
    }
    QLabel::paintEvent(event);
}

void TTextLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier, which must not count as a modifier here.
    if ((focusPolicy() & Qt::TabFocus) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        Q_EMIT Activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TTextLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // The focus frame is drawn in paintEvent, so gaining or losing the focus needs a repaint.
    update();
}

void TTextLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

void TTextLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT Clicked();
}

TLabels::TLabels(QWidget *parent)
    : QWidget(parent)
{
}

TTextLabel *TLabels::AddLabel(const QString &name, const QString &title)
{
    auto *label = new TTextLabel(this);
    label->setObjectName(name);
    label->TitleLabel()->setObjectName(name + QStringLiteral("Title"));
    label->TitleLabel()->setText(title);
    label->SetBorder(m_borders);
    m_labels.append(label);
    if (!m_updating)
        Relayout();
    return label;
}

void TLabels::RemoveLabel(TTextLabel *label)
{
    // Only a label found in the list is deleted; any pointer to it held elsewhere is dangling
    // afterwards.
    if (m_labels.removeOne(label))
        delete label;
    if (!m_updating)
        Relayout();
}

void TLabels::ClearTexts()
{
    for (TTextLabel *label : m_labels)
        label->clear();
}

void TLabels::SetLabelBorders(bool borders)
{
    m_borders = borders;
    for (TTextLabel *label : m_labels)
        label->SetBorder(borders);
}

void TLabels::SetLabelHeight(int height)
{
    m_labelHeight = height;
    if (!m_updating)
        Relayout();
}

void TLabels::EndUpdate()
{
    // Updates may nest, and only the last EndUpdate lays out. One without a BeginUpdate does
    // nothing, so the count stays at zero or above.
    if (m_updating > 0 && --m_updating == 0)
        Relayout();
}

void TLabels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_updating)
        Relayout();
}

void TLabels::Relayout()
{
    // The first pass finds the widest caption on the left, since every label's left edge depends
    // on it. Captions 60 and 40 wide give a shift of 76, so both labels start at 84; spacings of
    // 16 and 36 then put both captions at 8.
    int widestCaption = 0;
    for (TTextLabel *label : m_labels) {
        label->TitleLabel()->adjustSize();
        if (label->LabelPosition() == TLabelPosition::Left)
            widestCaption = std::max(widestCaption, label->TitleLabel()->width());
    }
    const int shift = widestCaption ? widestCaption + 16 : 0;
    int y = 6;
    int bottom = 0;
    for (TTextLabel *label : m_labels) {
        const int spacing = 3;
        if (label->LabelPosition() == TLabelPosition::Above)
            y += label->TitleLabel()->height() + spacing;
        const int left = 8 + (label->LabelPosition() == TLabelPosition::Left ? shift : 0);
        // A panel narrower than its margins still gives the label a positive width.
        const int width = std::max(10, this->width() - left - 8);
        int height = m_labelHeight;
        if (label->wordWrap()) {
            const QRect area(
                0, 0, width - label->contentsMargins().left() - label->contentsMargins().right() + 2, 10000);
            // Wrapped text is measured in a practically unlimited height and can only enlarge the
            // row, which is never lower than the set label height.
            height = std::max(
                height, label->fontMetrics().boundingRect(area, Qt::TextWordWrap, label->text()).height());
        }
        label->setGeometry(left, y, width, height);
        if (label->LabelPosition() == TLabelPosition::Left)
            label->SetLabelSpacing(shift - label->TitleLabel()->width());
        y += height + 6;
        bottom = label->geometry().bottom() + 1;
    }
    // Two plain labels of height 20 lie at 6 and 32 and end at 52, which makes the minimum 58; an
    // empty panel gets 6.
    setMinimumHeight(bottom + 6);
}
