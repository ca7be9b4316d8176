// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// GUI tests save a picture of each state they check into the folder named by
// QUILLBOX_SCREENSHOTS, so a person can look at what the test saw; nothing when it is unset.

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

inline void SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// The picture of one row of a data-driven test, named prefix + the row's tag in lower case with
// everything but letters and digits turned into "-".
inline void SaveRowScreenshot(QWidget *widget, const QString &prefix)
{
    QString tag = QString::fromUtf8(QTest::currentDataTag()).toLower();
    for (QChar &c : tag)
        if (!c.isLetterOrNumber())
            c = u'-';
    SaveScreenshot(widget, prefix + tag);
}
