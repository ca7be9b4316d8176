// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TScalableItemEditDlg: the image (a new file or an entry of the skin's MIF) and the stretch mode
// of a scalable skin item. Unlike the other skin dialogs it applies its choice itself and saves the
// skin; errors are shown here.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TScalableItem;
class TSkinSession;

class TScalableItemEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TScalableItemEditDlg(QWidget *parent = nullptr);

    // True when the item changed.
    bool Execute(TSkinSession &session, TScalableItem &item);

    QRadioButton *FileOption() const { return m_fileOption; }
    QLineEdit *FileEdit() const { return m_file; }
    QRadioButton *ListOption() const { return m_listOption; }
    QComboBox *Images() const { return m_images; }
    QRadioButton *AspectRatio() const { return m_aspect; }
    QRadioButton *Stretch() const { return m_stretch; }

    void accept() override;

private:
    void updateOptions();

    QRadioButton *m_fileOption;
    QLineEdit *m_file;
    QRadioButton *m_listOption;
    QComboBox *m_images;
    QRadioButton *m_aspect;
    QRadioButton *m_stretch;
    QButtonGroup *m_modes;
};
