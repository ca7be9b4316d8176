// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/scalableitemedit.h"

#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "formats/skinelements.h"

namespace {

// The integer property right behind the command's first bitmap property.
TIntProperty *modeProperty(const TEffectCommand *command)
{
    if (!command)
        return nullptr;
    for (int i = 0; i + 1 < command->PropertyCount(); ++i)
        if (command->Property(i) == command->FirstBmpProperty())
            return dynamic_cast<TIntProperty *>(command->Property(i + 1));
    return nullptr;
}

int mifIndexOf(TSkinSession &session, qint64 bitmapID)
{
    if (bitmapID < 0 || !skinimage::IsMifID(quint32(bitmapID)))
        return -1;
    const int index = skinimage::MifIconIndex(quint32(bitmapID));
    return index < session.Mif().Count() ? index : -1;
}

// The entry may be replaced in place only when nothing else shows it.
bool entryOwnedBy(TSkinSession &session, const TScalableItem &item, int index)
{
    TSkinElements &elements = session.Elements();
    const quint32 bitmapID = skinimage::MifBitmapID(index);
    for (TSkinImages *images : { &elements.Images(), static_cast<TSkinImages *>(&elements.LegacyImages()),
             static_cast<TSkinImages *>(&elements.LayAHImages()) })
        for (int i = 0; i < images->Count(); ++i)
            if (images->Item(i)->BitmapID() == bitmapID)
                return false;
    TScalableItems &items = elements.ScalableItems();
    for (int i = 0; i < items.Count(); ++i)
        if (items.Item(i) != &item && elements.ScalableItemImage(items.Item(i)) == qint64(bitmapID))
            return false;
    return true;
}

} // namespace

TScalableItemState ScalableItemState(TSkinSession &session, const TScalableItem &item)
{
    TScalableItemState state;
    state.mifIndex = mifIndexOf(session, session.Elements().ScalableItemImage(&item));
    if (const TIntProperty *mode = modeProperty(item.BitmapEffect()))
        state.mode = mode->Value();
    return state;
}

bool ApplyScalableItemChoice(TSkinSession &session, TScalableItem &item, const TScalableItemChoice &choice)
{
    TSkinElements &elements = session.Elements();
    const TScalableItemState state = ScalableItemState(session, item);
    const bool imageChanged
        = !choice.file.isEmpty() || (choice.mifIndex >= 0 && choice.mifIndex != state.mifIndex);
    qint64 bitmapID = elements.ScalableItemImage(&item);
    if (!choice.file.isEmpty()) {
        const bool replace = state.mifIndex >= 0 && entryOwnedBy(session, item, state.mifIndex);
        int index = replace ? state.mifIndex : session.Mif().Count();
        if (!session.ImageOperation(replace, index, choice.file))
            throwError(MessageText(27, QStringLiteral("Error: skin resource image was not added")));
        bitmapID = skinimage::MifBitmapID(index);
    } else if (imageChanged) {
        bitmapID = skinimage::MifBitmapID(choice.mifIndex);
    }
    TEffectCommand *command = item.BitmapEffect();
    const bool modeChanged = choice.mode != state.mode;
    if (!imageChanged && !modeChanged)
        return false;
    // An item drawn through its parent gets a bitmap effect of its own on its first change.
    bool added = false;
    if (!command) {
        if (bitmapID < 0)
            return false; // no picture to give the new effect
        command = elements.AddBitmapEffect(&item, quint32(bitmapID), quint32(bitmapID) + 1, 1);
        item.SetParent({ 0, 0 });
        added = true;
    }
    if ((imageChanged || added) && command->FirstBmpProperty()) {
        const int index = mifIndexOf(session, bitmapID);
        const bool link = index >= 0 && session.Mif().Entry(index).IsLink;
        item.SetBitmapProperty(
            command->FirstBmpProperty(), quint32(bitmapID), link ? skintype::kNoMask : quint32(bitmapID) + 1);
    }
    if (TIntProperty *mode = modeProperty(command))
        item.SetIntValue(mode, choice.mode);
    session.SaveSkin();
    return true;
}
