// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skincolorgroups.h"

#include "app/skin/skincolorsync.h"
#include "base/error.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"

// Compares the database's colour groups with the skin's tables once, on construction, and keeps a
// choice for each group that has colours to add. The later calls edit the rows and check marks of
// those choices; Apply hands the checked ones to the skin model and then has the component colours
// follow. Group and row arguments are positions in this stored list, not database indices.
TSkinColorGroups::TSkinColorGroups(TColorTable &tables, const TSkinItemsDatabase &database)
    : m_tables(tables)
    , m_database(database)
{
    for (int i = 0; i < database.ColorGroupCount(); ++i) {
        const TSkinColorItems *group = database.ColorGroup(i);
        const TSkinItemID id { group->MajorID, group->ColorGroupMinorID };
        if (id == kComponentColorTable)
            continue;
        const TColorTableItem *table = tables.Root()->FindColorTable(id);
        // The count of colours held is also the index of the first missing one: a table with 3 of
        // a group's 5 colours gets rows for indices 3 and 4.
        const int held = table ? int(table->Colors().size()) : 0;
        if (table && held >= group->Count())
            continue;
        TColorGroupChoice choice;
        choice.Group = group;
        for (const TSkinColorItem *item : ColorGroupItemsFrom(*group, held))
            choice.Rows.append({ item->DefaultColor, item });
        // A group with no colour to add could only be checked to no effect.
        if (!choice.Rows.isEmpty())
            m_groups.append(choice);
    }
}

void TSkinColorGroups::SetChecked(int group, bool checked)
{
    m_groups[group].Checked = checked;
}

void TSkinColorGroups::Change(int group, int row, quint32 value)
{
    // Only the low three bytes are kept, so 0xFF123456 is stored as 0x123456.
    m_groups[group].Rows[row].Value = value & 0xFFFFFF;
    m_groups[group].Checked = true;
}

void TSkinColorGroups::Clear(int group, int row)
{
    const TSkinColorItem *item = m_groups[group].Rows[row].Item;
    Change(group, row, item ? item->DefaultColor : 0);
}

bool TSkinColorGroups::Apply(QString *error)
{
    TSkinElements &elements = *m_tables.Root();
    bool added = false;
    for (const TColorGroupChoice &choice : std::as_const(m_groups)) {
        if (!choice.Checked || choice.Rows.isEmpty())
            continue;
        QList<QRgb> colours;
        for (const TColorGroupRow &row : choice.Rows)
            colours.append(TSkinColor { row.Value, false }.Rgb());
        try {
            TColorTableItem *table
                = elements.AddColours({ choice.Group->MajorID, choice.Group->ColorGroupMinorID }, colours);
            // Set before the synchronisation, which may raise: the table has been added by then
            // and the result must say so.
            added = true;
            SyncComponentColors(elements, &m_database, AllColorsOf(*table));
        } catch (const QuillboxError &failure) {
            // Text already in error on entry is kept too, so a caller must pass an empty string to
            // see a failure from here.
            if (error && error->isEmpty())
                *error = failure.message();
        }
    }
    return added;
}

QString ColorValueText(quint32 value)
{
    return QString::asprintf("%.6X", value & 0xFFFFFF);
}
