// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/filedrag.h"

#include <QDrag>
#include <QUrl>
#include <QWidget>

namespace {
const QString kUriList = QStringLiteral("text/uri-list");
}

TFileDropData::TFileDropData(std::function<QStringList()> onDropUp)
    : m_onDropUp(std::move(onDropUp))
{
}

QStringList TFileDropData::formats() const
{
    return { kUriList };
}

bool TFileDropData::hasFormat(const QString &mimeType) const
{
    return mimeType == kUriList;
}

QVariant TFileDropData::retrieveData(const QString &mimeType, QMetaType type) const
{
    Q_UNUSED(type);
    if (mimeType != kUriList)
        return {};
    // The flag is set before the callback runs, so a second request, even one made during the
    // extraction, does not start it again; it gets the paths known by then.
    if (!m_delivered) {
        m_delivered = true;
        m_paths = m_onDropUp ? m_onDropUp() : QStringList();
    }
    QList<QVariant> urls;
    for (const QString &path : m_paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

Qt::DropAction RunFileDrag(QWidget *source, TFileDropData *data)
{
    auto *drag = new QDrag(source);
    // The drag takes ownership of data and Qt deletes the drag itself, so data must come from the
    // heap.
    drag->setMimeData(data);
    return drag->exec(Qt::MoveAction, Qt::MoveAction);
}
