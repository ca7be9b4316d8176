// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Pieces the package dialogs share: the tool buttons with the shared button images, and the
// closing OK button.

#include <QIcon>
#include <QString>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The images of the dialogs' tool buttons: 1 add, 2 edit, 3 delete.
QIcon ButtonImage(int number);
// A flat tool button with its image and its caption beside it.
QToolButton *ImageToolButton(const QString &name, const QString &text, int image, QWidget *parent);
// A heading of a task panel: the text in bold.
QLabel *BoldLabel(const QString &name, const QString &text, QWidget *parent);
// A button box with "OK" ("OkBtn") that accepts the dialog; Enter in the dialog does not press it.
QDialogButtonBox *OkButtonBox(QDialog *dialog);
// "OK" (okName, the default button, running the dialog's accept()) and "Cancel" ("CancelBtn").
QDialogButtonBox *OkCancelButtonBox(QDialog *dialog, const QString &okName = QStringLiteral("OkBtn"));
// The same, but OK first runs take and accepts the dialog only when it returns true (a dialog
// that checks or copies its entries before it closes).
QDialogButtonBox *OkCancelButtonBox(
    QDialog *dialog, const std::function<bool()> &take, const QString &okName = QStringLiteral("OkBtn"));
// The OK button of such a box.
QPushButton *OkButton(const QDialogButtonBox *box);
