// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The component colours: the skin's table (0x10005A26, 0x3000) repeats colours of the other
// tables, matched by the skin items database's IDs, and must follow them whenever one of those
// changes. Raises what the skin model's edits raise.

#include "formats/skinelement.h"

#include <QList>

class TSkinColorItem;
class TSkinColorItems;
class TSkinElements;
class TSkinItemsDatabase;

inline constexpr TSkinItemID kComponentColorTable { 0x10005A26, 0x3000 };

// One colour of a colour table, by the table's IDs and the colour's index in it.
struct TSkinColorRef
{
    TSkinItemID Table;
    int Index = 0;
    bool operator==(const TSkinColorRef &other) const = default;
};

// The database items of a colour group for the colour indices from `first` on, up to the group's
// count less 1; the list stops at the first index the group has no item for.
QList<const TSkinColorItem *> ColorGroupItemsFrom(const TSkinColorItems &group, int first);

// The database colour group of a table, or null.
const TSkinColorItems *FindColorGroup(const TSkinItemsDatabase &database, TSkinItemID table);

// Creates the component table from the database's defaults when the skin has none, then gives
// each changed colour's value to the first component colour with the same (non-empty) database ID.
// Without a database nothing is known to match and nothing changes.
void SyncComponentColors(
    TSkinElements &elements, const TSkinItemsDatabase *database, const QList<TSkinColorRef> &changed);

// Every colour of a table, as the changed list of SyncComponentColors.
QList<TSkinColorRef> AllColorsOf(const TColorTableItem &table);
