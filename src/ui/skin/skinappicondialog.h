// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The application icon dialog (SkinAppIconPropsF): the application's UID, typed or chosen from the
// skin items database, and the icon's picture, a graphics file or the image of an icon the skin
// has already. Made anew for each use; it only chooses, the caller applies the choice.

#include "app/skin/skinappicons.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSkinSession;
class TUIDEdit;

class TSkinAppIconPropsF : public QDialog
{
    Q_OBJECT
public:
    // icon: the icon to change, or null to add one.
    TSkinAppIconPropsF(TSkinSession &session, TAppIcon *icon, QWidget *parent);

    // True on OK, with the choice.
    bool Execute(TAppIconChoice &choice);

    TUIDEdit *UidEdit() const { return m_uid; }
    QLineEdit *FileEdit() const { return m_file; }
    QComboBox *ExistingList() const { return m_existing; }
    QRadioButton *FileOption() const { return m_fileOption; }
    QRadioButton *ExistingOption() const { return m_existingOption; }

    void accept() override;

private:
    void browse();
    void chooseFromList();
    void updateOptions();

    TSkinSession &m_session;
    TAppIcon *m_icon;
    QList<TAppIcon *> m_icons; // the existing list's icons, in its order
    TUIDEdit *m_uid = nullptr;
    QPushButton *m_fromList = nullptr;
    QRadioButton *m_fileOption = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QRadioButton *m_existingOption = nullptr;
    QComboBox *m_existing = nullptr;
};
