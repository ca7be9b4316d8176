// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/dialogparts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

// The icon theme is asked first, and the style's standard icon stands in where the theme has none.
// Any number other than 1 and 2, not just 3, gets the remove image.
QIcon ButtonImage(int number)
{
    QStyle *style = QApplication::style();
    switch (number) {
    case 1:
        return QIcon::fromTheme(
            QStringLiteral("list-add"), style->standardIcon(QStyle::SP_FileDialogNewFolder));
    case 2:
        return QIcon::fromTheme(
            QStringLiteral("document-edit"), style->standardIcon(QStyle::SP_FileDialogDetailedView));
    default:
        return QIcon::fromTheme(QStringLiteral("list-remove"), style->standardIcon(QStyle::SP_TrashIcon));
    }
}

QToolButton *ImageToolButton(const QString &name, const QString &text, int image, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(ButtonImage(image));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QDialogButtonBox *OkButtonBox(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    return buttons;
}

QDialogButtonBox *OkCancelButtonBox(QDialog *dialog, const QString &okName)
{
    // The empty function makes the other overload connect OK straight to accept().
    return OkCancelButtonBox(dialog, nullptr, okName);
}

QDialogButtonBox *OkCancelButtonBox(QDialog *dialog, const std::function<bool()> &take, const QString &okName)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(okName);
    // Enter in the dialog presses OK unless another button takes it.
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    if (take) {
        // take is captured by copy, because the reference is only good during this call while OK
        // is pressed later. Whatever take itself refers to must still exist then. With the dialog
        // as context, the connection ends when the dialog is destroyed.
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, take] {
            // On false nothing is closed, so the user can correct the entries and press OK again.
            if (take())
                dialog->accept();
        });
    } else {
        // accept() is virtual, so a dialog that overrides it has its own version run here.
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    }
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton *OkButton(const QDialogButtonBox *box)
{
    // Looks for the role, not the object name, since callers may name the button themselves. The
    // first match counts; a box without an accepting button gives null.
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

QLabel *BoldLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Changes a copy of the label's own font, so family and size stay as they were.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}
