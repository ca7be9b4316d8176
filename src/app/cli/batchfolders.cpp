// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batchfolders.h"

#include <QFileInfo>

// Take and Pass block until m_next reaches their index, then advance it under the same lock, so an
// index that calls neither holds up every later one.
void TBatchFolders::waitForTurn(std::unique_lock<std::mutex> &lock, int index)
{
    m_turn.wait(lock, [&] { return m_next >= index; });
}

QString TBatchFolders::Take(int index, const QString &packagePath, const QString &wanted)
{
    const QFileInfo info(packagePath);
    // Symbolic links to one file share a key; the canonical path is empty when the file does not
    // exist.
    const QString file
        = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    std::unique_lock<std::mutex> lock(m_lock);
    waitForTurn(lock, index);
    QString folder = m_byFile.value(file);
    if (folder.isEmpty()) {
        folder = wanted;
        // With "game" and "Game (2)" taken, a wanted "game" becomes "game (3)".
        for (int n = 2; m_taken.contains(folder.toLower()); ++n)
            folder = wanted + QStringLiteral(" (%1)").arg(n);
        m_taken.insert(folder.toLower());
        m_byFile.insert(file, folder);
    }
    // A repeated call for an earlier index must not move m_next back.
    m_next = std::max(m_next, index + 1);
    m_turn.notify_all();
    return folder;
}

void TBatchFolders::Pass(int index)
{
    std::unique_lock<std::mutex> lock(m_lock);
    waitForTurn(lock, index);
    m_next = std::max(m_next, index + 1);
    m_turn.notify_all();
}
