// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TLinkLabel: a text link in the palette's link colour (blue in a light palette) that runs a
// command, underlined while the pointer is over it, in the disabled text colour while disabled. It
// takes the focus with Tab (then underlined and framed, so the keyboard user sees where it is) and
// runs on Space or Enter as a button does, and on the Alt key of its "&" mnemonic.

#include <QLabel>

class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(
        const QString &name, const QString &text, QWidget *parent = nullptr, bool bold = false);

    // Runs the link as a click would, when it is enabled.
    void Activate();

Q_SIGNALS:
    void Clicked();

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();
    bool m_hover = false;
    bool m_bold;
};
