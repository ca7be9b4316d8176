// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window with a package of the older format open: it is read into the legacy views,
// which the window shows in place of its own; the component selector and the extract-all
// drop-down list its components, and every command that would change it is disabled.

#include "app/document/formatcheck.h"
#include "base/error.h"
#include "ui/legacy/legacyfilemodel.h"
#include "ui/legacy/legacyview.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/main/recentfiles.h"
#include "ui/main/statusreport.h"
#include "ui/widgets/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

bool TMainF::legacyOpen() const
{
    return m_legacy && m_legacy->IsOpen();
}

int TMainF::currentView() const
{
    return m_views->currentIndex();
}

QString TMainF::DisplayPath() const
{
    return legacyOpen() ? m_legacy->Document().Path() : m_document.DisplayPath();
}

// The package that was open stays until the new one has been read.
bool TMainF::openLegacyPackage(const QString &path)
{
    try {
        TWaitCursor wait;
        m_legacy->Open(path);
    } catch (const QuillboxError &error) {
        TDialogs::ShowFileError(this, path, error.message());
        return false;
    }
    m_document.Close();
    showLegacyPackage();
    const QString opened = m_legacy->Document().Path();
    m_recent->Add(opened);
    m_report->Report(
        QStringLiteral("Opened %1: %2 of the older SIS format, read-only")
            .arg(QDir::toNativeSeparators(opened), FileCountText(m_legacy->FileModel()->TotalRowCount())),
        QFileInfo(opened).absolutePath());
    return true;
}

void TMainF::showLegacyPackage()
{
    fillLegacyComponents();
    m_legacy->ShowComponent(m_componentBox->currentIndex());
    ShowView(currentView());
    updateTitle();
    updateCommands();
}

// The window's own views come back, empty until a package fills them.
void TMainF::closeLegacyPackage()
{
    if (!legacyOpen())
        return;
    m_legacy->Close();
    {
        const QSignalBlocker block(m_componentBox);
        m_componentBox->clear();
    }
    m_extractMenu->clear();
    ShowView(currentView());
    updateTitle();
    updateCommands();
}

void TMainF::fillLegacyComponents()
{
    const QSignalBlocker block(m_componentBox);
    const TLegacyDocument &document = m_legacy->Document();
    const int current = std::max(0, document.SelectedIndex());
    m_componentBox->clear();
    m_extractMenu->clear();
    for (int i = 0; i < document.Components().size(); ++i) {
        const QString name = QString(document.Depth(i) * 2, u' ') + document.ComponentName(i);
        m_componentBox->addItem(name);
        QAction *extract = m_extractMenu->addAction(name);
        connect(extract, &QAction::triggered, this, [this, i] { ExtractComponent(i); });
    }
    m_componentBox->setCurrentIndex(std::min<int>(current, int(document.Components().size()) - 1));
}

void TMainF::updateLegacyCommands()
{
    const bool data = m_legacy->Document().HasFileData();
    m_saveAction->setVisible(false);
    m_saveOwnAction->setVisible(false);
    m_closeAction->setVisible(true);
    for (QAction *change : { m_editAction, m_signAction, m_deleteSignaturesAction })
        change->setEnabled(false);
    m_extractAllAction->setEnabled(data);
    m_extractButton->setEnabled(data);
    // Its extraction goes where the settings say; it takes no folder of the user's.
    m_extractToAction->setEnabled(false);
    m_deleteComponentButton->setVisible(false);
}
