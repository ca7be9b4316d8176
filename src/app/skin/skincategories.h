// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The two fixed category trees of the skin pages: the resource tree and the colour tree. Record 0
// is the root; a category names its children as a range of later records; a leaf is a major ID with
// a range of minor IDs (resources) or a colour table's minor ID with a range of colour indices
// (colours). Leaves have no name, so only categories with a name and children are shown. The
// records are generated from the platform's skin item IDs and compiled in.

#include <QList>
#include <QString>

enum class TSkinCategoryKind { Category, Leaf };

struct TSkinCategoryRecord
{
    TSkinCategoryKind Kind = TSkinCategoryKind::Category;
    QString Name;
    int FirstChild = 0; // categories: children FirstChild..LastChild, empty when First > Last
    int LastChild = -1;
    quint32 Major = 0; // leaves
    quint32 TableMinor = 0; // colour leaves: the colour table's minor ID
    quint32 First = 0; // minor IDs (resources) or colour indices (colours)
    quint32 Last = 0;
};

class TSkinCategoryTree
{
public:
    enum class TLeaves { Resources, Colours };

    static const TSkinCategoryTree &Resources();
    static const TSkinCategoryTree &Colours();
    // Reads the generated text; raises QuillboxError naming the line on any inconsistency.
    static TSkinCategoryTree FromText(const QString &text, TLeaves leaves);

    int Count() const { return int(m_records.size()); }
    const TSkinCategoryRecord &Record(int index) const { return m_records.at(index); }
    // A named category with at least one child.
    bool Shown(int index) const;
    // The shown categories directly below a category, in order.
    QList<int> ShownChildren(int index) const;

    // Whether (major, minor) lies in a leaf of the category or of any category below it.
    bool Contains(int node, quint32 major, quint32 minor) const;
    bool Contains(int node, quint32 major, quint32 tableMinor, quint32 colourIndex) const;
    // The shown category that holds the first leaf with the pair, or -1.
    int CategoryOf(quint32 major, quint32 minor) const;

private:
    template <typename Match> bool anyLeaf(int node, const Match &match) const;
    QList<TSkinCategoryRecord> m_records;
};
