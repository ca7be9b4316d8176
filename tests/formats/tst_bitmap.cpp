// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Pixel conversions, palettes and BMP sources of the MBM editor.

#include "base/error.h"
#include "formats/bitmapconvert.h"
#include "formats/bmpsource.h"
#include "formats/palettes.h"
#include "support/formatsbmp.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// Checks the palette tables, the TRGB conversions in both directions and the reader that turns BMP
// files of several depths into 24-bit rows. Most tests are data driven: a _data method fills a
// table and the method of the same name fetches one row of it, so the column names and types in
// the two must agree. The helpers build BMP files in memory and wrap them in buffers. Most
// expected bytes are worked out by hand and compared as hex, so that a failure prints readable
// digits.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// B, G, R of pixel x in the first (bottom) row of 24-bit BMP rows.
QByteArray BgrAt(const QByteArray &rows, int x)
{
    // An x past the end gives a short or empty array, so the comparison fails instead of reading
    // beyond the rows.
    return rows.mid(3 * x, 3);
}

// A 5 x 3 BMP of the given depth around bottom-first rows; `extra` follows the info header.
QByteArray RawBmp(int bitCount, quint32 compression, const QByteArray &extra, const QByteArray &rows)
{
    // 54 is the 14-byte file header plus the 40-byte info header. Filling with zeros leaves the
    // fields not set below, such as the resolution and the number of palette colours, at 0.
    QByteArray bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + extra.size() + rows.size()), bmp.data() + 2);
    // The pixel offset has to count `extra`: with the 12 bytes of colour masks the rows start at
    // 66, not 54.
    qToLittleEndian<quint32>(quint32(54 + extra.size()), bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(5, bmp.data() + 18);
    // A positive height marks the rows as bottom-first.
    qToLittleEndian<qint32>(3, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(quint16(bitCount), bmp.data() + 28);
    qToLittleEndian<quint32>(compression, bmp.data() + 30);
    return bmp + extra + rows;
}

// The buffer lives only for this call. An exception from ReadBmpSource passes through to the
// caller, which bmpSourceRefused depends on.
TBmpSource ReadBmp(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadBmpSource(buffer);
}

// Qt's writer picks the file depth from the image: a mono image gives 1 bit, an indexed one with
// at most 16 colours 4 bits, and one with more colours 8 bits.
QByteArray SaveImage(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

} // namespace

// Each slot builds its own data, so none depends on another having run and one can be run alone.
class TestBitmap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void palettesMatchThePlatform()
    {
        // Colours are 0xRRGGBB, so blue is the low byte.
        QCOMPARE(palette::Color16(9), 0x0000FFu);
        QCOMPARE(palette::Color16(14), 0xAAAAAAu);
        // The checked entries fit a 6 x 6 x 6 cube in steps of 0x33 with red running fastest, r +
        // 6g + 36b, interrupted by 40 other entries at 108 to 147. So 0x000099 has cube position 3
        // * 36 = 108 and stands at 148, and white, at cube position 215, stands at 255.
        QCOMPARE(palette::Color256(1), 0x330000u);
        QCOMPARE(palette::Color256(5), 0xFF0000u);
        QCOMPARE(palette::Color256(6), 0x003300u);
        QCOMPARE(palette::Color256(108), 0x111111u);
        QCOMPARE(palette::Color256(147), 0xEEEEEEu);
        QCOMPARE(palette::Color256(148), 0x000099u);
        QCOMPARE(palette::Color256(255), 0xFFFFFFu);
        // Every palette colour must reduce to itself through the inverse tables.
        for (int i = 0; i < 16; ++i) {
            // The round trip also proves that no colour occurs twice, since an inverse lookup can
            // return just one of two equal entries. Red is passed unmasked, which relies on the
            // top byte being zero.
            const quint32 c = palette::Color16(i);
            QCOMPARE(palette::Color16Index(c >> 16, (c >> 8) & 0xFF, c & 0xFF), i);
        }
        for (int i = 0; i < 256; ++i) {
            const quint32 c = palette::Color256(i);
            QCOMPARE(palette::Color256Index(c >> 16, (c >> 8) & 0xFF, c & 0xFF), i);
        }
    }

    void rowLength_data()
    {
        QTest::addColumn<int>("bpp");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("length");
        // Rows are padded to whole 32-bit words: 33 bits need 5 bytes, which become 8.
        QTest::newRow("1 bpp, 33 px") << 1 << 33 << qint64(8);
        QTest::newRow("2 bpp, 17 px") << 2 << 17 << qint64(8);
        QTest::newRow("4 bpp, 9 px") << 4 << 9 << qint64(8);
        QTest::newRow("8 bpp, 5 px") << 8 << 5 << qint64(8);
        QTest::newRow("12 bpp, 3 px") << 12 << 3 << qint64(8);
        QTest::newRow("16 bpp, 3 px") << 16 << 3 << qint64(8);
        QTest::newRow("24 bpp, 3 px") << 24 << 3 << qint64(12);
        // At 24 bpp the row grows in steps of 12 bytes, not 4: 5 pixels take 15 bytes, which
        // become 24 where word padding alone would give 16.
        QTest::newRow("24 bpp, 5 px") << 24 << 5 << qint64(24);
        QTest::newRow("32 bpp, 3 px") << 32 << 3 << qint64(12);
        // An unknown depth gives -1, so the result must be checked before it is used as a size.
        QTest::newRow("unknown depth") << 7 << 3 << qint64(-1);
    }
    void rowLength()
    {
        QFETCH(int, bpp);
        QFETCH(int, width);
        QFETCH(qint64, length);
        QCOMPARE(TRGB::RowLength(bpp, width), length);
    }

    // For the byte, 16, 24 and 32-bit codes a lead byte n below 0x80 repeats the next unit n + 1
    // times, and a higher one announces 256 - n literal units. The compression code sets the unit
    // size. Output that the input does not reach stays 0xFF.
    void runLengthDecoding_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("outputSize");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("byte run of 128") << 1 << Hex("7f00") << 128 << QByteArray(128, 0);
        // fe announces two literal bytes, 01 and 02; then 01 07 writes 07 twice.
        QTest::newRow("byte literal then run") << 1
                                               << Hex("fe0102"
                                                      "0107")
                                               << 4 << Hex("01020707");
        QTest::newRow("input ends early") << 1 << Hex("0105") << 4 << Hex("0505ffff");
        // The lead byte 05 asks for six bytes, but the output has room for three and must not be
        // overrun.
        QTest::newRow("run clamped to the buffer") << 1 << Hex("0509") << 3 << Hex("090909");
        // fd promises three literals and only two follow: those two are kept and the rest stays
        // 0xFF.
        QTest::newRow("literal cut short") << 1 << Hex("fd0102") << 4 << Hex("0102ffff");
        // Here the count sits in the top nibble of a little-endian word. 0x1234 is pixel 0x234
        // written 1 + 1 times, and 0x0bcd is pixel 0xbcd written once.
        QTest::newRow("12-bit runs") << 2
                                     << Hex("3412"
                                            "cd0b")
                                     << 8 << Hex("34023402cd0bffff");
        QTest::newRow("16-bit run and literal") << 3
                                                << Hex("013412"
                                                       "ff7856")
                                                << 6 << Hex("341234127856");
        QTest::newRow("24-bit run") << 4 << Hex("01010203") << 6 << Hex("010203010203");
        // The stored unit has no fourth byte, so each pixel gets 0xFF there: 01 writes 010203ff
        // twice, and ff writes one literal pixel.
        QTest::newRow("32-bit unpacked: 3-byte units in 4-byte pixels")
            << 5
            << Hex("01010203"
                   "ff040506")
            << 12 << Hex("010203ff010203ff040506ff");
        QTest::newRow("32-bit with alpha: 4-byte units")
            << 6 << Hex("0101020380") << 8 << Hex("0102038001020380");
    }
    void runLengthDecoding()
    {
        QFETCH(int, compression);
        QFETCH(QByteArray, input);
        QFETCH(int, outputSize);
        QFETCH(QByteArray, expected);
        QCOMPARE(TRGB::DecodeRle(input, compression, outputSize).toHex(), expected.toHex());
    }

    void exportPixels_data()
    {
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("x");
        QTest::addColumn<QByteArray>("bgr");
        // Pixel x is bit x, counted from the lowest: 0x02 sets bit 1, which is the second pixel.
        QTest::newRow("1 bpp, bit 1 is white") << 1 << false << Hex("02000000") << 1 << Hex("ffffff");
        QTest::newRow("1 bpp, bit 0 is black") << 1 << false << Hex("02000000") << 0 << Hex("000000");
        // 0x0c is binary 1100, so pixel 1, in bits 2 and 3, has the value 3, the brightest of the
        // four greys.
        QTest::newRow("2 bpp grey") << 2 << false << Hex("0c000000") << 1 << Hex("ffffff");
        QTest::newRow("4 bpp colour, nibble 9 is blue") << 4 << true << Hex("90000000") << 1 << Hex("ff0000");
        QTest::newRow("4 bpp grey, low nibble first") << 4 << false << Hex("0f000000") << 0 << Hex("ffffff");
        QTest::newRow("8 bpp colour index 5 is red") << 8 << true << Hex("05000000") << 0 << Hex("0000ff");
        QTest::newRow("8 bpp grey") << 8 << false << Hex("80000000") << 0 << Hex("808080");
        // The little-endian word is 0x0a1f: red a, green 1, blue f. Each nibble is doubled to fill
        // a byte, giving aa, 11 and ff.
        QTest::newRow("12 bpp") << 12 << true << Hex("1f0a0000") << 0 << Hex("ff11aa");
        QTest::newRow("16 bpp red") << 16 << true << Hex("00f80000") << 0 << Hex("0000ff");
        // 0x07e0 sets the six middle bits, and a full field must widen to 0xFF, not to 0xFC.
        QTest::newRow("16 bpp green") << 16 << true << Hex("e0070000") << 0 << Hex("00ff00");
        QTest::newRow("24 bpp") << 24 << true << Hex("010203000000000000000000") << 0 << Hex("010203");
        QTest::newRow("32 bpp drops the fourth byte") << 32 << true << Hex("01020380") << 0 << Hex("010203");
    }
    void exportPixels()
    {
        QFETCH(int, bpp);
        QFETCH(bool, coloured);
        QFETCH(QByteArray, row);
        QFETCH(int, x);
        QFETCH(QByteArray, bgr);
        // The widths are picked so that one row is exactly the bytes given in the table: 4 pixels
        // make 12 bytes at 24 bpp, 1 pixel makes 4 bytes at 32 bpp, and 2 pixels make one padded
        // word at the other depths.
        const int width = bpp == 24 ? 4 : (bpp == 32 ? 1 : 2);
        const QByteArray rows
            = TRGB::ToBmpRows(row.left(TRGB::RowLength(bpp, width)), bpp, coloured, width, 1);
        QCOMPARE(BgrAt(rows, x).toHex(), bgr.toHex());
    }

    void bmpRowsAreBottomFirst()
    {
        // 8-bit grey, 1 x 2: top row 0x10, bottom row 0x20.
        const QByteArray rows = TRGB::ToBmpRows(Hex("10000000"
                                                    "20000000"),
            8, false, 1, 2);
        // Each row is three bytes of colour and one zero byte of padding, the bottom row first.
        QCOMPARE(rows.toHex(),
            QByteArray("202020001010100"
                       "0"));
        // Qt reads the file back as an independent check: its row 0 is the top one, so 0x10 there
        // proves the order.
        const QByteArray bmp = TRGB::BmpFile(1, 2, rows);
        QCOMPARE(bmp.size(), 54 + 8);
        const QImage image = QImage::fromData(bmp, "BMP");
        QCOMPARE(image.size(), QSize(1, 2));
        QCOMPARE(image.pixel(0, 0), qRgb(0x10, 0x10, 0x10));
    }

    // The picture is one pixel wide, so the pixel takes the lowest bits of the first byte and the
    // unused bits above it stay 1. That is why 4 bpp grey 8 is stored as f8 and 2 bpp grey 2 as
    // fe.
    void reducePixels_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<quint32>("rgb");
        QTest::addColumn<QByteArray>("stored"); // first bytes of the single top row
        QTest::newRow("1 bpp white") << 0 << 0xFFFFFFu << Hex("ff");
        QTest::newRow("1 bpp black clears bit 0") << 0 << 0x000000u << Hex("fe");
        QTest::newRow("2 bpp mid grey") << 1 << 0x808080u << Hex("fe");
        QTest::newRow("4 bpp grey") << 2 << 0x808080u << Hex("f8");
        // The grey value weights red, green and blue by 2, 5 and 1 and divides by 8: 2 * 255 / 8
        // is 63, or 0x3f.
        QTest::newRow("8 bpp grey luma") << 3 << 0xFF0000u << Hex("3f");
        QTest::newRow("4 bpp colour blue is 9") << 4 << 0x0000FFu << Hex("f9");
        QTest::newRow("8 bpp colour red is 5") << 5 << 0xFF0000u << Hex("05");
        // The top nibbles f, 1 and a form the word 0x0f1a, stored low byte first.
        QTest::newRow("12 bpp") << 6 << 0xFF11AAu << Hex("1a0f");
        QTest::newRow("16 bpp") << 7 << 0x00FF00u << Hex("e007");
        QTest::newRow("24 bpp") << 8 << 0x010203u << Hex("030201");
    }
    void reducePixels()
    {
        QFETCH(int, quality);
        QFETCH(quint32, rgb);
        QFETCH(QByteArray, stored);
        // Dropping the 54 header bytes leaves the bare BMP row that FromBmpRows takes.
        const QByteArray bmpRow = MakeBmp24(1, 1, { rgb }).mid(54);
        const QByteArray out = TRGB::FromBmpRows(bmpRow, 1, 1, quality);
        // The size check covers the padding as well, while the next check compares just the
        // leading bytes listed in the table.
        QCOMPARE(out.size(), TRGB::RowLength(TRGB::QualityBitsPerPixel(quality), 1));
        QCOMPARE(out.left(stored.size()).toHex(), stored.toHex());
    }

    void qualityCodes_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("sourceBpp");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("0") << 0 << 24 << 1 << false;
        QTest::newRow("3") << 3 << 24 << 8 << false;
        QTest::newRow("4") << 4 << 24 << 4 << true;
        QTest::newRow("6") << 6 << 24 << 12 << true;
        // Code 9 takes its depth from the source: up to 8 bits the results here are grey, above
        // that coloured, and 32 bits come down to 24.
        QTest::newRow("9 from 8-bit source is 8-bit grey") << 9 << 8 << 8 << false;
        QTest::newRow("9 from 4-bit source") << 9 << 4 << 4 << false;
        QTest::newRow("9 from 16-bit source") << 9 << 16 << 16 << true;
        QTest::newRow("9 from 32-bit source") << 9 << 32 << 24 << true;
        QTest::newRow("unknown code is 24 bpp") << 12 << 24 << 24 << true;
        QTest::newRow("negative code is 24 bpp") << -1 << 24 << 24 << true;
    }
    void qualityCodes()
    {
        QFETCH(int, quality);
        QFETCH(int, sourceBpp);
        QFETCH(int, bpp);
        QFETCH(bool, coloured);
        // The code has to be resolved first, because the two lookups after it do not see the
        // source depth that code 9 depends on.
        const int resolved = TRGB::ResolveQuality(quality, sourceBpp);
        QCOMPARE(TRGB::QualityBitsPerPixel(resolved), bpp);
        QCOMPARE(TRGB::QualityColoured(resolved), coloured);
    }

    void bmpSource24Bit()
    {
        // 3 x 2 at 2835 pixels per metre (72 dpi): 3 * 14400000 div 254 div 2835 = 59 twips.
        const QByteArray bmp
            = MakeBmp24(3, 2, { 0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0x040506, 0x070809 }, 2835, 0);
        const TBmpSource source = ReadBmp(bmp);
        QCOMPARE(source.Width, 3);
        QCOMPARE(source.Height, 2);
        QCOMPARE(source.BitCount, 24);
        QCOMPARE(*source.TwipsWidth, 59);
        // A resolution of 0 gives a value of 0 that is present, unlike the empty value
        // bmpSourceOldStyleHeaderHasNoTwips expects.
        QCOMPARE(*source.TwipsHeight, 0);
        // A 24-bit source is passed on byte for byte, row padding included.
        QCOMPARE(source.Rows, bmp.mid(54));
    }

    void bmpSourceOldStyleHeaderHasNoTwips()
    {
        const QByteArray bmp = MakeOldStyleBmp24(2, 1, { 0x112233, 0x445566 });
        const TBmpSource source = ReadBmp(bmp);
        QCOMPARE(source.Width, 2);
        QVERIFY(!source.TwipsWidth);
        QCOMPARE(BgrAt(source.Rows, 1).toHex(), QByteArray("665544"));
    }

    // Sources of other depths come through Qt's reader as the same 24-bit rows: a 5 x 3 white
    // image with black top-left and bottom-right pixels.
    void bmpSourceOtherDepths_data()
    {
        QTest::addColumn<QByteArray>("bmp");
        QTest::addColumn<int>("bitCount");
        QTest::addColumn<QByteArray>("white"); // Qt scales 5-bit channels by 8
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(4, 2, qRgb(0, 0, 0));
        // Colours are appended after the existing ones, so the indices already stored in the
        // pixels keep their meaning.
        QImage many = image.convertToFormat(QImage::Format_Indexed8);
        QList<QRgb> table = many.colorTable();
        while (table.size() < 40)
            table.append(qRgb(table.size(), 1, 2)); // enough colours for Qt to write 8 bits
        many.setColorTable(table);
        QTest::newRow("8-bit palette") << SaveImage(many) << 8 << QByteArray("ffffff");
        QTest::newRow("4-bit palette")
            << SaveImage(image.convertToFormat(QImage::Format_Indexed8)) << 4 << QByteArray("ffffff");
        QTest::newRow("1-bit") << SaveImage(image.convertToFormat(QImage::Format_Mono)) << 1
                               << QByteArray("ffffff");
        // Each row is five 2-byte pixels and two bytes of padding. The first row ends in the black
        // pixel at bottom right and the last starts with the one at top left. 0x7fff has 31 in
        // every channel, and 31 * 8 is 0xf8.
        QTest::newRow("16-bit 555") << RawBmp(16, 0, {},
            Hex("ff7fff7fff7fff7f00000000"
                "ff7fff7fff7fff7fff7f0000"
                "0000ff7fff7fff7fff7f0000"))
                                    << 16 << QByteArray("f8f8f8");
        const QByteArray white32 = Hex("ffffff00");
        const QByteArray black32 = Hex("00000000");
        // Compression 3 puts three little-endian masks, for red, green and blue, after the info
        // header. The 15 pixels run bottom-first, so the black ones are number 4 (bottom right)
        // and number 10 (top left), counted from 0.
        QTest::newRow("32-bit bit fields") << RawBmp(32, 3,
            Hex("0000ff00"
                "00ff0000"
                "ff000000"),
            white32 + white32 + white32 + white32 + black32 + white32.repeated(5) + black32
                + white32.repeated(4)) << 32
                                           << QByteArray("ffffff");
    }
    void bmpSourceOtherDepths()
    {
        QFETCH(QByteArray, bmp);
        QFETCH(int, bitCount);
        QFETCH(QByteArray, white);
        const TBmpSource source = ReadBmp(bmp);
        QCOMPARE(source.BitCount, bitCount);
        QCOMPARE(source.Width, 5);
        QCOMPARE(source.Height, 3);
        const int row = 16; // (3 * 5 + 3) & ~3
        QCOMPARE(source.Rows.size(), row * 3);
        QCOMPARE(source.Rows.mid(4 * 3, 3).toHex(), QByteArray("000000")); // bottom row, x = 4
        QCOMPARE(source.Rows.mid(0, 3).toHex(), white);
        QCOMPARE(source.Rows.mid(2 * row, 3).toHex(), QByteArray("000000")); // top row, x = 0
        QCOMPARE(source.Rows.mid(2 * row + 3, 3).toHex(), white);
    }

    void bmpSourceTopDown()
    {
        QByteArray bmp = MakeBmp24(1, 2, { 0x000000, 0xFFFFFF });
        // Flip the rows and mark the file top-down.
        bmp = bmp.left(54) + bmp.mid(58, 4) + bmp.mid(54, 4);
        // A negative height means top-down rows. The reader must report it as 2 and turn the rows
        // round, so the white bottom row comes first again.
        qToLittleEndian<qint32>(-2, bmp.data() + 22);
        const TBmpSource source = ReadBmp(bmp);
        QCOMPARE(source.Height, 2);
        QCOMPARE(source.Rows.toHex(),
            QByteArray("ffffff00000000"
                       "00"));
    }

    void bmpSourceRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = MakeBmp24(2, 2, { 0, 0, 0, 0 });
        QByteArray rle = good;
        qToLittleEndian<quint32>(1, rle.data() + 30);
        QByteArray notBm = good;
        notBm[0] = 'X';
        QByteArray sizeField = good;
        // One byte more than the file holds.
        qToLittleEndian<quint32>(quint32(good.size() + 1), sizeField.data() + 2);
        QByteArray huge = good;
        // 100000 x 100000 pixels need about 30 thousand million bytes, more than a 32-bit size can
        // hold.
        qToLittleEndian<qint32>(100000, huge.data() + 18);
        qToLittleEndian<qint32>(100000, huge.data() + 22);
        QByteArray rowsMissing = good;
        rowsMissing.chop(4);
        // The size field is corrected to the shortened length, so that the missing pixels, not the
        // size check, cause the refusal.
        qToLittleEndian<quint32>(quint32(rowsMissing.size()), rowsMissing.data() + 2);
        QByteArray infoTooLong = good;
        qToLittleEndian<quint32>(4000, infoTooLong.data() + 14);
        QTest::newRow("run-length compression") << rle << kBitmapCompressionMessage;
        QTest::newRow("not BM") << notBm << kWrongBitmapMessage;
        QTest::newRow("file size beyond the stream") << sizeField << kWrongBitmapMessage;
        QTest::newRow("shorter than 14 bytes") << good.left(13) << kWrongBitmapMessage;
        QTest::newRow("absurd dimensions") << huge << kWrongBitmapMessage;
        QTest::newRow("rows missing") << rowsMissing << kWrongBitmapMessage;
        QTest::newRow("info header past the end") << infoTooLong << kWrongBitmapMessage;
    }
    void bmpSourceRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            ReadBmp(bytes);
            // Without this a reader that accepts the file would pass the test, as the comparison
            // runs only in the handler.
            QFAIL("the source must be refused");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), message);
        }
    }
};

// The test needs no window system, since QImage works without a GUI application. The .moc include
// has to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBitmap)
#include "tst_bitmap.moc"
