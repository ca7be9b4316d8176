// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What a person sees of a control's colours: its text colour and the colour behind it (that of the
// nearest widget that fills its background, else the window's), and the controls of a window
// whose text is too faint on that background. Header-only: the support library does not link
// the widgets.

#include "ui/widgets/palettecolours.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace uitest {

inline QColor BackgroundBehind(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return widget->palette().color(QPalette::Window);
}

inline QColor TextColourOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, widget->foregroundRole());
}

// Visible, enabled labels with text (and the captions of check boxes, radio buttons and group
// boxes, drawn in the text role too) whose text reaches less than the ratio on what is behind
// it, as "name: ratio (text on background)". A control listed in fixed keeps colours of its own
// that no palette changes.
inline QStringList FaintTexts(
    const QWidget *window, double minimum = kTextContrast, const QStringList &fixed = {})
{
    QStringList found;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || fixed.contains(widget->objectName()))
            continue;
        QString text;
        if (auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(widget);
                 button && (button->inherits("QCheckBox") || button->inherits("QRadioButton")))
            text = button->text();
        else if (auto *group = qobject_cast<const QGroupBox *>(widget))
            text = group->title();
        if (text.trimmed().isEmpty())
            continue;
        const QColor foreground = TextColourOf(widget);
        const QColor background = BackgroundBehind(widget);
        const double ratio = ContrastRatio(foreground, background);
        if (ratio < minimum)
            found << QStringLiteral("%1 \"%2\": %3:1 (%4 on %5)")
                         .arg(widget->objectName(), text.left(40))
                         .arg(ratio, 0, 'f', 2)
                         .arg(foreground.name(), background.name());
    }
    return found;
}

} // namespace uitest
