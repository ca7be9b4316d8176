// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/recentfiles.h"

#include "app/settings/inifile.h"

namespace {
const QString kSection = QStringLiteral("RecentFiles");
}

void TMRUManager::Add(const QString &path)
{
    m_items.removeAll(path);
    m_items.prepend(path);
    while (m_items.size() > kCapacity)
        m_items.removeLast();
    if (OnChange)
        OnChange();
}

void TMRUManager::Remove(const QString &path)
{
    if (m_items.removeAll(path) > 0 && OnChange)
        OnChange();
}

void TMRUManager::Load(const QString &settingsFile)
{
    m_items.clear();
    TIniFile ini;
    if (!ini.Load(settingsFile))
        return;
    for (int i = 0; i < kCapacity; ++i) {
        const QString path = ini.Value(kSection, QString::number(i), QString());
        if (!path.isEmpty() && !m_items.contains(path))
            m_items.append(path);
    }
}

void TMRUManager::Save(const QString &settingsFile) const
{
    if (m_items.isEmpty() || settingsFile.isEmpty())
        return;
    TIniFile ini;
    ini.Load(settingsFile);
    ini.EraseSection(kSection);
    for (int i = 0; i < m_items.size(); ++i)
        ini.SetValue(kSection, QString::number(i), m_items.at(i));
    ini.Save(settingsFile);
}
