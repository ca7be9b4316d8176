// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/datageneration.h"

#include "app/document/workingfiles.h"

#include <QFile>
#include <QFileInfo>

TDataGeneration::TDataGeneration(QIODevice *live)
    : m_device(live)
{
}

TDataGeneration::~TDataGeneration()
{
    if (m_kept) {
        m_kept->close();
        m_kept->remove();
    }
}

qint64 TDataGeneration::KeptBytes() const
{
    return m_kept ? m_kept->size() : 0;
}

bool TDataGeneration::Keep(QFile &working)
{
    if (m_kept || !working.flush())
        return false;
    const QString path = working.fileName();
    const QString folder = QFileInfo(path).absolutePath() + u'/';
    // A name of the same form as the working files', so that what a killed run leaves goes with them.
    QString keptPath;
    for (int attempt = 0; attempt < 10 && keptPath.isEmpty(); ++attempt) {
        const QString candidate = TWorkingFiles::WorkingFileName(folder, QStringLiteral("undo"));
        if (!QFileInfo::exists(candidate))
            keptPath = candidate;
    }
    // The open stream keeps its bytes under the new name; the stream then starts a new file.
    if (keptPath.isEmpty() || !QFile::rename(path, keptPath))
        return false;
    auto kept = std::make_unique<QFile>(keptPath);
    working.close();
    const bool reopened = working.open(QIODevice::ReadWrite | QIODevice::Truncate);
    if (!kept->open(QIODevice::ReadOnly) || !reopened) {
        // Put back what can be put back: the package keeps reading its stream.
        if (reopened)
            working.close();
        QFile::remove(path);
        QFile::rename(keptPath, path);
        working.open(QIODevice::ReadWrite);
        return false;
    }
    m_kept = std::move(kept);
    m_device = m_kept.get();
    return true;
}
