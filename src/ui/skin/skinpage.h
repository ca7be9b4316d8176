// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The page of the file contents window for an SKN skin: four tabs over one TSkinSession (the skin,
// its MIF and MBM copies and the package they go back into). The session is made before the page,
// so a skin that cannot be read shows the unreadable page instead.

#include "app/skin/skinsession.h"
#include "ui/contents/filecontentswindow.h"

#include <memory>

class QTabWidget;
class TSkinNamesTab;
class TSkinAppIconsTab;
class TSkinResTab;
class TSkinColorsTab;

class TSkinPage : public TContentsPage
{
    Q_OBJECT
public:
    TSkinPage(std::unique_ptr<TSkinSession> session, QWidget *parent);
    ~TSkinPage() override;

    bool SaveOnClose() override;
    bool PackageChanged() const override { return m_session->PackageChanged(); }
    void Closed() override;

    TSkinSession &Session() { return *m_session; }
    QTabWidget *Tabs() const { return m_tabs; }
    TSkinNamesTab *NamesTab() const { return m_names; }
    TSkinAppIconsTab *AppIconsTab() const { return m_appIcons; }
    TSkinResTab *ResTab() const { return m_res; }
    TSkinColorsTab *ColorsTab() const { return m_colors; }

private:
    std::unique_ptr<TSkinSession> m_session;
    QTabWidget *m_tabs;
    TSkinNamesTab *m_names;
    TSkinAppIconsTab *m_appIcons;
    TSkinResTab *m_res;
    TSkinColorsTab *m_colors;
};

// The session of the file's skin: the skin items database is loaded on the first skin opened (a
// failure is shown once per open, then the pages go on without names). Raises the skin's messages.
std::unique_ptr<TSkinSession> OpenSkinSession(TFileContents &file, QWidget *parent);
