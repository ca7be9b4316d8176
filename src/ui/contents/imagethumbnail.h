// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Pictures of image data for the image lists: SVG (text or gzip-compressed) drawn with Qt Svg, BMP
// and PNG decoded by Qt, scaled to fit a square and centred on a transparent background. Binary
// SVG, NVG and unknown data give a null pixmap (the caller shows a stock icon).

#include <QByteArray>
#include <QPixmap>

QPixmap ImageThumbnail(const QByteArray &bytes, quint8 mifKind, int size);

class TSkinSession;
// The picture of a skin's MIF entry: its data, or the MBM bitmap a link names; null when none.
QPixmap SkinImageThumbnail(TSkinSession &session, int mifIndex, int size);
