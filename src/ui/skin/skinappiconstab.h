// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The "Application icons" tab of the skin page: the tasks, a search filter, the count of icons and
// the owner-drawn list of the skin's application icons (UID, MIF entry name, application name and
// a picture of the icon) with its context menu, shared with the resource list. Adding and replacing go
// through the application icon dialog; failures are shown to the user.

#include "app/skin/skinappicons.h"

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class TLinkLabel;
class TSkinItemList;
class TSkinSession;

class TSkinAppIconsTab : public QWidget
{
    Q_OBJECT
public:
    TSkinAppIconsTab(TSkinSession &session, QWidget *parent);

    void AddIcon();
    void ReplaceIcon();
    void DeleteIcons();
    void ExtractImages();

    TSkinItemList *List() const { return m_list; }
    QLineEdit *FilterEdit() const { return m_filter; }
    QLabel *CountLabel() const { return m_count; }
    QList<TAppIcon *> SelectedIcons() const;
    void SelectIcon(const TAppIcon *icon);
    // Lists the icons again from the skin (after a change made elsewhere).
    void Refill();

private:
    // Lists the skin's icons again, selecting `select` or else the icons selected now.
    void reload(QList<const TAppIcon *> select);
    void fill(const QList<const TAppIcon *> &select = {});
    void updateTasks();
    void edit(TAppIcon *icon);
    std::function<QPixmap()> picture(int mifIndex);

    TSkinSession &m_session;
    QList<TAppIconRow> m_rows;
    TLinkLabel *m_add = nullptr;
    TLinkLabel *m_replace = nullptr;
    TLinkLabel *m_delete = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_count = nullptr;
    TSkinItemList *m_list = nullptr;
};
