// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skincolourchooser.h"

#include <QColorDialog>

bool ChooseSkinColour(QWidget *parent, QColor &colour)
{
    QColorDialog dialog(colour, parent);
    dialog.setObjectName(QStringLiteral("SkinColourDialog"));
    // Qt's own dialog everywhere, so that the custom colours are the same on every desktop.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    colour = dialog.selectedColor();
    return true;
}
