// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The about box: the program name, its version and its licence. Closes with Esc, OK or when it
// loses focus.

#include <QDialog>

class TAboutF : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutF(QWidget *parent = nullptr);
    // "Version: 1.2.3 build 4", the caption from the UI language.
    QString VersionLine() const;

    static constexpr int kIconSize = 64;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Wide enough for the caption in a window manager's title bar next to its buttons.
    void fitCaption();
    class QLabel *m_name;
};
