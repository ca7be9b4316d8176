// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Skin items database: load and the lookups the skin pages make.
#include "formats/skinitems.h"
#include "fuzzsupport.h"

// Loads the input into a database, then looks up each listed item and colour by its own IDs,
// dropping the results.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Declared outside the lambda so that the loops below walk whatever the load left in it.
    TSkinItemsDatabase database;
    FuzzRun([&] { database.LoadFromBytes(FuzzBytes(data, size)); });
    for (int g = 0; g < database.GroupCount(); ++g) {
        TSkinItems *group = database.Group(g);
        for (int i = 0; i < group->Count(); ++i)
            database.FindItem(group->MajorID, group->Item(i)->MinorID);
    }
    for (int g = 0; g < database.ColorGroupCount(); ++g) {
        TSkinColorItems *group = database.ColorGroup(g);
        for (int i = 0; i < group->Count(); ++i)
            database.FindColorItem(group->MajorID, group->ColorGroupMinorID, group->Item(i)->MinorID);
    }
    // Outside the loops, so this lookup runs even when the database holds no groups.
    database.FindByMinor(TSkinItemsDatabase::kApplicationGroup, 0x101F4CD2);
    return 0;
}
