// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Pictures of image data as the lists draw them: every kind a MIF holds (SVG text, compressed SVG,
// binary SVG, NVG, PNG) and BMP drawn in its colours and proportions, what a vector icon leaves out,
// why data that cannot be drawn is not, MBM bitmaps with their masks, and pictures made once.

#include "app/contents/imagepicture.h"
#include "base/error.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "support/formatsbmp.h"
#include "support/vectoriconbytes.h"

#include <QBuffer>
#include <QtTest>
#include <zlib.h>

namespace {

constexpr int kSize = 32;

const QByteArray kRedSvg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
                           "height=\"16\"><rect width=\"16\" height=\"16\" fill=\"#ff0000\"/></svg>";

QByteArray gzip(const QByteArray &bytes)
{
    z_stream z {};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A 16 x 16 binary SVG: a red square filling it, then what the caller adds.
TSvgbBuilder redSquare()
{
    TSvgbBuilder b(0xCE);
    b.Element(0).Attribute(88).Number(0).Number(0).Number(16).Number(16).EndAttributes();
    b.Element(33).Attribute(26).Number(16).Attribute(27).Number(16);
    b.Attribute(0).U8(0).Colour(0xFF0000).EndAttributes().Close();
    return b;
}

QByteArray redNvg()
{
    TNvgBuilder b(2);
    const int paint = b.FlatPaint(0xFF0000FF);
    const int path = b.Path(QByteArray("\x02\x04\x04\x04\x00", 5), { 0, 0, 16, 0, 16, 16, 0, 16 });
    b.Fill(paint).Draw(path);
    return b.Bytes();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool nearly(QRgb pixel, QColor expected)
{
    return qAlpha(pixel) > 250 && std::abs(qRed(pixel) - expected.red()) < 8
        && std::abs(qGreen(pixel) - expected.green()) < 8 && std::abs(qBlue(pixel) - expected.blue()) < 8;
}

} // namespace

class TestImagePicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindIsDrawn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("SVG text") << kRedSvg << int(KindSvg);
        QTest::newRow("compressed SVG") << gzip(kRedSvg) << int(KindSvgz);
        QTest::newRow("binary SVG") << redSquare().Close().End() << int(KindSvgBinary);
        QTest::newRow("NVG") << redNvg() << int(KindNvg);
        QTest::newRow("PNG") << encoded(filled(4, 4, Qt::red), "PNG") << int(KindPng);
        QTest::newRow("BMP") << MakeBmp24(2, 2, { 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000 }) << int(KindOther);
    }

    // Each fills the square with its red, nothing left out.
    void everyKindIsDrawn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        const TImagePicture picture = DrawImageData(bytes, quint8(kind), kSize);
        QVERIFY2(picture.Drawn(), qPrintable(picture.Reason));
        QCOMPARE(picture.Image.size(), QSize(kSize, kSize));
        QVERIFY(nearly(picture.Image.pixel(kSize / 2, kSize / 2), Qt::red));
        QVERIFY(nearly(picture.Image.pixel(1, 1), Qt::red));
        QVERIFY(picture.Reason.isEmpty());
        QVERIFY(picture.LeftOut.isEmpty());
    }

    void undrawableDataSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no data") << QByteArray() << int(KindSvg) << "The entry holds no data";
        QTest::newRow("unknown format")
            << QByteArray("not an image at all") << int(KindOther) << "The image format is not known";
        QTest::newRow("SVG text Qt cannot read")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect") << int(KindSvg)
            << "The SVG text cannot be read";
        QTest::newRow("compressed SVG cut short")
            << gzip(kRedSvg).left(20) << int(KindSvgz) << "The compressed SVG text is damaged";
        // Far more than any icon: refused before it is all in memory.
        QTest::newRow("compressed SVG that inflates without bound")
            << gzip(QByteArray(40 << 20, ' ')) << int(KindSvgz) << "The compressed SVG text is too large";
        QTest::newRow("binary SVG with a wrong element byte")
            << TSvgbBuilder(0xCE).U8(77).End() << int(KindSvgBinary) << "";
        QTest::newRow("NVG cut after its header") << redNvg().left(8) << int(KindNvg) << "";
    }

    // Nothing is drawn and the reason is the converter's or a plain one; "" stands for the
    // converter's message, which is checked in its own tests.
    void undrawableDataSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const TImagePicture picture = DrawImageData(bytes, quint8(kind), kSize);
        QVERIFY(!picture.Drawn());
        QVERIFY(!picture.Reason.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(picture.Reason, reason);
        if (kind == KindSvgBinary || kind == KindNvg) {
            QString converter;
            try {
                ImageSvgText(bytes, quint8(kind));
            } catch (const QuillboxError &error) {
                converter = error.message();
            }
            QCOMPARE(picture.Reason, converter);
        }
    }

    // A script of a binary SVG is left out of the picture and named; the square is still drawn.
    void leftOutPartsAreNamed()
    {
        TSvgbBuilder b = redSquare();
        b.Element(43).EndAttributes().Close().Close();
        const TImagePicture picture = DrawImageData(b.End(), KindSvgBinary, kSize);
        QVERIFY(picture.Drawn());
        QCOMPARE(picture.LeftOut, QStringList { QStringLiteral("script") });
        QVERIFY(nearly(picture.Image.pixel(kSize / 2, kSize / 2), Qt::red));
    }

    // A wide image keeps its proportions in the middle of the square, small ones grow sharp.
    void proportionsAreKept()
    {
        QImage wide = filled(4, 2, Qt::blue);
        wide.setPixelColor(0, 0, Qt::green);
        const TImagePicture picture = DrawImageData(encoded(wide, "PNG"), KindPng, kSize);
        QVERIFY(picture.Drawn());
        QCOMPARE(qAlpha(picture.Image.pixel(kSize / 2, 2)), 0);
        QCOMPARE(qAlpha(picture.Image.pixel(kSize / 2, kSize - 3)), 0);
        QVERIFY(nearly(picture.Image.pixel(kSize / 2, kSize / 2), Qt::blue));
        // The top left pixel grows into an 8 x 8 block of pure green.
        QVERIFY(nearly(picture.Image.pixel(7, 8), Qt::green));
        QVERIFY(nearly(picture.Image.pixel(8, 8), Qt::blue));
    }

    // MBM bitmaps as MIF links name them: the mask's black is clear, its white opaque; a bitmap
    // the MBM lacks, or no MBM at all, is said.
    void mbmBitmapsWithMasks()
    {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        TMBMEntries mbm;
        mbm.LoadFromStream(&stream);
        QBuffer bitmap(new QByteArray(MakeBmp24(2, 1, { 0x00FF00, 0x00FF00 })));
        bitmap.open(QIODevice::ReadOnly);
        mbm.AddFromBmp(bitmap, 8);
        QBuffer mask(new QByteArray(MakeBmp24(2, 1, { 0x000000, 0xFFFFFF })));
        mask.open(QIODevice::ReadOnly);
        mbm.AddFromBmp(mask, 3);

        const TImagePicture masked = DrawMbmBitmap(&mbm, 0, 1, kSize);
        QVERIFY(masked.Drawn());
        QCOMPARE(qAlpha(masked.Image.pixel(kSize / 4, kSize / 2)), 0);
        QVERIFY(nearly(masked.Image.pixel(3 * kSize / 4, kSize / 2), Qt::green));
        const TImagePicture plain = DrawMbmBitmap(&mbm, 0, 0, kSize);
        QVERIFY(nearly(plain.Image.pixel(kSize / 4, kSize / 2), Qt::green));

        QCOMPARE(DrawMbmBitmap(&mbm, 0, 4, kSize).Reason,
            QStringLiteral("The multi-bitmap file holds no bitmap 5"));
        QCOMPARE(DrawMbmBitmap(nullptr, 0, 1, kSize).Reason,
            QStringLiteral("The multi-bitmap file is not at hand"));
    }

    // The SVG text a save writes: as stored, inflated, or converted; other data has none.
    void svgText()
    {
        QCOMPARE(ImageSvgText(kRedSvg, KindSvg), kRedSvg);
        QCOMPARE(ImageSvgText(gzip(kRedSvg), KindSvgz), kRedSvg);
        QVERIFY(ImageSvgText(redNvg(), KindNvg).contains("<svg"));
        QVERIFY_THROWS_EXCEPTION(QuillboxError, ImageSvgText(QByteArray("\x89PNG\r\n\x1a\n", 8), KindPng));
    }

    // Each picture is made once until the file changes.
    void picturesAreMadeOnce()
    {
        QList<int> asked;
        TImagePictures pictures(kSize, [&](int key, int size) {
            asked << key;
            return DrawImageData(kRedSvg, KindSvg, size);
        });
        QVERIFY(pictures.Picture(3).Drawn());
        QVERIFY(pictures.Picture(3).Drawn());
        pictures.Picture(-2);
        QCOMPARE(asked, QList<int>({ 3, -2 }));
        QCOMPARE(pictures.Made(), 2);
        pictures.Clear();
        pictures.Picture(3);
        QCOMPARE(asked, QList<int>({ 3, -2, 3 }));
    }
};

QTEST_MAIN(TestImagePicture)
#include "tst_imagepicture.moc"
