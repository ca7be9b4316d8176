// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/bmpsource.h"

#include "base/error.h"
#include "base/stream.h"
#include "formats/bitmapconvert.h"

#include <QImage>
#include <algorithm>

namespace {

// Turns a BMP stream into 24-bit bottom-first rows plus its size, depth and resolution. ReadHeader
// checks the headers first, and every later size is computed from the BmpHeader it returns.
// Uncompressed bottom-up 24-bit files are then read straight from the stream, while the others go
// through QImage and are rearranged into the same layout. The stream must be seekable, and a file
// that fails a check raises an error instead of giving a partial result.
constexpr qint64 kFileHeaderSize = 14;
constexpr quint32 kBitFields = 3;

struct BmpHeader
{
    qint64 fileSize = 0;
    qint64 infoSize = 0;
    qint64 width = 0;
    qint64 height = 0;
    // Set when the file stores a negative height; height itself is kept positive.
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = 0;
    qint64 usedColours = 0;
    qint64 pixelsPerMetreX = 0;
    qint64 pixelsPerMetreY = 0;
};

// Reads exactly what the header describes, from the stream's start.
BmpHeader ReadHeader(QIODevice &stream)
{
    const qint64 size = stream.size();
    if (size < kFileHeaderSize || !stream.seek(0))
        throwError(kWrongBitmapMessage);
    const QByteArray fileHeader = stream.read(kFileHeaderSize);
    BmpHeader h;
    // This size, not the stream's, limits the later checks, so bytes after the declared end do not
    // count as pixels.
    h.fileSize = qFromLittleEndian<quint32>(fileHeader.constData() + 2);
    if (!fileHeader.startsWith("BM") || h.fileSize > size)
        throwError(kWrongBitmapMessage);
    h.infoSize = le::read<quint32>(stream);
    if (h.infoSize < 12 || h.infoSize > h.fileSize - kFileHeaderSize)
        throwError(kWrongBitmapMessage);
    // The old header has unsigned 16-bit sizes and neither compression nor resolution, so those
    // fields keep their zeros.
    if (h.infoSize == 12) {
        h.width = le::read<quint16>(stream);
        h.height = le::read<quint16>(stream);
        le::read<quint16>(stream); // planes
        h.bitCount = le::read<quint16>(stream);
    } else {
        // The fields read below need the 40-byte header; sizes from 13 to 39 fit neither layout.
        if (h.infoSize < 40)
            throwError(kWrongBitmapMessage);
        h.width = le::read<qint32>(stream);
        const qint32 height = le::read<qint32>(stream);
        h.topDown = height < 0;
        // Widened before qAbs because the smallest qint32 has no positive counterpart in 32 bits.
        h.height = qAbs(qint64(height));
        le::read<quint16>(stream); // planes
        h.bitCount = le::read<quint16>(stream);
        h.compression = le::read<quint32>(stream);
        le::read<quint32>(stream); // image size
        h.pixelsPerMetreX = le::read<qint32>(stream);
        h.pixelsPerMetreY = le::read<qint32>(stream);
        h.usedColours = le::read<quint32>(stream);
        // Bit fields only describe how 16- and 32-bit pixels are laid out; they compress nothing.
        const bool bitFields = h.compression == kBitFields && (h.bitCount == 16 || h.bitCount == 32);
        if (h.compression != 0 && !bitFields)
            throwError(kBitmapCompressionMessage);
    }
    // Also turns away a negative width, and bounds the row and buffer sizes computed later.
    if (!TRGB::ValidSize(h.width, h.height))
        throwError(kWrongBitmapMessage);
    return h;
}

std::optional<int> Twips(qint64 pixels, qint64 pixelsPerMetre)
{
    // An unknown resolution gives 0, which differs from the absent value kept for 12-byte headers.
    if (pixelsPerMetre <= 0)
        return 0;
    // An inch is 1440 twips or 0.0254 m, hence 14400000 / 254 twips per metre. 100 pixels at 2835
    // per metre give 5669291 / 2835 = 1999. Multiplying first keeps the precision, and the result
    // is capped to fit an int.
    return int(std::min<qint64>(pixels * 14400000 / 254 / pixelsPerMetre, 0x7FFFFFFF));
}

qint64 PaletteBytes(const BmpHeader &h)
{
    qint64 entries = h.usedColours;
    // A count of 0 means the full palette: 8 bits give 256 entries, or 1024 bytes at 4 bytes each.
    // Old headers use 3 bytes per entry.
    if (entries == 0 && (h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8))
        entries = qint64(1) << h.bitCount;
    return entries * (h.infoSize == 12 ? 3 : 4);
}

// Other depths and top-down files are decoded by Qt and handed on as 24-bit rows.
QByteArray RowsThroughQImage(QIODevice &stream, const BmpHeader &h)
{
    if (!stream.seek(0))
        throwError(kWrongBitmapMessage);
    // Nothing a valid file of this size needs lies beyond its header, palette and 32-bit rows.
    const qint64 needed = kFileHeaderSize + h.infoSize + 1024 + 16 + (4 * h.width + 4) * h.height;
    // The cap keeps a large declared size from loading far more than the picture needs.
    const QByteArray bytes = stream.read(std::min(h.fileSize, needed));
    QImage image = QImage::fromData(bytes, "BMP");
    // The rows below are sized from h, so Qt must have found the same dimensions.
    if (image.isNull() || image.width() != h.width || image.height() != h.height)
        throwError(kWrongBitmapMessage);
    image = image.convertToFormat(QImage::Format_RGB888);
    const qint64 rowLength = TRGB::BmpRowLength(h.width);
    QByteArray rows(rowLength * h.height, 0);
    for (int y = 0; y < h.height; ++y) {
        // QImage keeps the top row first in R, G, B order; the result needs the bottom row first
        // in B, G, R.
        const uchar *src = image.constScanLine(y);
        auto *dst = reinterpret_cast<uchar *>(rows.data() + rowLength * (h.height - 1 - y));
        for (int x = 0; x < h.width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return rows;
}

} // namespace

TBmpSource ReadBmpSource(QIODevice &stream)
{
    const BmpHeader h = ReadHeader(stream);
    TBmpSource source;
    source.Width = int(h.width);
    source.Height = int(h.height);
    source.BitCount = h.bitCount;
    if (h.infoSize != 12) {
        source.TwipsWidth = Twips(h.width, h.pixelsPerMetreX);
        source.TwipsHeight = Twips(h.height, h.pixelsPerMetreY);
    }
    const qint64 paletteBytes = PaletteBytes(h);
    const qint64 pixelBytes = h.fileSize - h.infoSize - kFileHeaderSize - paletteBytes;
    // Checked for both paths: the headers and palette alone must not exceed the declared file
    // size.
    if (pixelBytes < 0)
        throwError(kWrongBitmapMessage);
    if (h.bitCount != 24 || h.topDown || h.compression != 0) {
        source.Rows = RowsThroughQImage(stream, h);
        return source;
    }
    const qint64 needed = TRGB::BmpRowLength(h.width) * h.height;
    if (pixelBytes < needed || !stream.seek(kFileHeaderSize + h.infoSize + paletteBytes))
        throwError(kWrongBitmapMessage);
    source.Rows = stream.read(needed);
    if (source.Rows.size() != needed)
        throwError(kWrongBitmapMessage);
    return source;
}

// Palette and pixel sizes are not checked here, so a file may pass and still be refused by
// ReadBmpSource.
int ReadBmpBitCount(QIODevice &stream)
{
    return ReadHeader(stream).bitCount;
}
