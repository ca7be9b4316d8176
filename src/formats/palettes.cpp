// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/palettes.h"

namespace palette {

namespace {
#include "formats/palettes_data.inc"
}

quint32 Color16(int index)
{
    // The mask wraps any index into the table: 17 gives entry 1.
    return kColor16Array[index & 15];
}

quint32 Color256(int index)
{
    return kColor256Array[index & 255];
}

int Color16Index(int r, int g, int b)
{
    // The top three bits of each channel form the index, red lowest: (255, 0, 64) gives 7 + 2 * 64
    // = 135.
    return kColor16Inverse[((r & 0xFF) >> 5) | (((g & 0xFF) >> 5) << 3) | (((b & 0xFF) >> 5) << 6)];
}

int Color256Index(int r, int g, int b)
{
    return kColor256Inverse[((r & 0xFF) >> 4) | (((g & 0xFF) >> 4) << 4) | (((b & 0xFF) >> 4) << 8)];
}

} // namespace palette
