// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skincolorlist.h"

#include "app/skin/skincategories.h"
#include "app/skin/skincolorsync.h"
#include "app/skin/skinsearch.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"

namespace {

// Turns the skin's colour tables into flat rows, decides which rows a category and a filter leave
// visible, and writes a change back to the table. A row is a copy that names its colour by table
// ID and index, so a change looks the table up again and leaves rows built earlier as they were.
// Names and defaults share one database lookup, which gives null when there is no database.
const TSkinColorItem *databaseItem(const TSkinItemsDatabase *database, const TSkinColorRow &row)
{
    return database ? database->FindColorItem(row.Table.Major, row.Table.Minor, quint32(row.Index)) : nullptr;
}

} // namespace

QList<TSkinColorRow> SkinColorRows(
    TSkinElements &elements, const TSkinItemsDatabase *database, bool showComponents)
{
    QList<TSkinColorRow> rows;
    const TColorTable &tables = elements.ColorTables();
    for (int t = 0; t < tables.Count(); ++t) {
        const TColorTableItem *table = tables.Item(t);
        const bool components = table->ID() == kComponentColorTable;
        if (components && !showComponents)
            continue;
        for (int i = 0; i < table->Colors().size(); ++i) {
            TSkinColorRow row { table->ID(), i, {}, table->Colors().at(i).Rgb(), !components };
            if (const TSkinColorItem *item = databaseItem(database, row))
                row.Name = item->Description;
            rows.append(row);
        }
    }
    return rows;
}

bool SkinColorRowShown(
    const TSkinColorRow &row, const TSkinCategoryTree &tree, int node, const QString &filter)
{
    // Node 0, the root, still asks the tree, so a colour that lies in no leaf is shown only for a
    // negative node.
    if (node >= 0 && !tree.Contains(node, row.Table.Major, row.Table.Minor, quint32(row.Index)))
        return false;
    return MatchesSkinName(filter, row.Name);
}

QString SkinColorHexText(QRgb colour)
{
    return QString::asprintf("#%.2X%.2X%.2X", qRed(colour), qGreen(colour), qBlue(colour));
}

QString SkinColorIDsText(const TSkinColorRow &row)
{
    // The widths are minimums: a minor ID of 5 reads "05", while 0x3000 keeps its four digits.
    return QStringLiteral("MajorID: 0x%1  MinorID: 0x%2")
        .arg(QString::asprintf("%.8X", row.Table.Major), QString::asprintf("%.2X", row.Table.Minor));
}

bool ChangeSkinColor(
    TSkinElements &elements, const TSkinItemsDatabase *database, const TSkinColorRow &row, QRgb colour)
{
    TColorTableItem *table = elements.FindColorTable(row.Table);
    // The row may be older than the table, so its index is checked against the table's present
    // size.
    if (!row.Changeable || !table || row.Index < 0 || row.Index >= table->Colors().size())
        return false;
    const QList<TSkinColor> before = table->Colors();
    table->SetColor(row.Index, colour);
    // Compares what the table stored, not the colour asked for, so a set that leaves the stored
    // colours equal skips the synchronisation.
    if (table->Colors() == before)
        return false;
    SyncComponentColors(elements, database, { { row.Table, row.Index } });
    return true;
}

QRgb SkinColorDefault(const TSkinItemsDatabase *database, const TSkinColorRow &row)
{
    const TSkinColorItem *item = databaseItem(database, row);
    return TSkinColor { item ? item->DefaultColor : 0u, false }.Rgb();
}
