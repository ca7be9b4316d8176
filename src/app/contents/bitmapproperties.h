// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the bitmap properties dialog needs beside its widgets: the nine quality entries and the
// quality preselected for a BMP file from the bit count in its header.

#include <QString>
#include <QStringList>

struct TBmpProps
{
    QString FileName;
    int Quality = 8; // the MBM quality code, 0-8
};

// "%d bit, %s" with the bit count and "grayscale" (entries 0-3) or "colour" (entries 4-8); the entry
// index is the quality code.
QStringList BmpQualityEntries();
// The bit count of a BMP header ("BM", the file size within the file, a 12-byte or a larger
// header); 24 when the header cannot be read.
int BmpFileBitCount(const QString &fileName);
// 1 -> 0, 2 -> 1, 4 -> 4, 8 -> 5, 12 -> 6, 16 -> 7, anything else -> 8.
int BmpQualityForBitCount(int bitCount);
