// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The graphic resources of a skin as the Resources tab lists them, and what adding, editing and
// deleting them does to the skin and its images. A resource that cannot get its image raises
// message 27, IDs that another resource has already message 26; the skin and image formats raise
// their own messages.

#include "app/skin/skinresourcekind.h"
#include "formats/skinelement.h"

#include <QList>
#include <QString>

class TImageEntry;
class TSkinItemsDatabase;
class TSkinSession;
class TSkinCategoryTree;

struct TSkinResourceRow
{
    TSkinElement *element = nullptr;
    TSkinResourceKind kind = TSkinResourceKind::Bitmap;
    bool layAH = false;
    bool showIDs = false; // the first line: the setting is on or the database does not know the item
    QString majorText; // "MajorID: 0x%.8X"
    QString minorText; // "MinorID: 0x%.2X"
    QString imageName; // the MIF entry's name, or "N images" for an animation of several frames
    QString name; // the database name (" Arabic-Hebrew" added), "<Unknown element>", or ""
    QString databaseName; // the database name alone, "" when unknown
    int mifIndex = -1; // the picture to show: a MIF entry, else
    int mbmIndex = -1; // a bitmap of the MBM
};

// The database name of a skin item, "" without a database or entry.
QString SkinItemName(const TSkinItemsDatabase *database, TSkinItemID id);

// In the tab's order: scalable items that show an image; bitmap items of the main, legacy and
// mirrored-layout groups except those behind application icons and the skin's own images (major
// 0xFFFFFFFC); bitmap animations of the main and legacy groups.
QList<TSkinResourceRow> SkinResourceRows(TSkinSession &session, bool showIDs);
// The search filter on one row: the minor ID or the database name.
bool SkinResourceRowMatches(const TSkinResourceRow &row, const QString &filter);
// Whether the row lies in a category of the resource tree (category < 0: every row).
bool SkinResourceInCategory(const TSkinResourceRow &row, const TSkinCategoryTree &tree, int category);

// The MIF entry a bitmap item shows, -1 when it shows none (an MBM bitmap or a bad index).
int BitmapItemMifIndex(TSkinSession &session, const TImageEntry &item);

// What the resource dialog chose.
struct TSkinResourceChoice
{
    QString file; // a new image; empty uses mifIndex
    quint32 major = 0;
    quint32 minor = 0;
    int mifIndex = -1; // an existing MIF entry
};

// Adds a resource of the kind its IDs decide and saves the skin. A bitmap item with the same IDs
// is edited instead. Returns the new or edited element.
TSkinElement *AddSkinResource(TSkinSession &session, const TSkinResourceChoice &choice);
// Gives a bitmap item new IDs and the chosen image, then saves the skin. An image file replaces
// the item's MIF entry unless another bitmap item shows it too; then it becomes a new entry.
void EditBitmapResource(TSkinSession &session, TImageEntry &item, const TSkinResourceChoice &choice);
// Deletes the elements (animations with the images nothing else shows) except bitmap items that
// other elements show, then saves the skin. Returns false when some were kept for that reason.
bool DeleteSkinResources(TSkinSession &session, const QList<TSkinElement *> &elements);
