// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/imagethumbnail.h"

#include "app/contents/imagepicture.h"

#include <QApplication>
#include <QStyle>

QPixmap PicturePixmap(const TImagePicture &picture)
{
    return picture.Drawn() ? QPixmap::fromImage(picture.Image) : QPixmap();
}

QIcon PictureIcon(const TImagePicture &picture)
{
    return picture.Drawn() ? QIcon(PicturePixmap(picture)) : StockPictureIcon();
}

QIcon StockPictureIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}
