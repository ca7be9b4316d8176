// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The Colours tab without widgets: a row for every colour of every colour table of the skin, with
// its database name, and the change and clear of one colour followed by the component colour
// synchronisation. The component table is listed only when asked for and never changes here.

#include "formats/skinelement.h"

#include <QList>
#include <QRgb>
#include <QString>

class TSkinCategoryTree;
class TSkinElements;
class TSkinItemsDatabase;

struct TSkinColorRow
{
    TSkinItemID Table;
    int Index = 0;
    QString Name; // the database's description, "" when unknown
    QRgb Colour = 0;
    bool Changeable = true;
};

// In table order, then colour order.
QList<TSkinColorRow> SkinColorRows(
    TSkinElements &elements, const TSkinItemsDatabase *database, bool showComponents);

// Whether a row belongs to a node of the colour tree (-1: every row) and passes the name filter.
bool SkinColorRowShown(
    const TSkinColorRow &row, const TSkinCategoryTree &tree, int node, const QString &filter);

// "#RRGGBB".
QString SkinColorHexText(QRgb colour);
// "MajorID: 0x%s  MinorID: 0x%s" of the row's table.
QString SkinColorIDsText(const TSkinColorRow &row);

// Sets a colour and brings the component colours in line; false when the row may not change or
// the colour stayed the same.
bool ChangeSkinColor(
    TSkinElements &elements, const TSkinItemsDatabase *database, const TSkinColorRow &row, QRgb colour);
// The database default of the colour, or black when there is none.
QRgb SkinColorDefault(const TSkinItemsDatabase *database, const TSkinColorRow &row);
