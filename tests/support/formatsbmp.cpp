// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formatsbmp.h"

#include <QtEndian>

namespace {

// Assembles BMP files field by field: little-endian helpers append to a byte array, the pixel rows
// are built first because the headers state their size, and the headers then go in front.
void Put32(QByteArray &bytes, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

void Put16(QByteArray &bytes, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}

QByteArray Rows(int width, int height, const QList<quint32> &pixels)
{
    QByteArray rows;
    // Rows are padded to a multiple of four bytes: width 3 gives 9 bytes of pixels and 3 of
    // padding.
    const int padding = ((3 * width + 3) & ~3) - 3 * width;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // Pixels missing from the list read as 0, black, so a short list still fills the
            // image.
            const quint32 c = pixels.value(y * width + x);
            rows.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char((c >> 16) & 0xFF));
        }
        rows.append(QByteArray(padding, 0));
    }
    return rows;
}

// Returns 10 of the header's 14 bytes: the caller must append the offset of the rows next, as it
// depends on the info header.
QByteArray FileHeader(qsizetype infoAndRows)
{
    QByteArray h("BM");
    Put32(h, quint32(14 + infoAndRows));
    Put32(h, 0);
    return h;
}

} // namespace

QByteArray MakeBmp24(
    int width, int height, const QList<quint32> &pixels, int pixelsPerMetreX, int pixelsPerMetreY)
{
    const QByteArray rows = Rows(width, height, pixels);
    QByteArray bmp = FileHeader(40 + rows.size());
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, quint32(width));
    Put32(bmp, quint32(height));
    Put16(bmp, 1);
    Put16(bmp, 24);
    Put32(bmp, 0);
    Put32(bmp, quint32(rows.size()));
    Put32(bmp, quint32(pixelsPerMetreX));
    Put32(bmp, quint32(pixelsPerMetreY));
    Put32(bmp, 0);
    Put32(bmp, 0);
    return bmp + rows;
}

QByteArray MakeOldStyleBmp24(int width, int height, const QList<quint32> &pixels)
{
    const QByteArray rows = Rows(width, height, pixels);
    QByteArray bmp = FileHeader(12 + rows.size());
    Put32(bmp, 14 + 12);
    Put32(bmp, 12);
    Put16(bmp, quint16(width));
    Put16(bmp, quint16(height));
    Put16(bmp, 1);
    Put16(bmp, 24);
    return bmp + rows;
}
