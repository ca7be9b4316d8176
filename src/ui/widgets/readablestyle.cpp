// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/readablestyle.h"

#include "ui/widgets/palettecolours.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace {

// Below this the style's own frame is as good as gone; Fusion's light palette gives 2.3:1.
constexpr double kVanishedFrame = 1.5;

} // namespace

// Lets the base style draw the element, then strokes a clearer frame over check boxes and radio
// buttons if the style is Fusion and its own frame hardly differs from the fill. UseReadableStyle
// puts this proxy over the application's style.
void TReadableStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if ((!box && element != PE_IndicatorRadioButton) || !option
        || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // Fusion's frame colour, and what it encloses.
    const QColor frame = option->palette.window().color().darker(140);
    const QColor inside = option->palette.base().color();
    if (ContrastRatio(frame, inside) >= kVanishedFrame)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(ReadableOn(frame, inside, kLineContrast));
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the line sharp and
    // inside the rectangle.
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (box)
        painter->drawRect(rect);
    else
        painter->drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

void UseReadableStyle()
{
    // A second call must not wrap the proxy in another one.
    if (qobject_cast<TReadableStyle *>(QApplication::style()))
        return;
    // The name is passed, not the style object: the proxy creates its own base from it, while
    // setStyle disposes of the style in use.
    QApplication::setStyle(new TReadableStyle(QApplication::style()->name()));
}
