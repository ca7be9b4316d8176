// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The style of the program's windows: the desktop's own, except that the frames of check boxes
// and radio buttons (in dialogs and in lists) stay visible in a dark palette. Fusion draws them
// a shade darker than the window, which on a dark window vanishes into the dark base they
// enclose, so that an unchecked box cannot be seen at all.

#include <QProxyStyle>

class TReadableStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override;
};

// Makes the application's style a TReadableStyle over the one in use (once).
void UseReadableStyle();
