// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/viewcommands.h"

#include "base/texts.h"
#include "ui/widgets/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>

void SelectRowForMenu(QAbstractItemView &list, const QPoint &at)
{
    const QModelIndex under = list.indexAt(at);
    if (under.isValid() && !list.selectionModel()->isSelected(under))
        list.selectionModel()->setCurrentIndex(
            under, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CopyToClipboard(const QPlainTextEdit &text)
{
    const QString selected = text.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    QApplication::clipboard()->setText(selected.isEmpty() ? text.toPlainText() : selected);
}

void OpenBySystem(QWidget *parent, const QString &path)
{
    if (TDialogs::OpenWithDesktop(path))
        return;
    QFile::remove(path);
    TDialogs::ShowError(parent,
        MessageText(9,
            QStringLiteral("There is no application associated with the given "
                           "filename extention. File cannot be open")));
}
