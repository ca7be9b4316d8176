// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The console: a command line with a transcript, and a page with the package's field tree. The
// window that opens it answers the commands that need its state through OnCommand; a handler
// that recognises a command clears its name.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class TSISFile;
class TSISFileDescription;
struct TStructureNode;

class TConsole : public QDialog
{
    Q_OBJECT
public:
    explicit TConsole(QWidget *parent = nullptr);

    std::function<void(QString &name, const QStringList &params)> OnCommand;

    // Places the window at the given screen position and shows it modally.
    void ShowConsole(const QPoint &topLeft);
    void ShowPackageStructure(TSISFile &package);
    // Any field tree, rebuilt from scratch (a package of the older format has one of its own).
    void ShowStructure(const QList<TStructureNode> &roots);
    void AddLine(const QString &line);
    // What Enter in the command line does.
    void ExecuteLine(const QString &line);

    QString Transcript() const;
    QTreeWidget *StructureTree() const { return m_tree; }

private:
    QTabWidget *m_pages;
    QPlainTextEdit *m_transcript;
    QLineEdit *m_edit;
    QTreeWidget *m_tree;
};

// The main window's answer to "package_struct" and "hash". package is null when none is open.
void HandleConsoleCommand(TConsole &console, QString &name, const QStringList &params, TSISFile *package,
    const TSISFileDescription *selected);
