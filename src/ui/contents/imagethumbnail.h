// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Pictures of images (app/contents/imagepicture.h) as the lists draw them: a pixmap, or the stock
// file icon for an image that cannot be drawn. A picture whose visible pixels are too close to the
// list's background to be seen (a theme's white clock digits on a white list, black bars on a dark
// one) is drawn on a neutral grey tile.

#include <QIcon>
#include <QPixmap>

class QPainter;
struct TImagePicture;

// Null when the picture could not be drawn.
QPixmap PicturePixmap(const TImagePicture &picture);
// Draws as DrawPicture does on the application's base colour; the stock icon when not drawn.
QIcon PictureIcon(const TImagePicture &picture);
QIcon PictureIcon(const QPixmap &picture);
// The icon the lists show for an image that cannot be drawn.
QIcon StockPictureIcon();

// Whether nearly every visible pixel of the picture is too close to the background to be seen.
bool PictureBlendsIn(const QImage &picture, const QColor &background);
// Draws the picture fitted into rect, on the neutral tile where it would blend into background.
void DrawPicture(QPainter &painter, const QRect &rect, const QPixmap &picture, const QColor &background);
