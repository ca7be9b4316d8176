// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Drag-out of package files: the drag offers file URLs, but the files are extracted only when
// the drop target asks for them, so a cancelled drag extracts nothing. The target moves them.

#include <QMimeData>
#include <functional>

class TFileDropData : public QMimeData
{
    Q_OBJECT
public:
    // onDropUp extracts the files and returns their paths; it runs at most once.
    explicit TFileDropData(std::function<QStringList()> onDropUp);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    bool Delivered() const { return m_delivered; }
    const QStringList &Paths() const { return m_paths; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::function<QStringList()> m_onDropUp;
    mutable bool m_delivered = false;
    mutable QStringList m_paths;
};

class QWidget;

// Runs the drag from the widget, offering only the move action. Returns the action taken.
Qt::DropAction RunFileDrag(QWidget *source, TFileDropData *data);
