// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Colours the program draws besides the palette's own roles: each is a wish (the blue of a link
// or of the hex view's offsets, the red of an error) made readable on the background it is drawn
// on, so that it keeps its look in a light palette and stays legible in a dark one. Contrast is
// measured as WCAG 2 defines it.

#include <QColor>
#include <QPalette>
#include <functional>

class QWidget;

// Text needs 4.5:1 against its background; lines and frames that mark a shape need 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLineContrast = 3.0;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double ContrastRatio(const QColor &a, const QColor &b);

// The wished colour when it is readable on the background, else the same hue made lighter (on a
// dark background) or darker (on a light one) just enough; black or white when no shade of the
// hue reaches the ratio.
QColor ReadableOn(const QColor &wished, const QColor &background, double minimum = kTextContrast);

// The palette's link colour, readable on the background role.
QColor LinkColour(const QPalette &palette, QPalette::ColorRole background = QPalette::Window);

// The thin line between rows of a list: a quarter of the way from the base to the text colour,
// the silver of a light palette.
QColor RowSeparatorColour(const QPalette &palette);

// Keeps the widget's text in the wished colour, readable on its background, from its first showing
// and whenever its palette or parent changes (the desktop switching to a dark scheme while the
// program runs). A disabled widget keeps the palette's disabled text colour.
void SetReadableTextColour(QWidget *widget, const QColor &wished);
// The same with a wish taken from the palette the widget inherits (its link colour).
void SetReadableTextColour(QWidget *widget, std::function<QColor(const QPalette &)> wish);

// Gives the widget the background of the palette's base (white in a light palette) instead of
// the window's, with the text colour that belongs to it, following palette changes.
void UseBaseBackground(QWidget *widget);
