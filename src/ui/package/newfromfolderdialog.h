// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TNewFromFolderF, the two-page dialog of a new package built from a folder that extraction
// wrote: first the package's UID, name and install type and the folder, then the files found in
// the folder, each with a check box.

#include "app/package/newfromfolder.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TUIDEdit;

class TNewFromFolderF : public QDialog
{
    Q_OBJECT
public:
    explicit TNewFromFolderF(QWidget *parent = nullptr);

    // Empties the list's files, shows the list's UID, name and install type on the first page and
    // runs the dialog; true when it was finished with the checked files in the list.
    bool Execute(TFileListStruct &list);
    // What Execute does before showing the dialog.
    void Prepare(TFileListStruct &list);

    int Page() const;
    // As "Browse..." does with a folder chosen: the list filled and every file checked.
    void ChooseFolder(const QString &folder);
    void RefreshList();
    void SetAllChecked(bool checked);

private:
    // The two pages and the buttons below them.
    QWidget *createParametersPage();
    QWidget *createFilesPage();
    void addButtonRow(QVBoxLayout &layout);
    void next();
    void back();
    void showPage(int page);
    void finish();

    TFileListStruct *m_list = nullptr;
    QStackedWidget *m_pages = nullptr;
    TUIDEdit *m_uid = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_installType = nullptr;
    QLineEdit *m_folder = nullptr;
    QListWidget *m_files = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
};
