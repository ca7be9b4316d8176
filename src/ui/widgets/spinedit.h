// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The number edits of the version dialogs: a spin box whose text takes only digits, "." and
// backspace (so "1.2" can be typed, and is then not taken as a number), and the Left/Right moves
// from one edit to the next at the edges of the text.

#include <QSpinBox>

class QKeyEvent;
class QLineEdit;

class TVersionSpin : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
    // A text that is no integer leaves the number as it was.
    int valueFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
};

TVersionSpin *MakeVersionSpin(QWidget *parent, int minimum, int maximum);
// Shows a stored number as it is: the spin's minimum moves down to it when it lies below, so that
// a number the spin could not hold is never clamped into another one.
void ShowStoredNumber(QSpinBox *spin, int number, int minimum);
// The text edit inside a spin box.
QLineEdit *SpinLineEdit(const QAbstractSpinBox *spin);

// Left at the start of the edit focuses previous, Right at its end next; true when it moved.
bool MoveBetweenEdits(QKeyEvent *event, QLineEdit *edit, QWidget *previous, QWidget *next);
