// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the scalable item dialog shows of an item and how it applies the choice: the image (a file
// put into the MIF or an existing entry) goes into the item's bitmap effect, which is added when the
// item has none, and the stretch mode into the integer property behind the bitmap property.

#include <QString>

class TScalableItem;
class TSkinSession;

struct TScalableItemState
{
    int mifIndex = -1; // the MIF entry the item shows, -1 when none
    int mode = -1; // 0 keep aspect ratio, 1 stretch, -1 when the item states none
};

TScalableItemState ScalableItemState(TSkinSession &session, const TScalableItem &item);

struct TScalableItemChoice
{
    QString file; // a new image, or
    int mifIndex = -1; // an existing entry (-1: the image stays)
    int mode = 0;
};

// Applies the choice and saves the skin; true when the item changed. A file that cannot be put
// into the MIF raises message 27 (or the image's format message) with the item as it was.
bool ApplyScalableItemChoice(TSkinSession &session, TScalableItem &item, const TScalableItemChoice &choice);
