// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/statusreport.h"

#include "ui/widgets/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TStatusReport::TStatusReport(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_open(new QToolButton(this))
{
    setObjectName(QStringLiteral("StatusReport"));
    m_text->setObjectName(QStringLiteral("StatusReportText"));
    m_text->setTextFormat(Qt::PlainText); // paths come from packages
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_open->setObjectName(QStringLiteral("OpenFolderBtn"));
    m_open->setText(QStringLiteral("Open folder"));
    m_open->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    m_open->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_open->setAutoRaise(true);
    // A child widget would otherwise show with its parent, before any report has given a folder.
    m_open->hide();
    // The folder is read at the click, so this one connection serves every later report.
    connect(m_open, &QToolButton::clicked, this, [this] {
        if (!m_folder.isEmpty())
            TDialogs::OpenWithDesktop(m_folder);
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_open);
}

// Text and folder are replaced together: a report without a folder also drops the previous one. A
// caller that only extends the text, as OpenFromCommandLine does, must pass Folder() back to keep
// the button.
void TStatusReport::Report(const QString &text, const QString &folder)
{
    m_text->setText(text);
    m_text->setToolTip(text);
    m_folder = folder;
    m_open->setVisible(!folder.isEmpty());
    m_open->setToolTip(folder);
}

// The label holds the only copy of the text.
QString TStatusReport::Text() const
{
    return m_text->text();
}
