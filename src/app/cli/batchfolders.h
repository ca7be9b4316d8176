// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The package folders of one batch run, given out in the order of the packages whichever thread
// opens its package first: distinct packages that would share a folder get "game", "game (2)",
// "game (3)", ... (compared without regard to case, as a memory card's file system compares),
// while the same file named twice goes into the same folder. The numbering is for one run only:
// a folder left by an earlier run is extracted into again.

#include <QHash>
#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>

class TBatchFolders
{
public:
    // Waits until every package before index has had its turn, then gives this one its folder:
    // wanted (a relative path below the destination) or, when a package before it took that,
    // wanted with " (n)" after its last part.
    QString Take(int index, const QString &packagePath, const QString &wanted);
    // Passes the turn of a package that gets no folder (it could not be opened).
    void Pass(int index);

private:
    void waitForTurn(std::unique_lock<std::mutex> &lock, int index);

    std::mutex m_lock;
    std::condition_variable m_turn;
    int m_next = 0;
    QHash<QString, QString> m_byFile; // canonical package path -> its folder
    QSet<QString> m_taken; // lower case
};

// Passes the turn of the index on leaving, unless Take was called: a package that fails in any
// way must not hold up those after it.
class TBatchFolderTurn
{
public:
    TBatchFolderTurn(TBatchFolders &folders, int index)
        : m_folders(folders)
        , m_index(index)
    {
    }
    ~TBatchFolderTurn()
    {
        if (!m_taken)
            m_folders.Pass(m_index);
    }
    TBatchFolderTurn(const TBatchFolderTurn &) = delete;
    TBatchFolderTurn &operator=(const TBatchFolderTurn &) = delete;

    QString Take(const QString &packagePath, const QString &wanted)
    {
        m_taken = true;
        return m_folders.Take(m_index, packagePath, wanted);
    }

private:
    TBatchFolders &m_folders;
    int m_index;
    bool m_taken = false;
};
