// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/texts.h"

namespace {
TextLookup &captionLookup()
{
    static TextLookup lookup;
    return lookup;
}
TextLookup &messageLookup()
{
    static TextLookup lookup;
    return lookup;
}
} // namespace

void SetCaptionLookup(TextLookup lookup)
{
    captionLookup() = std::move(lookup);
}

void SetMessageLookup(TextLookup lookup)
{
    messageLookup() = std::move(lookup);
}

QString CaptionText(int number, const QString &fallback)
{
    return captionLookup() ? captionLookup()(number, fallback) : fallback;
}

QString MessageText(int number, const QString &fallback)
{
    return messageLookup() ? messageLookup()(number, fallback) : fallback;
}
