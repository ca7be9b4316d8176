// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Reading and in-place editing of MBM files: the layouts, the edits that move later bitmaps,
// and headers that must be refused.

#include "base/error.h"
#include "formats/bmpsource.h"
#include "formats/imageexport.h"
#include "formats/mbm.h"
#include "support/formatsbmp.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs TMBMEntries over MBM files assembled word by word in memory and checks the bytes that
// loading, adding, replacing, deleting and re-encoding leave behind. Bitmap makes one record,
// FileStore and RomImage wrap records in the two layouts, and Fixture joins the bytes, a buffer
// over them and the entries, so an edit shows in the bytes at once and a reload parses what was
// written. Pixels are checked by exporting an entry as BMP and letting Qt decode it. Broken
// headers and randomly damaged files must end in a QuillboxError, and the last tests run
// ExportImages on files in a temporary folder.
const QString kWrongMbm = QStringLiteral("Wrong MBM file");

// Does no range check: the caller makes sure that four bytes exist at `at`.
quint32 Word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// A 40-byte bitmap header followed by its data.
QByteArray Bitmap(int width, int height, int bpp, int colour, int compression, const QByteArray &data)
{
    // The first word counts the header as well as the data. Width is at byte 8, height at 12,
    // depth at 24, colour at 28 and compression at 36; the tests that patch headers rely on these
    // places. Uncompressed data must come already padded to whole rows.
    return Words({ quint32(40 + data.size()), 40, quint32(width), quint32(height), 0, 0, quint32(bpp),
               quint32(colour), 0, quint32(compression) })
        + data;
}

// The layout is a 20-byte header, the records, then a trailer with the count and one offset per
// record. The fifth header word points to the trailer, and an empty list gives 20 there and a
// count of 0.
QByteArray FileStore(const QList<QByteArray> &bitmaps, quint32 uid3 = 0)
{
    QByteArray body;
    QByteArray table = Words({ quint32(bitmaps.size()) });
    for (const QByteArray &b : bitmaps) {
        // The offset is taken before the record is appended, so it names the record's first byte:
        // the first is at 20, and after a 44-byte record the next is at 64.
        table += Words({ quint32(20 + body.size()) });
        body += b;
    }
    // The fourth word stays the same whatever uid3 is, and a file with another UID3 still has to
    // load.
    return Words({ 0x10000037, 0x10000042, uid3, 0x47396439, quint32(20 + body.size()) }) + body + table;
}

// A ROM-image MBM: each bitmap gets its prefix and the two words after the header.
QByteArray RomImage(const QList<QByteArray> &bitmaps)
{
    // Here the offset table stands at the front, right after the count, so one more bitmap moves
    // every record by 4 bytes.
    QByteArray bytes = Words({ 0x10000041, quint32(bitmaps.size()) });
    qint64 at = 8 + 4 * bitmaps.size();
    QByteArray body;
    for (const QByteArray &b : bitmaps) {
        bytes += Words({ quint32(at + body.size()) });
        const int bpp = int(Word(b, 24));
        const quint32 width = Word(b, 8);
        // The last prefix word is the row length. The formula holds for 8 bpp, where width 2 gives
        // 4, and for 24 bpp up to four pixels, which fit in 12 bytes. Tests that compare whole ROM
        // files must keep to such bitmaps.
        body += Words({ 0x10000040, bpp == 24 ? 8u : 6u, 0, 0, bpp == 24 ? 12u : (width + 3) / 4 * 4 });
        // 68 is the distance from the start of the prefix to the pixels: 20 bytes of prefix, 40 of
        // header and these two words.
        body += b.left(40) + Words({ 0xFFFFFFFF, 68 }) + b.mid(40);
    }
    return bytes + body;
}

// The order of the members matters: the buffer points at `bytes`, and the entries go on using the
// buffer after loading, so they are declared last and destroyed first.
struct Fixture
{
    QByteArray bytes;
    QBuffer buffer { &bytes };
    TMBMEntries entries;
    explicit Fixture(const QByteArray &initial)
        : bytes(initial)
    {
        // Edits are written back through this buffer, so opening it for reading alone would not
        // do.
        buffer.open(QIODevice::ReadWrite);
        entries.LoadFromStream(&buffer);
    }
    // Nothing seeks here, so LoadFromStream has to find the start itself after an edit has moved
    // the position.
    void reload() { entries.LoadFromStream(&buffer); }
    // Goes through the exported BMP, so a wrong pixel can come from the stored data or from the
    // export.
    QImage image(int index) const { return QImage::fromData(entries.BmpBytes(index), "BMP"); }
};

// The source buffer ends with this call, so the entries cannot go back to it later.
void AddBmp(TMBMEntries &entries, const QByteArray &bmp, int quality)
{
    QBuffer source;
    source.setData(bmp);
    source.open(QIODevice::ReadOnly);
    entries.AddFromBmp(source, quality);
}

void ReplaceBmp(TMBMEntries &entries, int index, const QByteArray &bmp, int quality)
{
    QBuffer source;
    source.setData(bmp);
    source.open(QIODevice::ReadOnly);
    entries.ReplaceFromBmp(index, source, quality);
}

// Returns the message of a refused load, or an empty string when the load succeeds. The copy is
// there because QBuffer needs an array it may change. Exceptions of other types are not caught and
// fail the test.
QString LoadError(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TMBMEntries entries;
    try {
        entries.LoadFromStream(&buffer);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

// Read as 3 x 2 with the top row first: red, green, blue, then three dark colours in which every
// channel differs, so swapped rows, pixels or channels show up.
const QList<quint32> kSixPixels = { 0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0x040506, 0x070809 };

} // namespace

// Each slot builds its own file, so one can be run alone.
class TestMbm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addingToAnEmptyStreamMakesAFileStore()
    {
        // An empty stream loads as zero bitmaps, and the first add has to write the file header
        // too.
        Fixture f({});
        AddBmp(f.entries, MakeBmp24(3, 2, kSixPixels), 8);
        // 20 bytes of header, 64 of bitmap and 8 of trailer, so the trailer starts at 84.
        QCOMPARE(f.bytes.size(), 20 + 64 + 8);
        QCOMPARE(f.bytes.left(20), Words({ 0x10000037, 0x10000042, 0, 0x47396439, 84 }));
        // Bitmap at 20: size 40 + 24 (row length 12 x 2 rows), 24 bpp colour, uncompressed.
        QCOMPARE(f.bytes.mid(20, 40), Words({ 64, 40, 3, 2, 0, 0, 24, 1, 0, 0 }));
        // Top row first, B, G, R, the row padded with 0xFF.
        QCOMPARE(f.bytes.mid(60, 12).toHex(), QByteArray("0000ff00ff00ff0000ffffff"));
        // The second row starts 12 bytes after the first. Its own three padding bytes are left out
        // of the comparison.
        QCOMPARE(f.bytes.mid(72, 9).toHex(), QByteArray("030201060504090807"));
        QCOMPARE(f.bytes.mid(84), Words({ 1, 20 }));
        f.reload();
        QCOMPARE(f.entries.Count(), 1);
        QCOMPARE(f.image(0).pixel(0, 0), qRgb(0xFF, 0, 0));
        QCOMPARE(f.image(0).pixel(2, 1), qRgb(7, 8, 9));
    }

    void qualityNineFollowsTheSourceDepth()
    {
        QImage image(4, 1, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, i, i));
        // With 256 entries Qt writes an 8-bit file, which is what code 9 must pick up. Each index
        // equals its grey value, so fill(200) means grey 200.
        image.setColorTable(table);
        image.fill(200);
        QBuffer bmp;
        bmp.open(QIODevice::WriteOnly);
        image.save(&bmp, "BMP");
        Fixture f({});
        AddBmp(f.entries, bmp.data(), 9);
        QCOMPARE(f.entries.Entry(0).BitsPerPixel, 8);
        QCOMPARE(f.entries.Entry(0).Colour, 0);
        // Equal channels survive the grey weighting unchanged: (2 + 5 + 1) * 200 / 8 is 200.
        QCOMPARE(f.image(0).pixel(3, 0), qRgb(200, 200, 200));
    }

    void exportsWorkedExamples_data()
    {
        QTest::addColumn<QByteArray>("bitmap");
        QTest::addColumn<int>("x");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QSize>("size");
        QTest::newRow("4 bpp colour nibble 9 is blue")
            << Bitmap(2, 1, 4, 1, 0, QByteArray::fromHex("90000000")) << 1 << qRgb(0, 0, 0xFF) << QSize(2, 1);
        QTest::newRow("byte RLE 7F 00 is 128 black pixels")
            << Bitmap(128, 1, 8, 0, 1, QByteArray::fromHex("7f00")) << 127 << qRgb(0, 0, 0) << QSize(128, 1);
        // 02 repeats the 4-byte unit three times. The bytes are blue 10, green 20, red 30 and an
        // alpha that the export drops.
        QTest::newRow("32 bpp with alpha, code 6")
            << Bitmap(3, 1, 32, 2, 6, QByteArray::fromHex("02102030ff")) << 2 << qRgb(0x30, 0x20, 0x10)
            << QSize(3, 1);
        // fe announces two literal pixels of three bytes each, so the second is 40 50 60 in the
        // order blue, green, red.
        QTest::newRow("32 bpp unpacked, code 5")
            << Bitmap(2, 1, 32, 1, 5, QByteArray::fromHex("fe102030405060")) << 1 << qRgb(0x60, 0x50, 0x40)
            << QSize(2, 1);
    }
    void exportsWorkedExamples()
    {
        QFETCH(QByteArray, bitmap);
        QFETCH(int, x);
        QFETCH(QRgb, colour);
        QFETCH(QSize, size);
        Fixture f(FileStore({ bitmap }));
        const QByteArray bmp = f.entries.BmpBytes(0);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        // The exported file has 24 bits per pixel whatever depth the bitmap is stored in.
        QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
        QCOMPARE(Word(bmp, 2), quint32(bmp.size()));
        const QImage image = QImage::fromData(bmp, "BMP");
        QCOMPARE(image.size(), size);
        QCOMPARE(image.pixel(x, 0), colour);
    }

    void exportWritesAtThePosition()
    {
        Fixture f(FileStore({ Bitmap(1, 1, 8, 0, 0, QByteArray::fromHex("80000000")) }));
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        target.write("xyz");
        // The last argument is the position to write at: the three bytes before it must stay, and
        // the rest must equal what BmpBytes gives.
        f.entries.ExportBitmap(0, target, 3);
        QCOMPARE(target.data().left(5), QByteArray("xyzBM"));
        QCOMPARE(target.data().mid(3), f.entries.BmpBytes(0));
    }

    void deletingTheOnlyBitmapLeavesAnEmptyStore()
    {
        Fixture f({});
        AddBmp(f.entries, MakeBmp24(3, 2, kSixPixels), 8);
        f.entries.DeleteEntry(0);
        QCOMPARE(f.entries.Count(), 0);
        // The header stays, so the file shrinks to 24 bytes rather than to the empty stream it
        // began as. The trailer offset goes back to 20 and the count is 0.
        QCOMPARE(f.bytes, Words({ 0x10000037, 0x10000042, 0, 0x47396439, 20, 0 }));
    }

    void editsMoveTheLaterBitmaps()
    {
        const QByteArray small = Bitmap(1, 1, 8, 0, 0, QByteArray::fromHex("10000000"));
        const QByteArray middle = Bitmap(2, 2, 8, 0, 0, QByteArray::fromHex("2020000020200000"));
        const QByteArray last = Bitmap(3, 1, 8, 1, 0, QByteArray::fromHex("05050500"));
        Fixture f(FileStore({ small, middle, last }, 0x12345678));
        QCOMPARE(f.entries.UID3(), 0x12345678u);
        // Pictures are kept for comparison because the records of the untouched bitmaps may move
        // but must still export the same.
        const QByteArray firstBmp = f.entries.BmpBytes(0);
        const QByteArray lastBmp = f.entries.BmpBytes(2);
        const qint64 lastOffset = f.entries.Entry(2).Offset;
        // 8 bpp 2x2 (8 bytes) becomes 24 bpp 5x3 (rows of 24 bytes, 72 in all): 64 more.
        ReplaceBmp(f.entries, 1, MakeBmp24(5, 3, QList<quint32>(15, 0x00FF00)), 8);
        QCOMPARE(f.entries.Entry(2).Offset, lastOffset + 64);
        // The trailer moves along with the later bitmaps: the three records take 44 + 48 + 44
        // bytes, so its offset goes from 156 to 220.
        QCOMPARE(qint64(Word(f.bytes, 16)), qint64(Word(FileStore({ small, middle, last }), 16)) + 64);
        // The checks above read the entries in memory for the last bitmap; loading again proves
        // that the file says the same.
        f.reload();
        QCOMPARE(f.entries.Count(), 3);
        QCOMPARE(f.entries.Entry(2).Offset, lastOffset + 64);
        QCOMPARE(f.entries.BmpBytes(0), firstBmp);
        QCOMPARE(f.entries.BmpBytes(2), lastBmp);
        QCOMPARE(f.image(1).size(), QSize(5, 3));
        QCOMPARE(f.image(1).pixel(4, 2), qRgb(0, 0xFF, 0));
        // Deleting the first moves the others down by its 44 bytes.
        const qint64 middleOffset = f.entries.Entry(1).Offset;
        f.entries.DeleteEntry(0);
        // Indices close up after a deletion: the former entry 1 is now 0, and the former last one
        // is 1.
        QCOMPARE(f.entries.Entry(0).Offset, middleOffset - 44);
        f.reload();
        QCOMPARE(f.entries.Count(), 2);
        QCOMPARE(f.entries.BmpBytes(1), lastBmp);
    }

    void addThenDeleteGivesTheOriginalBytes_data()
    {
        QTest::addColumn<QByteArray>("original");
        const QByteArray a = Bitmap(2, 1, 8, 1, 0, QByteArray::fromHex("05090000"));
        // One 24-bit pixel takes a 12-byte row, padded with 0xFF.
        const QByteArray b = Bitmap(1, 1, 24, 1, 0, QByteArray::fromHex("010203ffffffffffffffffff"));
        QTest::newRow("file store") << FileStore({ a, b });
        QTest::newRow("ROM image") << RomImage({ a, b });
    }
    void addThenDeleteGivesTheOriginalBytes()
    {
        QFETCH(QByteArray, original);
        Fixture f(original);
        const QByteArray before = f.entries.BmpBytes(1);
        AddBmp(f.entries, MakeBmp24(3, 2, kSixPixels), 5);
        QCOMPARE(f.entries.Count(), 3);
        // The added bitmap must be in the file as well as in memory before it is deleted again.
        f.reload();
        QCOMPARE(f.entries.Count(), 3);
        QCOMPARE(f.entries.BmpBytes(1), before);
        QCOMPARE(f.entries.Entry(2).BitsPerPixel, 8);
        QCOMPARE(f.image(2).pixel(0, 0), qRgb(0xFF, 0, 0));
        f.entries.DeleteEntry(2);
        // In the ROM layout the add widened the offset table and moved the other records by 4
        // bytes, so the delete must take that slot out and move them back.
        QCOMPARE(f.bytes, original);
    }

    void romBitmapsGetTheirPrefix()
    {
        Fixture f(RomImage({ Bitmap(2, 1, 8, 1, 0, QByteArray::fromHex("05090000")) }));
        QVERIFY(f.entries.IsRom());
        AddBmp(f.entries, MakeBmp24(3, 2, kSixPixels), 7);
        // The offset table grew by a slot, moving the first bitmap from 12 to 16.
        QCOMPARE(f.bytes.mid(0, 16), Words({ 0x10000041, 2, 16, quint32(16 + 68 + 4) }));
        const qsizetype at = 16 + 68 + 4;
        // At 16 bpp the second prefix word is 7, and three 2-byte pixels fill 6 bytes, padded to a
        // row of 8.
        QCOMPARE(f.bytes.mid(at, 20), Words({ 0x10000040, 7, 0, 0, 8 }));
        QCOMPARE(f.bytes.mid(at + 20, 40), Words({ 40 + 16, 40, 3, 2, 0, 0, 16, 1, 0, 0 }));
        // The new record gets the same two words that RomImage writes, 68 being the distance from
        // its prefix to its pixels.
        QCOMPARE(f.bytes.mid(at + 60, 8), Words({ 0xFFFFFFFF, 68 }));
        QCOMPARE(f.bytes.size(), at + 68 + 16);
        f.reload();
        QCOMPARE(f.image(1).pixel(1, 0), qRgb(0, 0xFF, 0));
        QCOMPARE(f.image(0).pixel(1, 0), qRgb(0x99, 0x33, 0)); // palette index 9 of 256
    }

    void reencodingKeepsTheTwips()
    {
        Fixture f({});
        AddBmp(f.entries, MakeBmp24(3, 2, kSixPixels, 2835, 2835), 8);
        // 3 * 14400000 div 254 div 2835 is 59; the same sum for a height of 2 is 39, because each
        // division rounds down.
        QCOMPARE(f.entries.Entry(0).TwipsWidth, 59);
        const QByteArray untouched = f.bytes;
        // Setting the depth and colour the bitmap already has must leave every byte alone.
        f.entries.SetBitsPerPixel(0, 24);
        f.entries.SetColoured(0, true);
        QCOMPARE(f.bytes, untouched);
        f.entries.SetBitsPerPixel(0, 8);
        QCOMPARE(f.entries.Entry(0).BitsPerPixel, 8);
        QCOMPARE(f.entries.Entry(0).Colour, 1);
        QCOMPARE(f.entries.Entry(0).TwipsWidth, 59);
        QCOMPARE(f.entries.Entry(0).TwipsHeight, 39);
        // At 8 bpp a row of three pixels is padded to 4 bytes, so the pixels shrink from 24 bytes
        // to 8 and the file must get shorter by the difference.
        QCOMPARE(f.bytes.size(), 20 + 40 + 8 + 8);
        QCOMPARE(f.image(0).pixel(1, 0), qRgb(0, 0xFF, 0));
        f.entries.SetColoured(0, false);
        QCOMPARE(f.entries.Entry(0).BitsPerPixel, 8);
        QCOMPARE(f.entries.Entry(0).Colour, 0);
        // Pure green gives 5 * 255 = 1275, and shifted right by 3 that is 159. Green is itself a
        // palette colour, so the earlier step to 8 bpp has not altered it.
        const int luma = (2 * 0 + 5 * 0xFF + 0) >> 3;
        QCOMPARE(f.image(0).pixel(1, 0), qRgb(luma, luma, luma));
        // The twips must be stored in the file too, not just kept in the entry.
        f.reload();
        QCOMPARE(f.entries.Entry(0).TwipsWidth, 59);
    }

    void qualityCodes_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("pixelBytes"); // of a 3 x 2 bitmap
        QTest::newRow("0: 1 bpp grey") << 0 << 1 << 0 << 8;
        QTest::newRow("1: 2 bpp grey") << 1 << 2 << 0 << 8;
        QTest::newRow("2: 4 bpp grey") << 2 << 4 << 0 << 8;
        QTest::newRow("3: 8 bpp grey") << 3 << 8 << 0 << 8;
        QTest::newRow("4: 4 bpp colour") << 4 << 4 << 1 << 8;
        QTest::newRow("5: 8 bpp colour") << 5 << 8 << 1 << 8;
        // 12-bit pixels take two bytes each: 6 bytes per row become 8, times two rows.
        QTest::newRow("6: 12 bpp") << 6 << 12 << 1 << 16;
        QTest::newRow("7: 16 bpp") << 7 << 16 << 1 << 16;
        // 9 bytes of colour are padded to a 12-byte row, times two rows.
        QTest::newRow("8: 24 bpp") << 8 << 24 << 1 << 24;
        QTest::newRow("9 from a 24-bit source") << 9 << 24 << 1 << 24;
    }
    void qualityCodes()
    {
        QFETCH(int, quality);
        QFETCH(int, bpp);
        QFETCH(int, colour);
        QFETCH(int, pixelBytes);
        Fixture f({});
        AddBmp(f.entries, MakeBmp24(3, 2, QList<quint32>(6, 0xFFFFFF)), quality);
        const TMBMEntry &e = f.entries.Entry(0);
        QCOMPARE(e.BitsPerPixel, bpp);
        QCOMPARE(e.Colour, colour);
        QCOMPARE(e.PixelDataLength(), pixelBytes);
        // The bitmap has two rows, so half the data is one row with its padding.
        QCOMPARE(e.ByteWidth, pixelBytes / 2);
        // White stays white at every depth.
        QCOMPARE(f.image(0).pixel(2, 1), qRgb(0xFF, 0xFF, 0xFF));
    }

    void badSourcesChangeNothing()
    {
        Fixture f(FileStore({ Bitmap(1, 1, 8, 0, 0, QByteArray::fromHex("10000000")) }));
        const QByteArray before = f.bytes;
        QByteArray rle = MakeBmp24(1, 1, { 0 });
        qToLittleEndian<quint32>(1, rle.data() + 30);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, AddBmp(f.entries, rle, 8));
        // Two bytes are a correct signature but far too short for a BMP header.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, ReplaceBmp(f.entries, 0, "BM", 8));
        QVERIFY_THROWS_EXCEPTION(QuillboxError, f.entries.AddFromBmp(QStringLiteral("/nonexistent.bmp"), 8));
        QCOMPARE(f.entries.Count(), 1);
        // A refused source must leave the file as it was, so it has to be read and checked before
        // anything is written.
        QCOMPARE(f.bytes, before);
    }

    void shortStreamsLoadEmpty()
    {
        // 19 bytes are one short of the file header. This loads as no bitmaps, without an error.
        QCOMPARE(LoadError(QByteArray(19, 'x')), QString());
        Fixture f(QByteArray(19, 'x'));
        QCOMPARE(f.entries.Count(), 0);
        // Unlike an empty stream, these bytes may belong to something else, so an add must refuse
        // them rather than write a new header over them.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, AddBmp(f.entries, MakeBmp24(1, 1, { 0 }), 8));
        QCOMPARE(f.bytes, QByteArray(19, 'x'));
    }

    void hostileHeadersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = Bitmap(2, 1, 8, 0, 0, QByteArray::fromHex("01020000"));
        // Overwrites one word of the single record, which starts at byte 20. The words used below
        // are 0 size, 1 header length, 2 width, 3 height, 6 depth, 8 palette entries and 9
        // compression.
        auto patched = [&](int word, quint32 value) {
            QByteArray b = FileStore({ good });
            qToLittleEndian(value, b.data() + 20 + 4 * word);
            return b;
        };
        QByteArray checksum = FileStore({ good }, 0x1234);
        qToLittleEndian<quint32>(0x47396438, checksum.data() + 12);
        QByteArray uid2 = FileStore({ good });
        uid2[4] = 0x43;
        QByteArray trailer = FileStore({ good });
        // The trailer offset equals the file size, so not even the count can be read.
        qToLittleEndian<quint32>(quint32(trailer.size()), trailer.data() + 16);
        QByteArray offset = FileStore({ good });
        // The last four bytes hold the only offset. The value lies so close to the signed 32-bit
        // limit that adding the 40 header bytes would pass it, so the bounds check must use wider
        // arithmetic.
        qToLittleEndian<quint32>(0x7FFFFFF0, offset.data() + offset.size() - 4);
        QTest::newRow("checksum wrong although UID3 is set") << checksum;
        QTest::newRow("UID2 wrong") << uid2;
        // 24 bytes are enough to get past the rule for short streams, so the type of the file
        // itself is judged.
        QTest::newRow("unknown UID1") << QByteArray(24, 'x');
        QTest::newRow("trailer past the end") << trailer;
        QTest::newRow("bitmap offset past the end") << offset;
        QTest::newRow("bitmap size past the end") << patched(0, 0xFFFF);
        QTest::newRow("bitmap size -1") << patched(0, 0xFFFFFFFF);
        QTest::newRow("bitmap size below the header") << patched(0, 20);
        QTest::newRow("header length -1") << patched(1, 0xFFFFFFFF);
        QTest::newRow("width -1") << patched(2, 0xFFFFFFFF);
        QTest::newRow("absurd size") << patched(3, 0x01000000);
        QTest::newRow("unknown depth") << patched(6, 7);
        QTest::newRow("palette entries") << patched(8, 1);
        QTest::newRow("compression -1") << patched(9, 0xFFFFFFFF);
        QTest::newRow("compression 7") << patched(9, 7);
        // Two rows need 8 bytes, while the record holds 4.
        QTest::newRow("uncompressed rows missing") << patched(3, 2);
        QByteArray rom = RomImage({ good });
        // The record starts at 12, after two words and one table slot, and 64 bytes into it stands
        // the word that normally holds 68.
        qToLittleEndian<quint32>(1000, rom.data() + 12 + 64);
        QTest::newRow("ROM data offset past the end") << rom;
        QTest::newRow("ROM offset past the end") << Words({ 0x10000041, 1, 400, 0, 0 });
    }
    void hostileHeadersAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(LoadError(bytes), kWrongMbm);
    }

    void aFailedLoadKeepsTheBitmapsReadSoFar()
    {
        const QByteArray good = Bitmap(2, 1, 8, 0, 0, QByteArray::fromHex("01020000"));
        QByteArray bytes = FileStore({ good, good });
        // The first record takes 44 bytes, so the second starts at 64 and its width is 8 bytes
        // further on.
        qToLittleEndian<quint32>(0xFFFFFFFF, bytes.data() + 20 + 44 + 8); // width of the second
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TMBMEntries entries;
        QVERIFY_THROWS_EXCEPTION(QuillboxError, entries.LoadFromStream(&buffer));
        // After catching the exception a caller sees a partial list, so Count alone does not tell
        // whether the load succeeded.
        QCOMPARE(entries.Count(), 1);
    }

    void truncatedOffsetTablesStopEarly()
    {
        const QByteArray good = Bitmap(2, 1, 8, 0, 0, QByteArray::fromHex("01020000"));
        QByteArray bytes = FileStore({ good });
        // The trailer claims a million bitmaps but has room for one offset. Reading stops where
        // the table ends and the load succeeds, unlike an offset that points past the end, which
        // is refused.
        qToLittleEndian<quint32>(1000000, bytes.data() + bytes.size() - 8); // count
        Fixture f(bytes);
        QCOMPARE(f.entries.Count(), 1);
    }

    // Damaged copies of a file with every compression must fail with a message, never crash, hang
    // or export a bitmap of the wrong size (the sanitizer build checks the memory accesses).
    void damagedFilesFailCleanly_data()
    {
        QTest::addColumn<QByteArray>("original");
        // One bitmap for each compression code from 1 to 6 and one uncompressed. The first starts
        // with a run of 128 bytes for a picture of 16, so even the undamaged file needs the
        // clamping in the decoder.
        const QList<QByteArray> bitmaps = {
            Bitmap(5, 2, 8, 1, 1, QByteArray::fromHex("7f05fd010203")),
            Bitmap(3, 2, 12, 1, 2, QByteArray::fromHex("3412cd0b")),
            Bitmap(3, 2, 16, 1, 3, QByteArray::fromHex("0334120178")),
            Bitmap(3, 1, 24, 1, 4, QByteArray::fromHex("02010203")),
            Bitmap(2, 2, 32, 1, 5, QByteArray::fromHex("03102030")),
            Bitmap(2, 2, 32, 2, 6, QByteArray::fromHex("fe1020304050607080")),
            Bitmap(9, 1, 4, 1, 0, QByteArray::fromHex("9012345678000000")),
        };
        QTest::newRow("file store") << FileStore(bitmaps);
        QTest::newRow("ROM image") << RomImage(bitmaps.mid(0, 4));
    }
    void damagedFilesFailCleanly()
    {
        QFETCH(QByteArray, original);
        // Zero, small values and the edges of the signed and unsigned ranges, along with 40 and
        // 68, the usual header length and data offset. The bounded(9) below must change with the
        // length of this list.
        static const quint32 kValues[] = { 0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 40, 68, 3, 255 };
        // The fixed seed makes a failing round repeat exactly.
        QRandomGenerator random(20261222);
        const QByteArray bmp = MakeBmp24(2, 2, { 0, 0xFFFFFF, 0x123456, 0x654321 });
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = original;
            for (int n = 1 + random.bounded(3); n > 0; --n) {
                // Each change hits either one byte or a whole word on a 4-byte boundary; dividing
                // the size by 4 keeps the word inside the array.
                if (random.bounded(2))
                    bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                else
                    qToLittleEndian(
                        kValues[random.bounded(9)], bytes.data() + 4 * random.bounded(bytes.size() / 4));
            }
            // About one round in eight also cuts the file, possibly down to nothing. This comes
            // after the changes, which need bytes to work on.
            if (random.bounded(8) == 0)
                bytes.truncate(random.bounded(bytes.size()));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadWrite);
            TMBMEntries entries;
            try {
                entries.LoadFromStream(&buffer);
                // A file that still loads may hold changed sizes, but the export must agree with
                // what its entry announces.
                for (int i = 0; i < entries.Count(); ++i)
                    QCOMPARE(entries.BmpBytes(i).size(), entries.Entry(i).ExportedSize());
                if (entries.Count() > 0) {
                    // Edits read and move records that damage may have left with odd offsets or
                    // lengths. Adding and loading again then work on the result.
                    entries.SetBitsPerPixel(0, 4);
                    entries.DeleteEntry(entries.Count() - 1);
                }
                AddBmp(entries, bmp, 6);
                entries.LoadFromStream(&buffer);
            } catch (const QuillboxError &) {
            }
        }
    }

    void editsAfterAFailedLoadAreRefused()
    {
        QByteArray bytes = FileStore({ Bitmap(2, 1, 8, 0, 0, QByteArray::fromHex("01020000")) });
        bytes[4] = 0x43; // UID2
        const QByteArray original = bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        TMBMEntries entries;
        QVERIFY_THROWS_EXCEPTION(QuillboxError, entries.LoadFromStream(&buffer));
        // The bytes are long enough for a header and no bitmap was read, so the entries must
        // remember the failed load and refuse the edit with the same message.
        try {
            AddBmp(entries, MakeBmp24(1, 1, { 0 }), 8);
            QFAIL("adding to a file that did not load must be refused");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), kWrongMbm);
        }
        QCOMPARE(bytes, original);
    }

    void exportImagesWritesNumberedBmps()
    {
        QTemporaryDir dir;
        const QString mbm = dir.filePath(QStringLiteral("two.mbm"));
        QFile file(mbm);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FileStore({ Bitmap(2, 1, 4, 1, 0, QByteArray::fromHex("90000000")),
            Bitmap(1, 1, 8, 0, 0, QByteArray::fromHex("80000000")) }));
        // Closing flushes the data, since ExportImages opens the file anew by its path.
        file.close();
        // Neither folder exists yet, so the export has to create both levels.
        const QString folder = dir.filePath(QStringLiteral("a/b/"));
        const QStringList written = ExportImages(mbm, folder);
        QCOMPARE(written,
            QStringList({ folder + QStringLiteral("Image01.bmp"), folder + QStringLiteral("Image02.bmp") }));
        QCOMPARE(QImage(written[0]).pixel(1, 0), qRgb(0, 0, 0xFF));
        QCOMPARE(QImage(written[1]).pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    }

    void exportImagesNamesWhatWentWrong_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message"); // after the file name
        QTest::newRow("not an image file")
            << QByteArray("hello world") << QStringLiteral(" is neither an MBM nor a MIF file");
        QByteArray bad = FileStore({ Bitmap(2, 1, 8, 0, 0, QByteArray::fromHex("01020000")) });
        // Byte 24 is the low byte of the header length, 4 bytes into the record at 20, so the
        // length drops from 40 to 16.
        bad[24] = 0x10; // header length
        QTest::newRow("corrupt MBM") << bad << QStringLiteral(": Wrong MBM file");
    }
    void exportImagesNamesWhatWentWrong()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The name has no extension, so nothing in it hints at the kind of file.
        const QString path = dir.filePath(QStringLiteral("input"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        try {
            ExportImages(path, dir.filePath(QStringLiteral("out")));
            QFAIL("the export must fail");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), path + message);
        }
        // For a missing file just the type of the exception is checked, not the wording.
        QVERIFY_THROWS_EXCEPTION(
            QuillboxError, ExportImages(dir.filePath(QStringLiteral("missing")), dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestMbm)
#include "tst_mbm.moc"
