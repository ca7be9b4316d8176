// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/imagethumbnail.h"

#include "app/contents/imagepicture.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <cstdlib>

namespace {

// Mid grey stands out from white and black pictures alike, on light and dark lists.
const QColor kTile(0x80, 0x80, 0x80);
// A pixel counts as visible from this opacity, and as lost in the background within this
// distance in each channel.
constexpr int kVisibleAlpha = 96;
constexpr int kLostDistance = 40;
// The share of visible pixels (in tenths) that must be lost for the picture to blend in.
constexpr int kLostTenths = 9;

void drawFitted(QPainter &painter, const QRect &rect, const QPixmap &picture)
{
    const QSize fitted = picture.size().scaled(rect.size(), Qt::KeepAspectRatio);
    const QRect target(rect.left() + (rect.width() - fitted.width()) / 2,
        rect.top() + (rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter.drawPixmap(target, picture);
}

// Draws the picture with the tile behind it where the application's base colour would hide it;
// the decision is made when drawing, so that a change of palette is followed.
class TPictureIconEngine : public QIconEngine
{
public:
    explicit TPictureIconEngine(const QPixmap &picture)
        : m_picture(picture)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // The list redraws its icons on every scroll; the picture is looked at once per palette.
        const QColor base = QApplication::palette().color(QPalette::Base);
        if (base != m_checkedOn) {
            m_checkedOn = base;
            m_blendsIn = PictureBlendsIn(m_picture.toImage(), base);
        }
        if (m_blendsIn)
            painter->fillRect(rect, kTile);
        drawFitted(*painter, rect, m_picture);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return out;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return m_picture.size().scaled(size, Qt::KeepAspectRatio).boundedTo(size);
    }

    QIconEngine *clone() const override { return new TPictureIconEngine(m_picture); }

private:
    QPixmap m_picture;
    QColor m_checkedOn; // the base colour m_blendsIn was found on
    bool m_blendsIn = false;
};

} // namespace

QPixmap PicturePixmap(const TImagePicture &picture)
{
    return picture.Drawn() ? QPixmap::fromImage(picture.Image) : QPixmap();
}

QIcon PictureIcon(const TImagePicture &picture)
{
    return picture.Drawn() ? PictureIcon(PicturePixmap(picture)) : StockPictureIcon();
}

QIcon PictureIcon(const QPixmap &picture)
{
    return picture.isNull() ? StockPictureIcon() : QIcon(new TPictureIconEngine(picture));
}

QIcon StockPictureIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

bool PictureBlendsIn(const QImage &picture, const QColor &background)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 visible = 0;
    qint64 lost = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) < kVisibleAlpha)
                continue;
            ++visible;
            if (std::abs(qRed(pixel) - background.red()) <= kLostDistance
                && std::abs(qGreen(pixel) - background.green()) <= kLostDistance
                && std::abs(qBlue(pixel) - background.blue()) <= kLostDistance)
                ++lost;
        }
    }
    return visible > 0 && lost * 10 >= visible * kLostTenths;
}

void DrawPicture(QPainter &painter, const QRect &rect, const QPixmap &picture, const QColor &background)
{
    if (picture.isNull())
        return;
    if (PictureBlendsIn(picture.toImage(), background))
        painter.fillRect(rect, kTile);
    drawFitted(painter, rect, picture);
}
