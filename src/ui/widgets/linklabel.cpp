// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/linklabel.h"

#include "ui/widgets/palettecolours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TLinkLabel::TLinkLabel(const QString &name, const QString &text, QWidget *parent, bool bold)
    : QLabel(text, parent)
    , m_bold(bold)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so clicking the link does not leave the focus frame
    // on it.
    setFocusPolicy(Qt::TabFocus);
    // Its own buddy: the "&" of the caption becomes a mnemonic that runs the link.
    setBuddy(this);
    // The palette's link colour, readable on whatever the label sits on; grey while disabled.
    SetReadableTextColour(this, [](const QPalette &palette) { return palette.color(QPalette::Link); });
    restyle();
}

bool TLinkLabel::event(QEvent *event)
{
    // QLabel would answer the shortcut by giving its buddy the focus; handling it here runs the
    // link instead.
    if (event->type() == QEvent::Shortcut) {
        Activate();
        return true;
    }
    return QLabel::event(event);
}

// Mouse, keyboard and mnemonic all end here, so this one test keeps a disabled or hidden link from
// emitting Clicked.
void TLinkLabel::Activate()
{
    if (isEnabled() && isVisible())
        Q_EMIT Clicked();
}

void TLinkLabel::restyle()
{
    QFont f = font();
    // Hover and focus each underline the link. This has to be run again whenever one of the three
    // conditions changes, which is why the event handlers below call it.
    f.setUnderline((m_hover || hasFocus()) && isEnabled());
    f.setBold(m_bold);
    setFont(f);
}

void TLinkLabel::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    restyle();
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent *event)
{
    m_hover = false;
    restyle();
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The label still gets the release when the pointer was dragged off it; the position test lets
    // the user back out of a click that way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Activate();
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Activate();
        // An accepted key goes no further, so Enter on the link does not also press the dialog's
        // default button.
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    restyle();
}

void TLinkLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    restyle();
}

void TLinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    // The highlight colour is adjusted against the label's background, so that the frame can be
    // made out in any palette.
    painter.setPen(QPen(
        ReadableOn(palette().color(QPalette::Highlight), palette().color(backgroundRole()), kLineContrast), 1,
        Qt::DotLine));
    // A one-pixel outline covers one pixel more than the rectangle's width and height. For a label
    // of 80 by 20 the rectangle is 79 by 19, which keeps the right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TLinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // restyle() sets the font, which itself arrives here as a change event; reacting to
    // EnabledChange alone keeps the two from calling each other.
    if (event->type() == QEvent::EnabledChange)
        restyle();
}
