// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/recentfiles.h"

#include "app/settings/inifile.h"

namespace {

const QString kSection = QStringLiteral("RecentFiles");
const QString kFolders = QStringLiteral("RecentFolders");

// An empty value or a repeat is skipped and does not end the list: "0" = a, "1" empty, "2" = a,
// "3" = b gives a, b.
QStringList readList(const TIniFile &ini)
{
    QStringList items;
    for (int i = 0; i < TMRUManager::kCapacity; ++i) {
        const QString path = ini.Value(kSection, QString::number(i), QString());
        if (!path.isEmpty() && !items.contains(path))
            items.append(path);
    }
    return items;
}

} // namespace

void TMRUManager::Add(const QString &path)
{
    for (QStringList *list : { &m_items, &m_added })
        list->removeAll(path);
    m_items.prepend(path);
    m_added.prepend(path);
    // Add and Remove keep a path from being in m_added and m_removed at once.
    m_removed.removeAll(path);
    // Only the shown list is cut here; m_added may grow longer, and Save cuts the merged list.
    while (m_items.size() > kCapacity)
        m_items.removeLast();
    if (OnChange)
        OnChange();
}

void TMRUManager::Remove(const QString &path)
{
    m_added.removeAll(path);
    // Noted even when m_items lacks the path, since the settings file may hold it and Save would
    // bring it back.
    if (!m_removed.contains(path))
        m_removed.append(path);
    // removeAll stands first so that the path goes even when no OnChange is set.
    if (m_items.removeAll(path) > 0 && OnChange)
        OnChange();
}

void TMRUManager::Load(const QString &settingsFile)
{
    m_items.clear();
    m_added.clear();
    m_removed.clear();
    TIniFile ini;
    if (ini.Load(settingsFile))
        m_items = readList(ini);
}

void TMRUManager::Save(const QString &settingsFile)
{
    if (settingsFile.isEmpty())
        return;
    TIniFile ini;
    // What the file holds now: another instance may have saved its list since this one was read.
    const QStringList stored = ini.Load(settingsFile) ? readList(ini) : m_items;
    // With c added here, b removed here and a, b, c in the file, the result is c, a.
    QStringList merged = m_added;
    for (const QString &path : stored)
        if (!merged.contains(path) && !m_removed.contains(path))
            merged.append(path);
    while (merged.size() > kCapacity)
        merged.removeLast();
    if (merged.isEmpty())
        return;
    // Without this, a list of two written over one of five would leave the old keys "2" to "4"
    // behind.
    ini.EraseSection(kSection);
    for (int i = 0; i < merged.size(); ++i)
        ini.SetValue(kSection, QString::number(i), merged.at(i));
    ini.Save(settingsFile);
    // Entries taken over from the file now show here too; m_added and m_removed stay, so the next
    // Save applies them again.
    if (merged != m_items) {
        m_items = merged;
        if (OnChange)
            OnChange();
    }
}

QString RememberedFolder(const QString &settingsFile, const QString &key)
{
    TIniFile ini;
    return ini.Load(settingsFile) ? ini.Value(kFolders, key, QString()) : QString();
}

void RememberFolder(const QString &settingsFile, const QString &key, const QString &folder)
{
    if (settingsFile.isEmpty())
        return;
    TIniFile ini;
    ini.Load(settingsFile);
    ini.SetValue(kFolders, key, folder);
    ini.Save(settingsFile);
}
