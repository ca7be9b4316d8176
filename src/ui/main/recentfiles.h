// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The recent-files list: up to ten paths, newest first, kept in section "RecentFiles" of the
// settings file (keys "0" to "9"). Another instance of the program may have written the list
// since it was read: saving reads it again and keeps its entries after the ones opened here, so
// that both instances' files stay. Reading and writing failures are ignored.
//
// The folders the window remembers between runs (where "Extract to..." last wrote) are kept in
// section "RecentFolders" of the same file.

#include <QString>
#include <QStringList>
#include <functional>

class TMRUManager
{
public:
    static constexpr int kCapacity = 10;

    const QStringList &Items() const { return m_items; }
    // Puts the path at the top; an existing entry (compared exactly) moves up.
    void Add(const QString &path);
    void Remove(const QString &path);

    // Called after every change of the list, so a menu showing it can follow at once.
    std::function<void()> OnChange;

    void Load(const QString &settingsFile);
    // The section is erased and rewritten as a whole: first the paths opened or saved here (newest
    // first), then the file's own entries that were not removed here. Nothing is written while
    // both are empty.
    void Save(const QString &settingsFile);

private:
    QStringList m_items;
    QStringList m_added; // added since Load, newest first
    QStringList m_removed;
};

// A folder remembered under the key; empty when there is none.
QString RememberedFolder(const QString &settingsFile, const QString &key);
void RememberFolder(const QString &settingsFile, const QString &key, const QString &folder);
