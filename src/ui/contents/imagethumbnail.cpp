// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/imagethumbnail.h"

#include "app/skin/skinappicons.h"
#include "formats/mif.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Draws the picture into the middle of a transparent square, keeping its proportions.
QPixmap centred(const QSize &natural, int size, const std::function<void(QPainter &, const QRectF &)> &draw)
{
    if (natural.isEmpty())
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QSizeF fitted = QSizeF(natural).scaled(size, size, Qt::KeepAspectRatio);
    const QRectF target(
        (size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted.width(), fitted.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, natural.width() > size || natural.height() > size);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, target);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap ImageThumbnail(const QByteArray &bytes, quint8 mifKind, int size)
{
    if (bytes.isEmpty())
        return {};
    if (mifKind == KindSvg || mifKind == KindSvgz) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid())
            return {};
        const QSize natural = renderer.defaultSize().isEmpty() ? QSize(size, size) : renderer.defaultSize();
        return centred(natural, size,
            [&](QPainter &painter, const QRectF &target) { renderer.render(&painter, target); });
    }
    if (mifKind != KindOther && mifKind != KindPng)
        return {};
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    return centred(image.size(), size,
        [&](QPainter &painter, const QRectF &target) { painter.drawImage(target, image); });
}

QPixmap SkinImageThumbnail(TSkinSession &session, int mifIndex, int size)
{
    quint8 kind = 0;
    const QByteArray bytes = SkinImageBytes(session, mifIndex, kind);
    return ImageThumbnail(bytes, kind, size);
}
