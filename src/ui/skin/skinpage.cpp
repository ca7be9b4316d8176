// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinpage.h"

#include "app/contents/filecontents.h"
#include "app/settings/folders.h"
#include "base/texts.h"
#include "ui/skin/skinappiconstab.h"
#include "ui/skin/skincolorstab.h"
#include "ui/skin/skinnamestab.h"
#include "ui/skin/skinrestab.h"
#include "ui/widgets/dialogs.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// Opens a skin's session and builds the tabbed page on it, then passes the window's closing steps
// to the parts concerned. SaveOnClose asks the names tab alone and can refuse the close, while
// Closed lets the session remove its copies.
std::unique_ptr<TSkinSession> OpenSkinSession(TFileContents &file, QWidget *parent)
{
    QString error;
    const TSkinItemsDatabase *database = SharedSkinItemsDatabase(AppFolders().SkinItemsDatabase, &error);
    // Made before the database error is shown, so that a skin whose session cannot be made raises
    // its own error without that message first. The session must accept a null database.
    auto session = std::make_unique<TSkinSession>(file, file.Package(), file.TempFolder(), database);
    if (!database)
        TDialogs::ShowError(parent, error);
    return session;
}

TSkinPage::TSkinPage(std::unique_ptr<TSkinSession> session, QWidget *parent)
    : TContentsPage(parent)
    , m_session(std::move(session))
    , m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("SkinTabs"));
    m_names = new TSkinNamesTab(*m_session, m_tabs);
    m_appIcons = new TSkinAppIconsTab(*m_session, m_tabs);
    m_res = new TSkinResTab(*m_session, m_tabs);
    m_colors = new TSkinColorsTab(*m_session, m_tabs);
    // The page lives while its modal window shows, so the language cannot change under it.
    m_tabs->addTab(m_names, CaptionText(250, QStringLiteral("Names")));
    m_tabs->addTab(m_appIcons, CaptionText(251, QStringLiteral("Application icons")));
    m_tabs->addTab(m_res, CaptionText(252, QStringLiteral("Resources")));
    m_tabs->addTab(m_colors, CaptionText(253, QStringLiteral("Colours")));
    // Another tab may have changed the icons' images.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Compared by widget and not by number, so the order of the tabs can change without
        // touching this.
        if (m_tabs->widget(index) == m_appIcons)
            m_appIcons->Refill();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_tabs);
}

// The members go before QWidget deletes the child tabs, so the session is already gone by then and
// no tab's destructor may use it.
TSkinPage::~TSkinPage() = default;

bool TSkinPage::SaveOnClose()
{
    if (m_names->SaveOnClose())
        return true;
    // The names tab may be hidden when it refuses, so it is brought to the front and its path edit
    // focused again.
    m_tabs->setCurrentWidget(m_names);
    m_names->PathEdit()->setFocus();
    return false;
}

void TSkinPage::Closed()
{
    m_session->RemoveCopies();
}
