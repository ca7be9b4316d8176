// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the bitmap properties dialog needs beside its widgets: the nine quality entries and the
// quality preselected for a BMP file from the bit count in its header. The qualities themselves
// are the bitmap conversion's (formats/bitmapconvert.h).

#include <QString>
#include <QStringList>

struct TBmpProps
{
    QString FileName;
    int Quality = 8; // the MBM quality code, 0-8
};

// "%d bit, %s" with the bit count and "grayscale" or "colour" of each quality code 0-8 (the
// entry index is the code).
QStringList BmpQualityEntries();
// The quality preselected for a BMP file: the one of the bit count in its header, in colour
// (1 -> 0, 2 -> 1, 4 -> 4, 8 -> 5, 12 -> 6, 16 -> 7, anything else -> 8), or 8 when the file is
// not a BMP the bitmap import takes.
int BmpFileQuality(const QString &fileName);
