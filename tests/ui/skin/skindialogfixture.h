// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the skin dialog tests share: answering the colour dialog and reading the animation
// dialog's frame rows.

#include "support/modal.h"

#include <QColorDialog>
#include <QTest>
#include <QTreeWidget>

namespace uitest {

// Confirms the next colour dialog with a colour.
inline void chooseColour(QColor colour)
{
    WhenModal(QStringLiteral("SkinColourDialog"), [colour](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        dialog->setCurrentColor(colour);
        dialog->accept();
    });
}

// The rows of the animation dialog's frame list, "#|time|image".
inline QStringList frameRows(const QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    return rows;
}

} // namespace uitest
