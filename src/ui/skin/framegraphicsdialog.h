// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The two small dialogs of the animation dialog: TFrameGraphDlg asks for a frame's graphics (a file
// to add to the skin's MIF, or one of its entries), TSetAnimTimeDlg for a frame time.

#include "app/skin/bmpanimsession.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFrameGraphDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFrameGraphDlg(QWidget *parent = nullptr);

    // Starts with the file option and an empty file; the list holds the MIF entries with `entry`
    // selected when it is one of them. True on OK with a checked choice in graphics.
    bool Execute(const TFrameImageSource &images, int entry, TFrameGraphics &graphics);

    // The choice as the controls stand.
    TFrameGraphics Choice() const;
    QRadioButton *FileOption() const { return m_fileOption; }
    QRadioButton *ExistingOption() const { return m_existingOption; }
    QLineEdit *FileEdit() const { return m_file; }
    QComboBox *ImageList() const { return m_images; }
    void accept() override;

private:
    void browse();
    void updateEnabled();

    QRadioButton *m_fileOption;
    QRadioButton *m_existingOption;
    QLineEdit *m_file;
    QPushButton *m_browse;
    QComboBox *m_images;
    int m_entryCount = 0;
};

class TSetAnimTimeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSetAnimTimeDlg(int time, QWidget *parent = nullptr);
    QSpinBox *TimeEdit() const { return m_time; }
    // The dialog made for one use: the time in the field however the dialog was closed.
    static int Run(QWidget *parent, int time);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSpinBox *m_time;
};
