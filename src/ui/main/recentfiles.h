// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The recent-files list: up to ten paths, newest first, kept in section "RecentFiles" of the
// settings file (keys "0" to "9"). Reading and writing failures are ignored.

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
    // The section is erased and rewritten as a whole, and only when the list is not empty.
    void Save(const QString &settingsFile) const;

private:
    QStringList m_items;
};
