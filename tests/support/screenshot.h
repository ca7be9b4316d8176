// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// GUI tests save a picture of each state they check into the folder named by
// QUILLBOX_SCREENSHOTS, so a person can look at what the test saw; nothing when it is unset.
// Each state is saved twice: under the palette the test runs with (name.png) and under a dark
// one (name-dark.png), the palette a desktop with a dark scheme gives the program.

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <QTest>
#include <QWidget>

// A dark scheme as desktops set it up for Qt programs: dark window and base, light text, and the
// link colour left at Qt's default blue, as many hand-made dark palettes leave it, so that
// colours the program takes from the palette have to prove their contrast.
inline QPalette DarkPalette()
{
    // Bevel and frame shades derived from the button and window colours.
    QPalette dark(QColor(0x35, 0x35, 0x38), QColor(0x2B, 0x2B, 0x2E));
    const QColor light(0xE8, 0xE8, 0xE8);
    dark.setColor(QPalette::WindowText, light);
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x21));
    dark.setColor(QPalette::AlternateBase, QColor(0x2B, 0x2B, 0x2E));
    dark.setColor(QPalette::Text, light);
    dark.setColor(QPalette::ButtonText, light);
    dark.setColor(QPalette::ToolTipBase, QColor(0x1E, 0x1E, 0x21));
    dark.setColor(QPalette::ToolTipText, light);
    dark.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9E));
    dark.setColor(QPalette::Highlight, QColor(0x3A, 0x6E, 0xA5));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x84));
    return dark;
}

// Runs the work with the application under the dark palette, then gives the palette back.
template <class Work> void UnderDarkPalette(Work work)
{
    const QPalette original = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    QCoreApplication::processEvents();
    work();
    QApplication::setPalette(original);
    QCoreApplication::processEvents();
}

inline void SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
    if (folder.isEmpty() || name.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    UnderDarkPalette([&] { widget->grab().save(folder + u'/' + name + QStringLiteral("-dark.png")); });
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
