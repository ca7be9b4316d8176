// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The help window: the manual that ships inside the program (docs/manual.md, also installed as
// share/doc/quillbox/manual.md), and the page of keyboard shortcuts made from the window's own
// menus and keys, so that it always lists what the keys do.

#include <QDialog>
#include <QList>
#include <QPair>

class QTabWidget;
class QTextBrowser;
class QTreeWidget;

class THelpF : public QDialog
{
    Q_OBJECT
public:
    explicit THelpF(QWidget *parent = nullptr);

    // Shows the manual (page 0) or the shortcuts (page 1); the rows are (key, what it does).
    void ShowPage(int page, const QList<QPair<QString, QString>> &shortcuts);
    QTextBrowser *Manual() const { return m_manual; }
    QTreeWidget *Shortcuts() const { return m_shortcuts; }

    // The text of the manual shipped with the program.
    static QString ManualText();

private:
    QTabWidget *m_pages;
    QTextBrowser *m_manual;
    QTreeWidget *m_shortcuts;
};
