// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/helpwindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds a help dialog of two pages that can be shown repeatedly. The constructor loads the manual
// once from the program's resources, while ShowPage() refills the shortcut table from the rows its
// caller passes, turns to the page asked for and brings the window to the front. Page numbers
// follow the order in which the tabs are added: manual 0, shortcuts 1.
THelpF::THelpF(QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
    , m_manual(new QTextBrowser(m_pages))
    , m_shortcuts(new QTreeWidget(m_pages))
{
    setObjectName(QStringLiteral("HelpF"));
    setWindowTitle(QStringLiteral("Quillbox help"));
    m_manual->setObjectName(QStringLiteral("HelpManual"));
    m_manual->setOpenExternalLinks(true);
    m_manual->setMarkdown(ManualText());
    m_shortcuts->setObjectName(QStringLiteral("HelpShortcuts"));
    m_shortcuts->setRootIsDecorated(false);
    m_shortcuts->setHeaderLabels({ QStringLiteral("Key"), QStringLiteral("Command") });
    m_shortcuts->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pages->setObjectName(QStringLiteral("HelpPages"));
    m_pages->addTab(m_manual, QStringLiteral("Manual"));
    m_pages->addTab(m_shortcuts, QStringLiteral("Keyboard shortcuts"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("CloseBtn"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    const int em = fontMetrics().averageCharWidth();
    resize(em * 110, fontMetrics().height() * 40);
}

QString THelpF::ManualText()
{
    QFile file(QStringLiteral(":/help/manual.md"));
    // A resource that cannot be opened gives an empty string, so the manual page is then simply
    // blank.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void THelpF::ShowPage(int page, const QList<QPair<QString, QString>> &shortcuts)
{
    // Without this a second call would list the shortcuts twice.
    m_shortcuts->clear();
    for (const auto &row : shortcuts)
        m_shortcuts->addTopLevelItem(new QTreeWidgetItem({ row.first, row.second }));
    m_pages->setCurrentIndex(page);
    show();
    raise();
    activateWindow();
    // The page itself takes the focus, so the arrow and page keys scroll it at once.
    m_pages->currentWidget()->setFocus();
}
