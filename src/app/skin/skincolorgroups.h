// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The colour group dialog without widgets: the database's colour groups that the skin lacks or
// holds only in part, each with rows for the missing colours and their editable values, and adding
// the checked groups to the skin. A failed addition keeps what was added before it.

#include <QList>
#include <QString>

class TColorTable;
class TSkinColorItem;
class TSkinColorItems;
class TSkinItemsDatabase;

// A colour to be added: its value in the skin's form 0x00BBGGRR and its database item.
struct TColorGroupRow
{
    quint32 Value = 0;
    const TSkinColorItem *Item = nullptr;
};

struct TColorGroupChoice
{
    const TSkinColorItems *Group = nullptr;
    QList<TColorGroupRow> Rows;
    bool Checked = false;
};

class TSkinColorGroups
{
public:
    // Offers every database colour group but the component colours whose table the skin lacks or
    // holds with fewer colours than the group, when the database knows a colour to add.
    TSkinColorGroups(TColorTable &tables, const TSkinItemsDatabase &database);

    int Count() const { return int(m_groups.size()); }
    const TColorGroupChoice &Group(int index) const { return m_groups.at(index); }
    void SetChecked(int group, bool checked);
    // A changed or cleared row checks its group. Clear gives the database default (0 without item).
    void Change(int group, int row, quint32 value);
    void Clear(int group, int row);

    // Adds the rows of every checked group to the skin (appending to a table or creating it) and
    // brings the component colours in line with each added table. True when any group was added;
    // the first error's text, if any, goes to error and the groups after it are still tried.
    bool Apply(QString *error = nullptr);

private:
    TColorTable &m_tables;
    const TSkinItemsDatabase &m_database;
    QList<TColorGroupChoice> m_groups;
};

// The six hexadecimal digits of a value (upper case).
QString ColorValueText(quint32 value);
