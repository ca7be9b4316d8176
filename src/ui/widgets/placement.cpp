// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/placement.h"

#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>

// Centres windows on an area, an owner or a screen, and links widgets into a tab order.
void CentreOn(QWidget &window, const QRect &area)
{
    // WA_Resized marks a size that was set explicitly, which is kept.
    if (!window.testAttribute(Qt::WA_Resized) && window.layout())
        window.adjustSize();
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

void CentreOnOwner(QWidget &dialog)
{
    if (const QWidget *owner = dialog.parentWidget())
        CentreOn(dialog, owner->window()->geometry());
    else if (const QScreen *screen = dialog.screen())
        CentreOn(dialog, screen->availableGeometry());
}

void SetTabChain(const QList<QWidget *> &widgets)
{
    // Each pair links neighbours, so a list of none or one changes nothing.
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}
