// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Reading a Windows BMP file as the source of a new or replaced MBM bitmap: its header checks,
// its resolution in twips, and its pixels as 24-bit rows (bottom row first) whatever its depth.
// Failures raise "Wrong or unsupported bitmap file" or "Compression of the bitmap is not supported".

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

struct TBmpSource
{
    int Width = 0;
    int Height = 0;
    int BitCount = 0; // the source depth, for quality 9
    std::optional<int> TwipsWidth; // absent for old-style (12-byte) headers
    std::optional<int> TwipsHeight;
    QByteArray Rows; // 24-bit rows, bottom first, (3w + 3) & ~3 bytes each
};

inline const QString kWrongBitmapMessage = QStringLiteral("Wrong or unsupported bitmap file");
inline const QString kBitmapCompressionMessage = QStringLiteral("Compression of the bitmap is not supported");

// Reads the BMP that fills `stream` from its start.
TBmpSource ReadBmpSource(QIODevice &stream);
// The bit count in the header of the BMP that fills `stream`, read and checked as ReadBmpSource
// reads it (without the pixels).
int ReadBmpBitCount(QIODevice &stream);
