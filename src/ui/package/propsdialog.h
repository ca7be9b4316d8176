// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The properties dialog of a component: its package names, its vendor names (and with them the
// supported languages) or its target devices. Every change is written into the controller at
// once and marks the package modified; there is no cancel.

#include "app/package/identityedit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class TNamesGrid;
class TSISController;

class TPropsF : public QDialog
{
    Q_OBJECT
public:
    explicit TPropsF(QWidget *parent = nullptr);

    // Shows the parts of the mode, fills them and shows the dialog modally. True when something
    // changed.
    bool Execute(TPropsMode mode, TSISController &controller);
    // What Execute does before showing the dialog.
    void Prepare(TPropsMode mode, TSISController &controller);
    bool Changed() const { return m_changed; }

    // The tasks of the tool bars, as the buttons run them.
    void AddName() { nameEntry(false); }
    void EditName() { nameEntry(true); }
    void DeleteName();
    void AddDevice() { deviceEntry(false); }
    void EditDevice() { deviceEntry(true); }
    void DeleteDevice();

private:
    QWidget *makeNamesPage();
    QWidget *makeDevicesPage();
    void fillNames();
    void fillDevices();
    void showDeviceNames();
    int currentDevice() const;
    void nameEntry(bool editing);
    void deviceEntry(bool editing);
    void languagePicked(int row, quint32 language, const QString &typed);
    // A change written into the component; change names it for undo (empty: the dialog's name).
    void modified(const QString &change = QString());

    TPropsMode m_mode = TPropsMode::Names;
    TSISController *m_controller = nullptr;
    bool m_changed = false;
    // A language typed into the grid's box instead of picked, applied by the next Add or Edit.
    int m_typedRow = -1;
    QString m_typedLanguage;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_vendorRow = nullptr;
    QLineEdit *m_vendorEdit = nullptr;
    TNamesGrid *m_names = nullptr;
    QTreeWidget *m_devices = nullptr;
    QStackedWidget *m_deviceSide = nullptr;
    TNamesGrid *m_deviceNames = nullptr;
    QToolButton *m_editDevice = nullptr;
    QToolButton *m_deleteDevice = nullptr;
};
