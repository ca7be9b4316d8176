// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// GUI tests drive the modal dialogs a command opens: the action runs once the dialog of that name
// (any, when no name is given) is the active modal window, and fills or closes it as a person
// would. Header-only: the support library does not link the widgets.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void WhenModal(const QString &name, std::function<void(QWidget *)> act, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && (name.isEmpty() || modal->objectName() == name)) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            // A check that failed inside the action must not leave the dialog waiting forever.
            if (QTest::currentTestFailed() && modal->isVisible())
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
        } else if (deadline.hasExpired()) {
            qWarning("no modal dialog %s appeared", qPrintable(name));
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// A control of a dialog by its name; warns when there is none.
template <class T> T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// Presses the named button of a dialog as a click would.
inline void click(QWidget *dialog, const char *name)
{
    if (auto *button = child<QAbstractButton>(dialog, name))
        button->click();
}
