// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Small Windows BMP files built in memory for the MBM tests.

#include <QByteArray>
#include <QList>

// A 24-bit bottom-up BMP; `pixels` are 0xRRGGBB, top row first.
QByteArray MakeBmp24(
    int width, int height, const QList<quint32> &pixels, int pixelsPerMetreX = 0, int pixelsPerMetreY = 0);
// The same with the old 12-byte header.
QByteArray MakeOldStyleBmp24(int width, int height, const QList<quint32> &pixels);
