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

QString CannotCreateFileMessage(const QString &path, const QString &reason)
{
    if (reason.isEmpty())
        return MessageText(251, QStringLiteral("Cannot create file \"%1\"")).arg(path);
    return MessageText(250, QStringLiteral("Cannot create file \"%1\". %2")).arg(path, reason);
}

QString CannotOpenFileMessage(const QString &path, const QString &reason)
{
    return MessageText(252, QStringLiteral("Cannot open file \"%1\". %2")).arg(path, reason);
}

QString CannotWriteFileMessage(const QString &path, const QString &reason)
{
    return MessageText(253, QStringLiteral("Cannot write file \"%1\". %2")).arg(path, reason);
}

QString NotRegularFileReason()
{
    return MessageText(254, QStringLiteral("Not a regular file"));
}
