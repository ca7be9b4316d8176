// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The platform's standard EColor16 and EColor256 palettes and their inverse lookup tables,
// generated from the reference tables so that colour reduction matches the devices exactly.

#include <QtGlobal>

namespace palette {

// Colours as 0xRRGGBB.
quint32 Color16(int index);
quint32 Color256(int index);

// Nearest palette index by the platform's inverse tables.
int Color16Index(int r, int g, int b);
int Color256Index(int r, int g, int b);

} // namespace palette
