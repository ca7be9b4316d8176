// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skincolorsync.h"

#include "formats/skinelements.h"
#include "formats/skinitems.h"

// Keeps the component table in step with the colours it repeats, with the database as the link:
// two colours belong together when their items have the same ID text. SyncComponentColors finds or
// creates the component table, then copies the present value of each changed colour from the skin,
// so callers must change the source table first and synchronise afterwards. The group and
// reference lists built here serve both that work and its callers.
QList<const TSkinColorItem *> ColorGroupItemsFrom(const TSkinColorItems &group, int first)
{
    QList<const TSkinColorItem *> items;
    for (int index = first; index < group.Count(); ++index) {
        const auto *item = dynamic_cast<const TSkinColorItem *>(group.FindByMinor(quint32(index)));
        // The list carries no indices and is added as consecutive colours, so stepping over a gap
        // would shift the later ones: with items for 0, 1 and 3 it ends after 1.
        if (!item)
            break;
        items.append(item);
    }
    return items;
}

const TSkinColorItems *FindColorGroup(const TSkinItemsDatabase &database, TSkinItemID table)
{
    for (int i = 0; i < database.ColorGroupCount(); ++i) {
        const TSkinColorItems *group = database.ColorGroup(i);
        if (group->MajorID == table.Major && group->ColorGroupMinorID == table.Minor)
            return group;
    }
    return nullptr;
}

QList<TSkinColorRef> AllColorsOf(const TColorTableItem &table)
{
    QList<TSkinColorRef> colours;
    for (int i = 0; i < table.Colors().size(); ++i)
        colours.append({ table.ID(), i });
    return colours;
}

namespace {

TColorTableItem *componentTable(TSkinElements &elements, const TSkinItemsDatabase &database)
{
    // A table that exists is used as it is, even when it has fewer colours than the database
    // group.
    if (TColorTableItem *table = elements.FindColorTable(kComponentColorTable))
        return table;
    const TSkinColorItems *group = FindColorGroup(database, kComponentColorTable);
    if (!group)
        return nullptr;
    QList<QRgb> defaults;
    for (const TSkinColorItem *item : ColorGroupItemsFrom(*group, 0))
        defaults.append(TSkinColor { item->DefaultColor, false }.Rgb());
    // An empty table would only add bytes that nothing reads.
    if (defaults.isEmpty())
        return nullptr;
    return elements.AddColours(kComponentColorTable, defaults);
}

QString databaseID(const TSkinItemsDatabase &database, const TSkinColorRef &colour)
{
    const TSkinColorItem *item
        = database.FindColorItem(colour.Table.Major, colour.Table.Minor, quint32(colour.Index));
    return item ? item->ID : QString();
}

} // namespace

void SyncComponentColors(
    TSkinElements &elements, const TSkinItemsDatabase *database, const QList<TSkinColorRef> &changed)
{
    if (!database || changed.isEmpty())
        return;
    // This may add the table even when no changed colour has a counterpart in it; colours not
    // matched below then keep their defaults.
    TColorTableItem *components = componentTable(elements, *database);
    if (!components)
        return;
    for (const TSkinColorRef &colour : changed) {
        if (colour.Table == kComponentColorTable)
            continue;
        const TColorTableItem *table = elements.FindColorTable(colour.Table);
        const QString id = databaseID(*database, colour);
        // An empty ID means the database has no usable item. Without this test, unknown colours
        // would match each other.
        if (!table || colour.Index < 0 || colour.Index >= table->Colors().size() || id.isEmpty())
            continue;
        for (int i = 0; i < components->Colors().size(); ++i) {
            // If two changed colours share an ID, both write to the same component colour and the
            // later one in the list wins.
            if (databaseID(*database, { kComponentColorTable, i }) == id) {
                components->SetColor(i, table->Colors().at(colour.Index).Rgb());
                break;
            }
        }
    }
}
