// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/inspect/console.h"

#include "app/inspect/console.h"
#include "app/inspect/structure.h"
#include "base/error.h"
#include "base/texts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Runs a modal console with two tabs, a command line with its transcript and a tree of a package's
// structure. Enter passes the line to ExecuteLine, which echoes and parses it and offers the name
// and parameters to OnCommand. An empty name afterwards means the command is finished; otherwise
// the console clears the transcript or adds a blank line. HandleConsoleCommand keeps to that rule
// for the commands that concern a package, and fills the tree through ShowPackageStructure. The
// tree's levels below the roots are added by recursion, as deep as the nodes go.
void addNodes(QTreeWidgetItem *parent, const QList<TStructureNode> &nodes)
{
    for (const TStructureNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, QStringList { node.text });
        addNodes(item, node.children);
    }
}

} // namespace

// The transcript, the edit and the tree start without a parent; adding them to the layout and the
// tabs gives them one, and they are then deleted with the dialog.
TConsole::TConsole(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
    , m_transcript(new QPlainTextEdit)
    , m_edit(new QLineEdit)
    , m_tree(new QTreeWidget)
{
    setObjectName(QStringLiteral("ConsoleF"));
    setWindowTitle(QStringLiteral("Console"));
    resize(450, 500);

    auto *consolePage = new QWidget;
    consolePage->setObjectName(QStringLiteral("ConsolePage"));
    auto *consoleLayout = new QVBoxLayout(consolePage);
    m_transcript->setObjectName(QStringLiteral("ConsoleMemo"));
    m_transcript->setAccessibleName(QStringLiteral("Console output"));
    m_transcript->setReadOnly(true);
    m_edit->setObjectName(QStringLiteral("ConsoleEdit"));
    m_edit->setAccessibleName(QStringLiteral("Command"));
    consoleLayout->addWidget(m_transcript);
    consoleLayout->addWidget(m_edit);
    m_pages->addTab(consolePage, QStringLiteral("Console"));

    m_tree->setObjectName(QStringLiteral("StructureTree"));
    m_tree->setAccessibleName(QStringLiteral("Package structure"));
    m_tree->setHeaderHidden(true);
    m_pages->addTab(m_tree, QStringLiteral("Package structure"));
    m_pages->setObjectName(QStringLiteral("ConsolePages"));

    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("CloseBtn"));
    // Enter belongs to the command line: a default button would close the window after every
    // command.
    close->setAutoDefault(false);
    close->setDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(bottom);

    // text() returns its own string, so the line stays intact when ExecuteLine clears the edit.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { ExecuteLine(m_edit->text()); });
}

void TConsole::ShowConsole(const QPoint &topLeft)
{
    // Modal: the language cannot change while it shows.
    m_pages->setTabText(0, CaptionText(233, QStringLiteral("Console")));
    m_pages->setTabText(1, CaptionText(234, QStringLiteral("Package structure")));
    move(topLeft);
    m_edit->setFocus();
    exec();
}

void TConsole::AddLine(const QString &line)
{
    m_transcript->appendPlainText(line);
}

QString TConsole::Transcript() const
{
    return m_transcript->toPlainText();
}

void TConsole::ExecuteLine(const QString &line)
{
    // Echoed before the command runs, so that its output comes below it.
    AddLine(QStringLiteral(">") + line);
    m_edit->clear();
    TConsoleCommand command = ParseCommand(line);
    // Runs before the console's own commands and also for an empty name. A handler can therefore
    // take over "cls" by clearing the name.
    if (OnCommand)
        OnCommand(command.name, command.params);
    if (command.name.isEmpty())
        return;
    // Any other name still set here gets only a blank line: an unknown "foo" leaves ">foo" and an
    // empty line.
    if (command.name == QLatin1String("cls") || command.name == QLatin1String("clear"))
        m_transcript->clear();
    else
        AddLine(QString());
}

void TConsole::ShowPackageStructure(TSISFile &package)
{
    ShowStructure(PackageStructure(package));
}

void TConsole::ShowStructure(const QList<TStructureNode> &roots)
{
    // Painting is held back while the tree is rebuilt; clear deletes the old items, so no pointer
    // to them may be kept.
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    for (const TStructureNode &node : roots) {
        // The tree as parent makes this a top-level item; its descendants get their parent item in
        // addNodes.
        auto *item = new QTreeWidgetItem(m_tree, QStringList { node.text });
        addNodes(item, node.children);
    }
    m_tree->setUpdatesEnabled(true);
}

// The name is both input and result: it is cleared once the command is dealt with and left alone
// for commands not known here.
void HandleConsoleCommand(TConsole &console, QString &name, const QStringList &params, TSISFile *package,
    const TSISFileDescription *selected)
{
    if (name == QLatin1String("package_struct")) {
        // Without a package the message is printed but the name stays, so ExecuteLine adds a blank
        // line after it.
        if (package) {
            console.ShowPackageStructure(*package);
            name.clear();
        } else
            console.AddLine(QStringLiteral("No packages open"));
        return;
    }
    if (name != QLatin1String("hash"))
        return;
    try {
        // The command learns only whether a package is open, not which one; the file it works on
        // comes from selected, which may be null.
        const TConsoleOutput output
            = HashCommand(TConsoleCommand { name, params }, package != nullptr, selected);
        for (const QString &line : output.lines)
            console.AddLine(line);
        // Lines are printed even when the command reports itself as not handled; the name then
        // stays for the caller.
        if (output.handled)
            name.clear();
    } catch (const QuillboxError &error) {
        // A failure counts as handled: its message is the whole answer, and no error leaves
        // through the caller.
        console.AddLine(error.message());
        name.clear();
    }
}
