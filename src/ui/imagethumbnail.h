#pragma once

// Pictures of image data for the image lists: SVG (text or gzip-compressed) drawn with Qt Svg, BMP
// and PNG decoded by Qt, scaled to fit a square and centred on a transparent background. Binary
// SVG, NVG and unknown data give a null pixmap (the caller shows a stock icon).

#include <QByteArray>
#include <QPixmap>

QPixmap ImageThumbnail(const QByteArray &bytes, quint8 mifKind, int size);
