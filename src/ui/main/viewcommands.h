// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the file list and the package text view do alike for packages of either format: the row a
// context menu acts on, copying the script, and opening an extracted file with the desktop.

#include <QPoint>
#include <QString>

class QAbstractItemView;
class QPlainTextEdit;
class QWidget;

// The menu acts on the row it was asked for (the pointer's, or the current one from the
// keyboard), unless that row is part of the selection already.
void SelectRowForMenu(QAbstractItemView &list, const QPoint &at);
// The selection, or the whole text when nothing is selected, as Unicode text.
void CopyToClipboard(const QPlainTextEdit &text);
// Opens the file with the desktop's association; without one the file is deleted and the user told.
void OpenBySystem(QWidget *parent, const QString &path);
