// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The fixed 226-colour palette of skin colour tables and the colour entries that refer to it.

#include <QRgb>
#include <array>

class TColorPalette
{
public:
    static constexpr int kCount = 226;
    static constexpr int kWebCount = 216; // entries a colour is stored as an index for

    static const TColorPalette &Instance();
    QRgb Entry(int index) const { return m_entries.at(size_t(index)); }
    // Index of the colour among entries 0-215, or -1.
    int IndexOf(QRgb colour) const;

private:
    TColorPalette();
    std::array<QRgb, kCount> m_entries {};
};

// One colour of a colour table: either a direct colour stored as 0x00BBGGRR or a palette index.
struct TSkinColor
{
    quint32 Value = 0;
    bool IsPaletteIndex = false;

    // Palette form when the colour is one of palette entries 0-215, else direct.
    static TSkinColor FromRgb(QRgb colour);
    // An index beyond the palette gives black.
    QRgb Rgb() const;
    bool operator==(const TSkinColor &other) const = default;
};
