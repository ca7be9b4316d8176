// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/spinedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

// Supplies a spin box that tolerates text which is no integer, and helpers to fill it and to move
// the focus between edits. Typed keys are filtered in keyPressEvent, validate checks the whole
// text, and valueFromText turns it into a number. The minus sign passes validate but not the
// keyboard, so a negative number shown by ShowStoredNumber stays editable.
QValidator::State TVersionSpin::validate(QString &text, int &) const
{
    for (const QChar c : text)
        if (!c.isDigit() && c != u'.' && c != u'-')
            return QValidator::Invalid;
    // Whatever is typed stays in the edit; the dialog decides whether it is a number.
    return QValidator::Acceptable;
}

void TVersionSpin::fixup(QString &) const
{
}

int TVersionSpin::valueFromText(const QString &text) const
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // "1.2", an empty text or a number too large for an int all fail here.
    return ok ? number : value();
}

void TVersionSpin::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Backspace yields a control character and the arrows yield no text, so both pass on to the
    // spin box.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isDigit() && typed.at(0) != u'.') {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

TVersionSpin *MakeVersionSpin(QWidget *parent, int minimum, int maximum)
{
    auto *spin = new TVersionSpin(parent);
    spin->setRange(minimum, maximum);
    // valueChanged then waits until editing is finished instead of following each key.
    spin->setKeyboardTracking(false);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    return spin;
}

void ShowStoredNumber(QSpinBox *spin, int number, int minimum)
{
    // The minimum has to move first, or setValue would clamp: -1 with a minimum of 0 lowers it to
    // -1.
    spin->setMinimum(std::min(minimum, number));
    spin->setValue(number);
}

bool MoveBetweenEdits(QKeyEvent *event, QLineEdit *edit, QWidget *previous, QWidget *next)
{
    // With a selection the arrow key belongs to the edit, which collapses it.
    if (event->key() == Qt::Key_Left && previous && edit->cursorPosition() == 0 && !edit->hasSelectedText()) {
        previous->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (event->key() == Qt::Key_Right && next && edit->cursorPosition() == edit->text().size()
        && !edit->hasSelectedText()) {
        next->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

QLineEdit *SpinLineEdit(const QAbstractSpinBox *spin)
{
    return spin->findChild<QLineEdit *>();
}
