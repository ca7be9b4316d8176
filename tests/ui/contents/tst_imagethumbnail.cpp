// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Pictures as the image lists draw them: a picture lost in the list's background (white on a light
// list, black on a dark one) gets the neutral tile behind it, in the lists' own drawing and in the
// icons of the icon views and combo boxes, under either palette; a picture that can be seen, a
// clear one and the stock icon of an image that cannot be drawn keep no tile.

#include "ui/contents/imagethumbnail.h"

#include <QPainter>
#include <QtTest>

namespace {

constexpr int kSize = 32;
const QColor kTile(0x80, 0x80, 0x80);
const QColor kLightBase(Qt::white);
const QColor kDarkBase(0x1E, 0x1E, 0x21);

// A clear square with a filled disc of the colour in the middle and, when outline is valid, a
// ring of that colour around it.
QPixmap disc(const QColor &fill, const QColor &outline = QColor())
{
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(outline.isValid() ? QPen(outline, 4) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRect(4, 4, kSize - 8, kSize - 8));
    return picture;
}

// The corner of the square, which the disc leaves clear: what lies behind the picture.
QColor behind(const QImage &drawn)
{
    return drawn.pixelColor(1, 1);
}

} // namespace

class TestImageThumbnail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tileWherePicturesBlendIn_data()
    {
        QTest::addColumn<QPixmap>("picture");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<bool>("tile");
        QTest::newRow("white on a light list") << disc(Qt::white) << kLightBase << true;
        QTest::newRow("off-white on a light list") << disc(QColor(0xF0, 0xF0, 0xE8)) << kLightBase << true;
        QTest::newRow("white on a dark list") << disc(Qt::white) << kDarkBase << false;
        QTest::newRow("black on a dark list") << disc(Qt::black) << kDarkBase << true;
        QTest::newRow("black on a light list") << disc(Qt::black) << kLightBase << false;
        QTest::newRow("white with a black outline") << disc(Qt::white, Qt::black) << kLightBase << false;
        QTest::newRow("colour on a light list") << disc(QColor(0xE0, 0x30, 0x30)) << kLightBase << false;
        QTest::newRow("clear") << disc(Qt::transparent) << kLightBase << false;
        QTest::newRow("white, nearly clear") << disc(QColor(255, 255, 255, 60)) << kLightBase << false;
    }

    void tileWherePicturesBlendIn()
    {
        QFETCH(QPixmap, picture);
        QFETCH(QColor, base);
        QFETCH(bool, tile);
        QCOMPARE(PictureBlendsIn(picture.toImage(), base), tile);

        QImage drawn(kSize, kSize, QImage::Format_ARGB32);
        drawn.fill(base);
        {
            QPainter painter(&drawn);
            DrawPicture(painter, drawn.rect(), picture, base);
        }
        QCOMPARE(behind(drawn), tile ? kTile : base);

        // The icon decides when it is drawn, on the palette of that moment.
        const QIcon icon = PictureIcon(picture);
        const auto iconBehind = [&] {
            return behind(icon.pixmap(kSize, kSize).toImage().convertToFormat(QImage::Format_ARGB32));
        };
        const QPalette original = QApplication::palette();
        QPalette palette = original;
        palette.setColor(QPalette::Base, base);
        QApplication::setPalette(palette);
        QCOMPARE(iconBehind() == kTile, tile);
        palette.setColor(QPalette::Base, base == kLightBase ? kDarkBase : kLightBase);
        QApplication::setPalette(palette);
        const bool tileOnTheOther = iconBehind() == kTile;
        QApplication::setPalette(original);
        if (tile) // lost on one background, seen on the other
            QVERIFY(!tileOnTheOther);
    }

    // An image that cannot be drawn shows the stock icon, in either overload.
    void undrawnImageShowsTheStockIcon()
    {
        const QImage stock = StockPictureIcon().pixmap(kSize, kSize).toImage();
        QCOMPARE(PictureIcon(QPixmap()).pixmap(kSize, kSize).toImage(), stock);
    }
};

QTEST_MAIN(TestImageThumbnail)
#include "tst_imagethumbnail.moc"
