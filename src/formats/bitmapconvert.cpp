// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/bitmapconvert.h"

#include "formats/palettes.h"

#include <QtEndian>
#include <algorithm>

namespace {

// Converts stored pixel rows to 24-bit BMP rows and back, passing each pixel through an Rgb of
// 8-bit channels. DecodeRle unpacks run-length data into the stored rows that ToBmpRows expects,
// and BmpFile puts a header before the rows it returns. In the other direction FromBmpRows reduces
// each pixel with StorePixel to the depth its quality code names. StoredPixel and StorePixel must
// agree on bit order and channel layout, or a bitmap would not survive the round trip. No state is
// kept between calls, and input that is too short yields filler bytes rather than an error.
constexpr int kBmpHeaderSize = 54;

// Writes one run unit `times` times (or one literal block) into the output, clamped to its end.
class RleOutput
{
public:
    explicit RleOutput(QByteArray &out)
        : m_out(out)
    {
    }
    bool full() const { return m_pos >= m_out.size(); }
    // Copies as much of the unit as still fits, then advances by stride, which may be larger than
    // unitSize. The bytes in between are left as they were, so the buffer must be filled
    // beforehand. The position is clamped to the end, which is what full() tests.
    void put(const char *unit, qint64 unitSize, qint64 stride)
    {
        const qint64 n = std::min<qint64>(unitSize, m_out.size() - m_pos);
        if (n > 0)
            std::copy(unit, unit + n, m_out.data() + m_pos);
        m_pos = std::min<qint64>(m_pos + stride, m_out.size());
    }

private:
    QByteArray &m_out;
    qint64 m_pos = 0;
};

// Serves DecodeCounted, where the default stands for code 3; code 2 goes to DecodeTwelveBit and
// does not come here.
int UnitSize(int compression)
{
    switch (compression) {
    case 1:
        return 1;
    case 4:
    case 5:
        return 3;
    case 6:
        return 4;
    default:
        return 2;
    }
}

qsizetype DecodeTwelveBit(QByteArrayView in, RleOutput &out)
{
    qsizetype i = 0;
    // An odd last byte cannot form a word and is left unconsumed.
    for (; i + 2 <= in.size() && !out.full(); i += 2) {
        // The top four bits hold the repeat count less one and the low twelve the pixel: 0x3ABC
        // writes the bytes BC 0A four times.
        const quint16 word = qFromLittleEndian<quint16>(in.data() + i);
        const char unit[2] = { char(word & 0xFF), char((word >> 8) & 0x0F) };
        for (int n = word >> 12; n >= 0 && !out.full(); --n)
            out.put(unit, 2, 2);
    }
    return i;
}

// The count-byte scheme: c < 0 copies -c units literally, otherwise one unit repeats c + 1 times.
// Code 5 stores 3-byte units of 4-byte pixels, whose fourth byte stays 0xFF.
qsizetype DecodeCounted(QByteArrayView in, int compression, RleOutput &out)
{
    const qsizetype unit = UnitSize(compression);
    const qsizetype stride = compression == 5 ? 4 : unit;
    qsizetype i = 0;
    while (i < in.size() && !out.full()) {
        // The count byte is signed: 0x02 repeats the next unit three times, while 0xFE (-2) copies
        // the next two units as they stand.
        const int count = qint8(in[i++]);
        if (count < 0) {
            for (int n = -count; n > 0; --n, i += unit) {
                // Tested before each unit, so when the input or the output ends inside a block, i
                // counts just the units copied.
                if (i + unit > in.size() || out.full())
                    return i;
                out.put(in.data() + i, unit, stride);
            }
        } else {
            if (i + unit > in.size())
                return i;
            // i stays on the unit while it repeats and passes it once, even if the output fills
            // before the run is over.
            for (int n = count; n >= 0 && !out.full(); --n)
                out.put(in.data() + i, unit, stride);
            i += unit;
        }
    }
    return i;
}

struct Rgb
{
    int r, g, b;
};

Rgb FromColour(quint32 rgb)
{
    return { int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF) };
}

Rgb Grey(int v)
{
    return { v, v, v };
}

// Pixels smaller than a byte are packed from the low bits up: at 1 bit, pixel 0 is bit 0; at 4
// bits, even pixels take the low nibble. The caller must have ruled out unknown depths, since the
// default reads four bytes per pixel.
Rgb StoredPixel(const uchar *row, int x, int bitsPerPixel, bool coloured)
{
    switch (bitsPerPixel) {
    case 1:
        return Grey((row[x / 8] >> (x % 8)) & 1 ? 255 : 0);
    case 2:
        return Grey(((row[x / 4] >> ((x % 4) * 2)) & 3) * 85);
    case 4: {
        const int nibble = x % 2 == 0 ? row[x / 2] & 15 : row[x / 2] >> 4;
        return coloured ? FromColour(palette::Color16(nibble)) : Grey(nibble * 17);
    }
    case 8:
        return coloured ? FromColour(palette::Color256(row[x])) : Grey(row[x]);
    case 12: {
        const int w = qFromLittleEndian<quint16>(row + 2 * x);
        // Multiplying by 17 stretches 0-15 to 0-255: 0x0F80 gives 255, 136, 0.
        return { ((w >> 8) & 15) * 17, ((w >> 4) & 15) * 17, (w & 15) * 17 };
    }
    case 16: {
        const int w = qFromLittleEndian<quint16>(row + 2 * x);
        // Scaled by division so that a full channel reaches 255; a plain shift of 31 by three bits
        // would stop at 248.
        return { (w >> 11) * 255 / 31, ((w >> 5) & 63) * 255 / 63, (w & 31) * 255 / 31 };
    }
    case 24:
        return { row[3 * x + 2], row[3 * x + 1], row[3 * x] };
    default: // 32
        return { row[4 * x + 2], row[4 * x + 1], row[4 * x] };
    }
}

void StorePixel(uchar *row, int x, int quality, Rgb c)
{
    // The weights 2, 5 and 1 add up to 8, so greys keep their value and white stays 255; pure red
    // gives 510 >> 3 = 63.
    const int luma = (2 * c.r + 5 * c.g + c.b) >> 3;
    auto putBits = [&](int perByte, int bits, int value) {
        const int shift = (x % perByte) * bits;
        const int mask = ((1 << bits) - 1) << shift;
        // Replaces this pixel's bits alone and keeps its neighbours. With four pixels per byte, x
        // = 5 writes bits 2-3 of byte 1.
        row[x / perByte] = uchar((row[x / perByte] & ~mask) | ((value << shift) & mask));
    };
    switch (quality) {
    case 0:
        return putBits(8, 1, luma / 128);
    case 1:
        return putBits(4, 2, luma / 64);
    case 2:
        return putBits(2, 4, luma / 16);
    case 3:
        row[x] = uchar(luma);
        return;
    case 4:
        return putBits(2, 4, palette::Color16Index(c.r, c.g, c.b));
    case 5:
        row[x] = uchar(palette::Color256Index(c.r, c.g, c.b));
        return;
    case 6:
        // The low bits of each channel are dropped and the top four bits of the word stay zero:
        // 255, 128, 0 becomes 0x0F80.
        return qToLittleEndian<quint16>(quint16((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)), row + 2 * x);
    case 7:
        return qToLittleEndian<quint16>(
            quint16((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)), row + 2 * x);
    default:
        row[3 * x] = uchar(c.b);
        row[3 * x + 1] = uchar(c.g);
        row[3 * x + 2] = uchar(c.r);
    }
}

} // namespace

// Rows are padded to 4 bytes, but 24-bit rows to 12: a width of 5 takes 24 bytes here and 16 in
// BmpRowLength, so the two lengths are not interchangeable even at the same depth. A 12-bit pixel
// occupies a whole 16-bit word.
qint64 TRGB::RowLength(int bitsPerPixel, qint64 width)
{
    switch (bitsPerPixel) {
    case 1:
        return (width + 31) / 32 * 4;
    case 2:
        return (width + 15) / 16 * 4;
    case 4:
        return (width + 7) / 8 * 4;
    case 8:
        return (width + 3) / 4 * 4;
    case 12:
    case 16:
        return (width + 1) / 2 * 4;
    case 24:
        return (3 * width + 11) / 12 * 12;
    case 32:
        return 4 * width;
    default:
        return -1;
    }
}

bool TRGB::ValidSize(qint64 width, qint64 height)
{
    // Each side is bounded before the product is formed, so the multiplication cannot overflow.
    // Zero sizes pass.
    return width >= 0 && height >= 0 && width <= kMaxBitmapPixels && height <= kMaxBitmapPixels
        && width * height <= kMaxBitmapPixels;
}

int TRGB::DisplayMode(int bitsPerPixel, bool coloured)
{
    switch (bitsPerPixel) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return coloured ? 5 : 3;
    case 8:
        return coloured ? 6 : 4;
    case 12:
        return 10;
    case 16:
        return 7;
    case 24:
        return 8;
    case 32:
        return 11;
    default:
        return 0;
    }
}

int TRGB::ResolveQuality(int quality, int sourceBitsPerPixel)
{
    // Keeping the source's depth picks the grey code at 4 and 8 bits; palette colour there needs
    // an explicit 4 or 5.
    if (quality == 9) {
        switch (sourceBitsPerPixel) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        case 12:
            return 6;
        case 16:
            return 7;
        default:
            return 8;
        }
    }
    return quality >= 0 && quality <= 8 ? quality : 8;
}

int TRGB::QualityBitsPerPixel(int quality)
{
    // Codes 4 and 5 have the depths of 2 and 3 but store palette indices instead of grey levels.
    static constexpr int kDepths[] = { 1, 2, 4, 8, 4, 8, 12, 16, 24 };
    return quality >= 0 && quality <= 8 ? kDepths[quality] : 24;
}

int TRGB::QualityForDepth(int bitsPerPixel, bool coloured)
{
    switch (bitsPerPixel) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return coloured ? 4 : 2;
    case 8:
        return coloured ? 5 : 3;
    case 12:
        return 6;
    case 16:
        return 7;
    default:
        return 8;
    }
}

QByteArray TRGB::DecodeRle(QByteArrayView input, int compression, qint64 outputSize, qsizetype *consumed)
{
    // The fill serves twice: it pads output when the input ends early, and it is the fourth byte
    // of code 5 pixels, which put() steps over.
    QByteArray out(outputSize, char(0xFF));
    RleOutput writer(out);
    const qsizetype used
        = compression == 2 ? DecodeTwelveBit(input, writer) : DecodeCounted(input, compression, writer);
    if (consumed)
        *consumed = used;
    return out;
}

QByteArray TRGB::ToBmpRows(QByteArrayView pixels, int bitsPerPixel, bool coloured, int width, int height)
{
    const qint64 rowLength = RowLength(bitsPerPixel, width);
    const qint64 bmpRow = BmpRowLength(width);
    QByteArray rows(bmpRow * height, 0);
    // An unknown depth or too few pixels gives rows of the right size that are all black.
    if (rowLength < 0 || pixels.size() < rowLength * height)
        return rows;
    for (int y = 0; y < height; ++y) {
        const auto *src = reinterpret_cast<const uchar *>(pixels.data() + rowLength * y);
        // Turns the picture over: with a height of 10, stored row 0 becomes BMP row 9. Padding
        // past 3 * width stays zero.
        auto *dst = reinterpret_cast<uchar *>(rows.data() + bmpRow * (height - 1 - y));
        for (int x = 0; x < width; ++x) {
            const Rgb c = StoredPixel(src, x, bitsPerPixel, coloured);
            dst[3 * x] = uchar(c.b);
            dst[3 * x + 1] = uchar(c.g);
            dst[3 * x + 2] = uchar(c.r);
        }
    }
    return rows;
}

QByteArray TRGB::BmpFile(int width, int height, QByteArrayView bmpRows)
{
    // 14 bytes of file header and 40 of info header. Fields not set below stay zero, which for the
    // compression field means plain rows.
    QByteArray file(kBmpHeaderSize, 0);
    auto *h = reinterpret_cast<uchar *>(file.data());
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(quint32(kBmpHeaderSize + bmpRows.size()), h + 2);
    qToLittleEndian<quint32>(kBmpHeaderSize, h + 10);
    qToLittleEndian<quint32>(40, h + 14);
    qToLittleEndian<qint32>(width, h + 18);
    // A positive height tells readers that the bottom row comes first.
    qToLittleEndian<qint32>(height, h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(24, h + 28);
    file.append(bmpRows.data(), bmpRows.size());
    return file;
}

QByteArray TRGB::FromBmpRows(QByteArrayView bmpRows, int width, int height, int quality)
{
    const qint64 rowLength = RowLength(QualityBitsPerPixel(quality), width);
    const qint64 bmpRow = BmpRowLength(width);
    // Row padding and the unused bits of a last partial byte keep this fill, as does the whole
    // result when bmpRows is too short.
    QByteArray out(rowLength * height, char(0xFF));
    if (bmpRows.size() < bmpRow * height)
        return out;
    for (int y = 0; y < height; ++y) {
        const auto *src = reinterpret_cast<const uchar *>(bmpRows.data() + bmpRow * (height - 1 - y));
        auto *dst = reinterpret_cast<uchar *>(out.data() + rowLength * y);
        for (int x = 0; x < width; ++x)
            StorePixel(dst, x, quality, { src[3 * x + 2], src[3 * x + 1], src[3 * x] });
    }
    return out;
}
