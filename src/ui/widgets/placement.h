// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Where dialogs open and in which order their controls take the focus.

#include <QList>

class QRect;
class QWidget;

// Centres the window on the area. The first time it is given the size its layout wants, so that a
// window not yet shown is not placed by the size it has before its layout ran.
void CentreOn(QWidget &window, const QRect &area);
// Centres the dialog on the window of its parent, or on its screen when it has none.
void CentreOnOwner(QWidget &dialog);

// Tab goes through the widgets in this order (the layout's reading order).
void SetTabChain(const QList<QWidget *> &widgets);
