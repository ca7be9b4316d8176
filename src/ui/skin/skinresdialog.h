// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TSkinResF, the skin resource dialog: which skin item (major and minor ID) a graphic is for, picked
// from the database's items by category and search or typed, and the graphic itself, a file or an
// entry of the skin's MIF. It only returns the choice; the Resources tab applies it.

#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <functional>

class QComboBox;
class QGroupBox;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class TMifEntries;
class TSkinItemsDatabase;
class TUIDEdit;

// The major ID field: "0x" that stays, then up to eight hexadecimal digits in upper case.
class TMajorIdEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMajorIdEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TSkinResF : public QDialog
{
    Q_OBJECT
public:
    explicit TSkinResF(QWidget *parent = nullptr);

    // file, minor, major and mifIndex come in as the dialog starts and go out on OK: the file when
    // the file option is chosen (else ""), the MIF entry when the list option is (else -1).
    bool Execute(const TMifEntries &mif, const TSkinItemsDatabase *database, QString &file, quint32 &minor,
        quint32 &major, int &mifIndex);
    // What draws the MIF entries in the list of existing images (none: names only).
    void SetPictures(std::function<QIcon(int mifIndex)> pictures) { m_pictures = std::move(pictures); }

    QTreeWidget *Categories() const { return m_tree; }
    QListWidget *Items() const { return m_items; }
    QLineEdit *FilterEdit() const { return m_filter; }
    TMajorIdEdit *MajorEdit() const { return m_major; }
    TUIDEdit *MinorEdit() const { return m_minor; }
    QLineEdit *FileEdit() const { return m_file; }
    QComboBox *Images() const { return m_images; }
    QRadioButton *FileOption() const { return m_fileOption; }
    QRadioButton *ListOption() const { return m_listOption; }

    void accept() override;

private:
    std::function<QIcon(int)> m_pictures;
    // The two steps of the form: the resource, then its image.
    QGroupBox *createResourcesBox();
    QGroupBox *createImageBox();
    void fillItems();
    void itemChosen();
    void selectTypedItem();
    void updateOptions();

    const TSkinItemsDatabase *m_database = nullptr;
    bool m_filling = false;
    QTreeWidget *m_tree;
    QLineEdit *m_filter;
    QListWidget *m_items;
    TMajorIdEdit *m_major;
    TUIDEdit *m_minor;
    QRadioButton *m_fileOption;
    QLineEdit *m_file;
    QRadioButton *m_listOption;
    QComboBox *m_images;
};
