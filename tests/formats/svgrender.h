// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Draws SVG text the way the windows will (Qt Svg), for the tests of the vector icon converter:
// a picture of the given size, and how much of it a picture covers.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// A transparent image of size x size with the picture fitted into it; a null image when Qt Svg
// cannot read the text.
inline QImage RenderSvg(const QByteArray &svg, int size = 64, QRgb background = 0)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

inline int CoveredPixels(const QImage &image)
{
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) != 0;
    return covered;
}

// Mean absolute difference of the colour channels, 0-255, of two images of one size.
inline double MeanDifference(const QImage &a, const QImage &b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}
