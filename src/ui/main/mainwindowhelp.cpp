// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window's Help menu: the manual (F1), the keyboard shortcuts and the about box.

#include "app/document/changenames.h"
#include "app/settings/localization.h"
#include "ui/main/aboutdialog.h"
#include "ui/main/helpwindow.h"
#include "ui/main/mainwindow.h"
#include "ui/widgets/dialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <functional>

namespace {

// Joins all shortcuts of an action in the platform's own notation, as in Ctrl+Q, Alt+F4. The
// result is empty for an action without keys.
QString keysOf(const QAction &action)
{
    QStringList keys;
    for (const QKeySequence &key : action.shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

} // namespace

void TMainF::createHelpMenu()
{
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    // The number is the page handed on to THelpF::ShowPage: 0 for the manual, 1 for the keyboard
    // shortcuts.
    QAction *manual = help->addAction(QStringLiteral("Quillbox &help"), this, [this] { showHelp(0); });
    manual->setObjectName(QStringLiteral("HelpContentsMenuItem"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    manual->setIcon(QIcon::fromTheme(QStringLiteral("help-contents")));
    QAction *keys = help->addAction(QStringLiteral("&Keyboard shortcuts"), this, [this] { showHelp(1); });
    keys->setObjectName(QStringLiteral("ShortcutsMenuItem"));
    help->addSeparator();
    QAction *about = help->addAction(QStringLiteral("About..."), this, &TMainF::showAbout);
    about->setObjectName(QStringLiteral("AboutMenuItem"));
}

// Collects pairs of keys and caption in three passes: the menus, then the actions that are in no
// menu, then fixed rows for keys the views handle themselves. The order of the passes is the order
// of the rows.
QList<QPair<QString, QString>> TMainF::KeyboardShortcuts() const
{
    QList<QPair<QString, QString>> rows;
    QSet<const QAction *> listed;
    // A std::function, because the lambda calls itself for submenus. The path grows on the way
    // down, so an item Copy in a submenu Edit of the menu File is listed as File > Edit > Copy.
    std::function<void(const QMenu &, const QString &)> walk = [&](const QMenu &menu, const QString &path) {
        for (QAction *action : menu.actions()) {
            const QString name = path + WithoutMnemonics(action->text());
            // Recorded even when the action has no shortcut or only opens a submenu, so that the
            // next pass can tell menu actions from the rest.
            listed.insert(action);
            if (action->menu())
                walk(*action->menu(), name + QStringLiteral(" > "));
            else if (!action->shortcuts().isEmpty())
                rows.append({ keysOf(*action), name });
        }
    };
    for (QAction *top : menuBar()->actions())
        if (top->menu())
            walk(*top->menu(), WithoutMnemonics(top->text()) + QStringLiteral(" > "));
    // The keys of the window and of its views that are in no menu (the console, the file filter);
    // not those of the dialogs the window holds. Views of both package formats have their filter.
    for (QAction *action : findChildren<QAction *>()) {
        const auto *owner = qobject_cast<const QWidget *>(action->parent());
        const QPair<QString, QString> row { keysOf(*action), WithoutMnemonics(action->text()) };
        // findChildren also returns actions deep inside child dialogs. A dialog is a window
        // itself, so window() of its widgets is not this one and its keys are left out. The null
        // test must come before owner is used.
        if (!listed.contains(action) && !action->shortcuts().isEmpty() && !action->text().isEmpty() && owner
            && owner->window() == this && !rows.contains(row))
            rows.append(row);
    }
    // Keys of the views themselves.
    rows.append({ QStringLiteral("Tab, Shift+Tab"),
        QStringLiteral("Move between the fields of the information view (in edit mode) and the controls") });
    rows.append({ QStringLiteral("Enter, Space"),
        QStringLiteral("Open the dialog or the editor of the field that has the focus") });
    // Taken from the standard key, so the row shows it in the platform's notation like the rows
    // above.
    rows.append({ QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText),
        QStringLiteral("Delete the selected files (contents view, edit mode)") });
    rows.append({ QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText),
        QStringLiteral("Select all files (contents view)") });
    rows.append({ QStringLiteral("Alt+letter"),
        QStringLiteral("Open the menu or run the command whose caption has the letter underlined") });
    return rows;
}

void TMainF::showHelp(int page)
{
    // One help window is created at first use and kept, with this window as its parent.
    if (!m_help)
        m_help = new THelpF(this);
    // Done at each showing, not only at creation, so a kept window also takes up settings changed
    // since.
    ApplyToControls(m_help);
    m_help->ShowPage(page, KeyboardShortcuts());
}

void TMainF::showAbout()
{
    TAboutF about(this);
    ApplyToControls(&about);
    // exec() would wait for somebody to close the box, so an unattended run builds it without
    // showing it.
    if (!TDialogs::Unattended())
        about.exec();
}
