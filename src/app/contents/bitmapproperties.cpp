// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/bitmapproperties.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/texts.h"
#include "formats/bitmapconvert.h"
#include "formats/bmpsource.h"

#include <QFile>

QStringList BmpQualityEntries()
{
    QStringList entries;
    for (int quality = 0; quality < TRGB::kQualityCount; ++quality) {
        // Numbers of their own: the numbers these texts once had now hold other messages.
        const QString text = TRGB::QualityColoured(quality)
            ? CaptionText(304, QStringLiteral("%1 bit, colour"))
            : CaptionText(305, QStringLiteral("%1 bit, grayscale"));
        entries << text.arg(TRGB::QualityBitsPerPixel(quality));
    }
    return entries;
}

int BmpFileQuality(const QString &fileName)
{
    constexpr int kTrueColour = 8;
    QFile file;
    if (!OpenRegularFile(file, fileName).isEmpty())
        return kTrueColour;
    try {
        return TRGB::QualityForDepth(ReadBmpBitCount(file), true);
    } catch (const QuillboxError &) {
        return kTrueColour;
    }
}
