// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window's Edit menu: undo and redo of every change to the package, and an entry for
// each dialog of the selected component, so that all of them can be reached from the keyboard.

#include "app/document/changenames.h"
#include "app/document/projectnotify.h"
#include "sis/sisfile.h"
#include "ui/main/filelistmodel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/main/statusreport.h"
#include "ui/main/summarypanel.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

namespace {

struct TFieldEntry
{
    const char *action;
    const char *caption;
    const char *field;
};

// In the order of the information view; the mnemonics differ from those of undo and redo.
const TFieldEntry kFieldEntries[] = {
    { "NamesMenuItem", "&Names...", "PkgNameValue" },
    { "VendorNamesMenuItem", "&Vendor names...", "VendorNameValue" },
    { "VersionMenuItem", "V&ersion...", "VersionValue" },
    { "TargetDevicesMenuItem", "&Target devices...", "TargetDevicesValue" },
    { "DependenciesMenuItem", "&Dependencies...", "DependenciesValue" },
    { "OptionsMenuItem", "&Options...", "OptionsValue" },
    { "InstallTypeMenuItem", "&Install type...", "InstallTypeValue" },
};

} // namespace

void TMainF::createEditMenu()
{
    m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_undoAction = m_editMenu->addAction(QStringLiteral("&Undo"), this, &TMainF::Undo);
    m_undoAction->setObjectName(QStringLiteral("UndoMenuItem"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    m_redoAction = m_editMenu->addAction(QStringLiteral("&Redo"), this, &TMainF::Redo);
    m_redoAction->setObjectName(QStringLiteral("RedoMenuItem"));
    m_redoAction->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    m_redoAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo")));
    m_editMenu->addSeparator();
    for (const TFieldEntry &entry : kFieldEntries) {
        const QString field = QString::fromLatin1(entry.field);
        QAction *action = m_editMenu->addAction(QString::fromUtf8(entry.caption), this, [this, field] {
            if (field == QLatin1String("InstallTypeValue")) {
                ShowView(InfoView);
                m_summary->StartEditing(field);
            } else {
                EditField(field);
            }
        });
        action->setObjectName(QString::fromLatin1(entry.action));
        m_fieldActions.append(action);
    }
    connect(&m_document, &TPackageDocument::HistoryChanged, this, &TMainF::updateUndoActions);
    connect(&m_document, &TPackageDocument::Restored, this, &TMainF::onRestored);
    updateUndoActions();
}

// The name of the change a package dialog makes: its Edit menu entry without "&" and "...".
QString TMainF::fieldChangeName(const QString &field) const
{
    for (const TFieldEntry &entry : kFieldEntries)
        if (field == QLatin1String(entry.field))
            return ChangeNameOfCaption(ChangeName(entry.action, entry.caption));
    return ChangeNameOfCaption(field);
}

void TMainF::updateUndoActions()
{
    if (!m_undoAction)
        return;
    const auto show = [](QAction *action, const char *name, const char *english, const QString &change) {
        const QString caption = ChangeName(name, english);
        action->setText(change.isEmpty() ? caption : caption + u' ' + change);
        action->setEnabled(!change.isEmpty());
    };
    show(m_undoAction, "UndoMenuItem", "&Undo", m_document.UndoLabel());
    show(m_redoAction, "RedoMenuItem", "&Redo", m_document.RedoLabel());
    const bool editable = m_document.IsOpen() && !m_document.IsReadOnly() && ProjectNotify().EditMode();
    for (QAction *action : m_fieldActions)
        action->setEnabled(editable && SelectedController());
}

void TMainF::Undo()
{
    undoOrRedo(true);
}

void TMainF::Redo()
{
    undoOrRedo(false);
}

void TMainF::undoOrRedo(bool undo)
{
    if (!m_document.IsOpen())
        return;
    // A value typed into the summary is a change of its own, taken back first.
    m_summary->CommitEdit();
    const QString change = undo ? m_document.UndoLabel() : m_document.RedoLabel();
    if (change.isEmpty())
        return;
    bool done = false;
    runGuarded([&] {
        TLongWork work(this, &Package()->Contents());
        undo ? m_document.Undo() : m_document.Redo();
        done = true;
    });
    if (done)
        m_report->Report((undo ? QStringLiteral("Undone: %1 (%2)") : QStringLiteral("Redone: %1 (%2)"))
                             .arg(change, FileCountText(m_fileModel->TotalRowCount())));
}

// Another state of the package is in place: everything is shown anew, the same component selected.
void TMainF::onRestored()
{
    const int selected = std::max(0, m_document.SelectedIndex());
    {
        const QSignalBlocker block(m_componentBox);
        m_componentBox->setCurrentIndex(-1);
    }
    fillComponents();
    m_componentBox->setCurrentIndex(std::min(selected, m_componentBox->count() - 1));
    selectComponent(m_componentBox->currentIndex());
    updateTitle();
}
