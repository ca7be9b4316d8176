// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The rows of the file list: one per file entry of a component (and of its embedded components
// when asked), as a list model over the package model, and the delegate that draws a row in
// three lines. The model holds pointers into the package; Reset() after every change to it.

#include "ui/main/filefilter.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class TSISController;
class TSISFileDescription;

struct TFileRow
{
    TSISFileDescription *entry = nullptr;
    TSISController *controller = nullptr;
    bool logo = false;
};

class TFileListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        OperationLineRole = Qt::UserRole + 1, // "Operation: Install   Size: 10/20   Language: French"
        CapabilitiesLineRole, // "Capabilities: ..." or empty
        IsTextFileRole,
        BlockRole, // "Language: French", "Condition: ...", or empty outside conditional blocks
        FileKindRole, // TFileKind as int; Qt::DecorationRole holds its icon
    };

    explicit TFileListModel(QObject *parent = nullptr);

    // The files of the controller, then those of its embedded components when withSubcomponents.
    void ShowController(TSISController *controller, bool withSubcomponents);
    void Clear();
    // Reads the rows anew from the package model (after entries were added or removed).
    void Reset();
    // Shows only the rows whose target contains the filter, in the order given; the rows of the
    // package are all still there (TotalRowCount).
    void SetView(const QString &filter, TFileOrder order);
    int TotalRowCount() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const TFileRow &Row(int row) const { return m_rows.at(m_shown.at(row)); }
    int RowOf(const TSISFileDescription *entry) const;

private:
    void collect();
    void choose();

    QList<TFileRow> m_rows; // every row, in package order
    QList<int> m_shown; // the indexes into m_rows shown, in the order shown
    QString m_filter;
    TFileOrder m_order = TFileOrder::Package;
    TSISController *m_controller = nullptr;
    bool m_withSubcomponents = true;
};

// The language or condition of the conditional blocks that hold the entry, outermost first:
// "Language: French", "Condition: Option1 and PACKAGE(0x1028315F)", "Language: other than
// French, German" for the ELSE of language variants; empty outside such blocks.
QString FileBlockText(const TSISFileDescription &entry);

class TFileRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TFileRowDelegate(QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The colour of a row's first line: the text colour, or a blue readable on the base for files
    // with capabilities in rows that are not selected.
    static QColor TitleColour(
        const QPalette &palette, QPalette::ColorGroup group, bool capabilities, bool selected);

    static constexpr int kMinRowHeight = 38;
    static constexpr int kIconSize = 32;

private:
    int textWidth(const QStyleOptionViewItem &option) const;
};
