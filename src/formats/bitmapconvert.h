// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TRGB: the stateless pixel conversions between Symbian bitmap data and 24-bit BMP rows:
// row lengths, run-length decoding, export to 24-bit rows and reduction to every target depth.
// Nothing here touches a stream; sizes are checked by the callers against kMaxBitmapPixels.

#include <QByteArray>
#include <QByteArrayView>

// The largest bitmap accepted, in pixels: 4096 x 4096 is four times the area of the largest screen
// any S60 device had and thirteen times the largest bitmap of the real files we know (1280 x 960),
// while its 32-bit pixel buffer (64 MB) is still a sane allocation.
inline constexpr qint64 kMaxBitmapPixels = 4096 * 4096;

class TRGB
{
public:
    // Bytes of one stored pixel row, or -1 for an unknown depth.
    static qint64 RowLength(int bitsPerPixel, qint64 width);
    // Bytes of one 24-bit BMP row: (3w + 3) & ~3.
    static qint64 BmpRowLength(qint64 width) { return (3 * width + 3) & ~qint64(3); }
    static bool ValidDepth(int bitsPerPixel) { return RowLength(bitsPerPixel, 1) > 0; }
    static bool ValidSize(qint64 width, qint64 height);

    // Display-mode code of a depth (1 grey 2 ... 11 colour 16M unpacked).
    static int DisplayMode(int bitsPerPixel, bool coloured);

    // Quality codes 0-9: target depth and colour flag; ResolveQuality maps 9 and unknown codes.
    // Codes below kQualityCount name a depth; 9 keeps the source's.
    static constexpr int kQualityCount = 9;
    static int ResolveQuality(int quality, int sourceBitsPerPixel);
    static int QualityBitsPerPixel(int quality);
    static bool QualityColoured(int quality) { return quality > 3; }
    static int QualityForDepth(int bitsPerPixel, bool coloured);

    // Run-length decoding of compression codes 1-6 into exactly `outputSize` bytes, 0xFF where
    // the input ends early; `consumed` tells how many input bytes were used.
    static QByteArray DecodeRle(
        QByteArrayView input, int compression, qint64 outputSize, qsizetype *consumed = nullptr);

    // Stored rows (top first) to 24-bit BMP rows (bottom first, B, G, R, padded to 4 bytes).
    static QByteArray ToBmpRows(
        QByteArrayView pixels, int bitsPerPixel, bool coloured, int width, int height);
    // A complete 24-bit BMP file around bottom-first rows.
    static QByteArray BmpFile(int width, int height, QByteArrayView bmpRows);

    // 24-bit BMP rows (bottom first) to stored rows (top first) at a resolved quality 0-8.
    static QByteArray FromBmpRows(QByteArrayView bmpRows, int width, int height, int quality);
};
