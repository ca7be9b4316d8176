// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The rows of the file list for a package of the older format: one per file and language slot,
// in PKG order, with the roles of the Symbian 9 file list (TFileListModel::Role), so that the
// same list and row delegate draw either. Line 1 is the target, line 2 the file type, options,
// sizes, language and the conditions the file stands under. Filtered and ordered as the Symbian 9
// list is (TFileFilterBar).

#include "app/legacy/legacydocument.h"
#include "ui/main/filefilter.h"

#include <QAbstractListModel>
#include <QList>

class TLegacyFileListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit TLegacyFileListModel(QObject *parent = nullptr);

    void SetFiles(const QList<TLegacyListedFile> &files);
    void Clear() { SetFiles({}); }
    void SetView(const QString &filter, TFileOrder order);
    int TotalRowCount() const { return int(m_files.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const TLegacyListedFile &File(int row) const { return m_files.at(m_shown.at(row)); }

    // "Type: Text (TA)   Size: 432/958   Language: French   Condition: IF option1".
    static QString DetailsLine(const TLegacyListedFile &file);

private:
    void choose();

    QList<TLegacyListedFile> m_files;
    QList<int> m_shown;
    QString m_filter;
    TFileOrder m_order = TFileOrder::Package;
};
