// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinresourcekind.h"

#include <algorithm>
#include <iterator>

namespace {

struct TIdRange
{
    quint32 Major;
    quint32 First;
    quint32 Last;
};

constexpr TIdRange kAnimations[] = {
    { 0x100056C6, 0x08CC0134, 0x08CC014E },
    { 0x101F86E3, 0x1126, 0x1126 },
    { 0x101F86E3, 0x0C34D022, 0x0C34D022 },
    { 0x101F86E3, 0x1F49700B, 0x1F49700B },
    { 0x101F86E3, 0x5C512128, 0x5C512128 },
    { 0x10005A26, 0x8000, 0x8000 },
};

constexpr TIdRange kScalables[] = {
    { 0x10005A26, 0x1000, 0x1002 },
    { 0x10005A26, 0x1010, 0x1011 },
    { 0x10005A26, 0x1020, 0x1023 },
    { 0x10005A26, 0x1030, 0x1037 },
    { 0x10005A26, 0x1100, 0x110B },
    { 0x10005A26, 0x11A0, 0x11A2 },
    { 0x100056C6, 0x0170, 0x0170 },
    { 0x100056C6, 0x1010, 0x1012 },
    { 0x101F86E3, 0x161A, 0x161A },
};

template <size_t N> bool inRanges(const TIdRange (&ranges)[N], quint32 major, quint32 minor)
{
    return std::any_of(std::begin(ranges), std::end(ranges), [&](const TIdRange &range) {
        return range.Major == major && range.First <= minor && minor <= range.Last;
    });
}

} // namespace

TSkinResourceKind SkinResourceKind(quint32 major, quint32 minor)
{
    if (inRanges(kAnimations, major, minor))
        return TSkinResourceKind::Animation;
    if (inRanges(kScalables, major, minor))
        return TSkinResourceKind::Scalable;
    return TSkinResourceKind::Bitmap;
}
