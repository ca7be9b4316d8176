// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/querytext.h"

#include "app/settings/localization.h"
#include "ui/widgets/dialogparts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Runs a modal dialog that lives on the stack for the length of the call. The text argument is
// both the first content of the edit and the result; it is written only after OK, so Cancel leaves
// it untouched.
bool QueryText(const QString &caption, const QString &prompt, QString &text, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("QueryTextF"));
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt, &dialog);
    auto *edit = new QLineEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("QueryEdit"));
    label->setBuddy(edit);
    // 164 of 180 dialog units: a dialog unit is a quarter of the average character width.
    const QFontMetrics metrics(dialog.font());
    const int average
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        / 52;
    // With an average of 7 pixels this is 164 * 7 / 4 = 287; multiplying first keeps the fraction.
    edit->setMinimumWidth(164 * average / 4);
    QDialogButtonBox *buttons = OkCancelButtonBox(&dialog);
    QPushButton *ok = OkButton(buttons);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addSpacing(15);
    layout->addWidget(buttons);
    // The dialog is held at its layout's size hint, so the edit's minimum width also decides how
    // wide it opens.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(
        edit, &QLineEdit::textChanged, ok, [ok](const QString &t) { ok->setEnabled(!t.isEmpty()); });
    // textChanged reports only later edits, so the state for the initial text is set by hand.
    ok->setEnabled(!text.isEmpty());
    ApplyToControls(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = edit->text();
    return true;
}
