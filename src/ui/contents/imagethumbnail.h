// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Pictures of images (app/contents/imagepicture.h) as the lists draw them: a pixmap, or the stock
// file icon for an image that cannot be drawn.

#include <QIcon>
#include <QPixmap>

struct TImagePicture;

// Null when the picture could not be drawn.
QPixmap PicturePixmap(const TImagePicture &picture);
QIcon PictureIcon(const TImagePicture &picture);
// The icon the lists show for an image that cannot be drawn.
QIcon StockPictureIcon();
