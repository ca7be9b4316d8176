// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/legacy/legacyfilemodel.h"

#include "base/texts.h"
#include "legacy/legacypackage.h"
#include "ui/main/filelistmodel.h"

// Presents the files of an older-format package to a list view as a filtered and ordered selection
// of rows. The full list is kept as given, and m_shown holds indexes into it. A change of files or
// of view settings rebuilds those indexes inside a model reset, so an attached view never reads
// stale ones. Row count, File and data then all go through m_shown.
TLegacyFileListModel::TLegacyFileListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TLegacyFileListModel::SetFiles(const QList<TLegacyListedFile> &files)
{
    beginResetModel();
    m_files = files;
    choose();
    endResetModel();
}

void TLegacyFileListModel::SetView(const QString &filter, TFileOrder order)
{
    beginResetModel();
    m_filter = filter;
    m_order = order;
    choose();
    endResetModel();
}

// The keys are appended in the order of m_files because the result is read back as indexes into
// that list. With m_shown at { 2, 0 }, row 0 of the view is m_files[2]. Call this after any change
// to the files, filter or order, between beginResetModel and endResetModel.
void TLegacyFileListModel::choose()
{
    QList<TFileRowKey> keys;
    keys.reserve(m_files.size());
    for (const TLegacyListedFile &file : m_files)
        keys.append({ file.row.target, file.row.size, file.row.type });
    m_shown = ShownRows(keys, m_filter, m_order);
}

int TLegacyFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

Qt::ItemFlags TLegacyFileListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString TLegacyFileListModel::DetailsLine(const TLegacyListedFile &file)
{
    const TLegacyFileRow &row = file.row;
    QString line = QStringLiteral("Type: ") + row.type;
    if (!row.options.isEmpty())
        line += QStringLiteral(" (%1)").arg(row.options);
    // Stored size comes first, full size second: 432 stored of 958 gives "432/958".
    line += QStringLiteral("   %1 %2/%3")
                .arg(CaptionText(16, QStringLiteral("Size:")))
                .arg(row.storedSize)
                .arg(row.size);
    if (!row.present)
        line += QStringLiteral("   data not in the package");
    if (!row.language.isEmpty())
        line += QStringLiteral("   Language: ") + row.language;
    if (!row.condition.isEmpty())
        line += QStringLiteral("   Condition: ") + row.condition;
    return line;
}

QVariant TLegacyFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const TLegacyListedFile &file = File(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return file.row.target;
    case TFileListModel::OperationLineRole:
        return DetailsLine(file);
    case TFileListModel::BlockRole:
        return file.row.condition;
    case TFileListModel::CapabilitiesLineRole:
        return QString();
    case TFileListModel::IsTextFileRole:
        // A row may have no record; it then counts as not text.
        return file.row.record && file.row.record->fileType == LegacyFileType::Text;
    case Qt::ToolTipRole:
        return file.row.target + u'\n' + DetailsLine(file);
    default:
        return {};
    }
}
