// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filecontentscopy.h"

#include "base/error.h"
#include "base/texts.h"
#include "sis/contents.h"

#include <QDir>
#include <QTemporaryFile>

TFileContentsCopy::TFileContentsCopy(
    TSISPackageContents &contents, TSISFileDescription &entry, const QString &folder)
    : m_contents(contents)
    , m_entry(entry)
{
    // A fresh name of our own in the temporary folder, so that two copies never meet.
    QDir().mkpath(folder);
    QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral("contents-XXXXXX.tmp")));
    if (!reserve.open())
        throwError(CannotOpenFileMessage(reserve.fileTemplate(), reserve.errorString()));
    reserve.setAutoRemove(false);
    const QString path = reserve.fileName();
    reserve.close();
    m_file.setFileName(path);
    try {
        contents.ExtractEntry(entry, path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    if (!m_file.open(QIODevice::ReadWrite)) {
        const QString error = m_file.errorString();
        QFile::remove(path);
        throwError(CannotOpenFileMessage(path, error));
    }
}

TFileContentsCopy::~TFileContentsCopy()
{
    m_file.close();
    m_file.remove();
}

bool TFileContentsCopy::PutBack()
{
    m_file.flush();
    return m_contents.SetFileContents(m_entry, &m_file);
}
