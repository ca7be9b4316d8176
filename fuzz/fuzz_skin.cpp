// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// SKN skin with its element model: load, the lookups the skin pages make, one addition and one
// deletion, then a save into memory that must load again.
#include "formats/aknskindesc.h"
#include "fuzzsupport.h"

#include <QBuffer>

namespace {

// Takes a skin that has loaded and leaves it changed, so the save that follows covers an edited
// model and not just the one that was read.
void exercise(TAknSkinDesc &skin)
{
    TSkinElements &elements = skin.Elements();
    skin.InstallFolder();
    TScalableItems &scalable = elements.ScalableItems();
    for (int i = 0; i < scalable.Count(); ++i)
        elements.ScalableItemImage(scalable.Item(i));
    TSkinImages &images = elements.Images();
    for (int i = 0; i < images.Count(); ++i)
        elements.FindImageByBitmapID(images.Item(i)->BitmapID());
    const quint32 minor = elements.AllocateMinorID(0x10005A26);
    // The addition has its own runner: if it is refused, the deletion below and the save still
    // take place.
    FuzzRun([&] { elements.AddImage(0x10005A26, minor, 16384); });
    if (elements.AppIcons().Count() > 0)
        FuzzRun([&] { elements.DeleteElement(elements.AppIcons().Item(0)); });
    else if (images.Count() > 0)
        FuzzRun([&] { elements.DeleteElement(images.Item(0)); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FuzzRun([&] {
        TAknSkinDesc skin;
        skin.LoadFromStream(buffer);
        // A refused load throws past this point, so the element calls run on a skin that was
        // accepted.
        exercise(skin);
        QByteArray saved;
        QBuffer out(&saved);
        out.open(QIODevice::ReadWrite);
        skin.SaveToStream(out);
        // Saving leaves the position at the end of the buffer; the second load has to start at the
        // first byte.
        out.seek(0);
        TAknSkinDesc again;
        again.LoadFromStream(out);
    });
    return 0;
}
