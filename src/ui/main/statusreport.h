// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The status bar's account of the last long command: what was done and where ("Extracted 20,001
// files into /home/me/Unpacked/app"), with a button that opens that folder in the desktop's file
// manager. It stays until the next report.

#include <QWidget>

class QLabel;
class QToolButton;

class TStatusReport : public QWidget
{
    Q_OBJECT
public:
    explicit TStatusReport(QWidget *parent = nullptr);

    // folder: what "Open folder" opens; empty hides the button.
    void Report(const QString &text, const QString &folder = {});
    QString Text() const;
    QString Folder() const { return m_folder; }

private:
    QLabel *m_text;
    QToolButton *m_open;
    QString m_folder;
};
