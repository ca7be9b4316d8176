// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skinpalette.h"

// The table is built on the first call and shared from then on; C++ makes that first
// initialisation thread-safe.
const TColorPalette &TColorPalette::Instance()
{
    static const TColorPalette palette;
    return palette;
}

TColorPalette::TColorPalette()
{
    int index = 0;
    // Six levels per channel, third channel fastest, give entries 0-215: white is 0, black is 215,
    // and (255, 204, 0) is 0*36 + 1*6 + 5 = 11.
    for (int first = 255; first >= 0; first -= 51)
        for (int second = 255; second >= 0; second -= 51)
            for (int third = 255; third >= 0; third -= 51)
                m_entries[size_t(index++)] = qRgb(first, second, third);
    // Entries 216-225. None of these greys is a multiple of 51, so none repeats a colour above.
    for (int grey : { 238, 221, 187, 170, 136, 119, 85, 68, 34, 17 })
        m_entries[size_t(index++)] = qRgb(grey, grey, grey);
}

int TColorPalette::IndexOf(QRgb colour) const
{
    // Rebuilding the colour sets its alpha to 255, as in the entries, so alpha plays no part in
    // the match. The greys from 216 on are not searched and so get stored as direct colours.
    for (int i = 0; i < kWebCount; ++i)
        if (qRgb(qRed(colour), qGreen(colour), qBlue(colour)) == m_entries[size_t(i)])
            return i;
    return -1;
}

TSkinColor TSkinColor::FromRgb(QRgb colour)
{
    const int index = TColorPalette::Instance().IndexOf(colour);
    if (index >= 0)
        return { quint32(index), true };
    // Red goes into the lowest byte: (1, 2, 3) becomes 0x00030201.
    return { quint32(qRed(colour)) | quint32(qGreen(colour)) << 8 | quint32(qBlue(colour)) << 16, false };
}

QRgb TSkinColor::Rgb() const
{
    // Indexes 216-225 resolve too, though FromRgb does not produce them.
    if (IsPaletteIndex)
        return Value < quint32(TColorPalette::kCount) ? TColorPalette::Instance().Entry(int(Value))
                                                      : qRgb(0, 0, 0);
    return qRgb(int(Value & 0xFF), int((Value >> 8) & 0xFF), int((Value >> 16) & 0xFF));
}
