// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The paths the program was started with: the first package opens, what cannot be opened is
// said in the window, and the others are named, since the window holds one package at a time.

#include "base/regularfile.h"
#include "base/texts.h"
#include "ui/main/mainwindow.h"
#include "ui/main/statusreport.h"
#include "ui/widgets/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TMainF::OpenFromCommandLine(const QStringList &paths, const QString &folder)
{
    if (paths.isEmpty())
        return;
    const QString path = QDir(folder).absoluteFilePath(paths.first());
    const QString shown = QDir::toNativeSeparators(path);
    QStringList ignored;
    for (qsizetype i = 1; i < paths.size(); ++i)
        ignored << QDir::toNativeSeparators(paths.at(i));
    const QString others = ignored.isEmpty()
        ? QString()
        : QStringLiteral("Quillbox holds one package at a time; not opened: %1")
              .arg(ignored.join(QStringLiteral(", ")));
    if (!QFileInfo::exists(path)) {
        TDialogs::ShowFileError(this, path, MessageText(0, QStringLiteral("File not found")));
        m_report->Report(QStringLiteral("%1 was not found").arg(shown)
            + (others.isEmpty() ? QString() : QStringLiteral(". ") + others));
        return;
    }
    QFile file;
    if (const QString why = OpenRegularFile(file, path); !why.isEmpty()) {
        TDialogs::ShowFileError(this, path, why);
        m_report->Report(QStringLiteral("%1 could not be read").arg(shown)
            + (others.isEmpty() ? QString() : QStringLiteral(". ") + others));
        return;
    }
    file.close();
    const bool opened = OpenPackage(path);
    if (others.isEmpty())
        return;
    if (opened)
        m_report->Report(m_report->Text() + QStringLiteral(". ") + others, m_report->Folder());
    else
        m_report->Report(others);
}
