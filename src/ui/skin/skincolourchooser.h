// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The full colour dialog of the skin pages, opened on a colour. Its custom colours are Qt's, kept
// for the whole run of the program whether a choice was confirmed or not.

#include <QColor>

class QWidget;

// True when a colour was confirmed; colour then holds it.
bool ChooseSkinColour(QWidget *parent, QColor &colour);
