// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TSknColorsF, the colour group dialog: offers the database's colour groups that the skin lacks or
// holds only in part, lets the user change the values to be added and adds the checked groups to
// the skin's colour tables (the work is TSkinColorGroups').

#include <QDialog>
#include <memory>

class QListWidget;
class TColorTable;
class TColourList;
class TSkinColorGroups;
class TSkinItemsDatabase;

class TSknColorsF : public QDialog
{
    Q_OBJECT
public:
    explicit TSknColorsF(QWidget *parent = nullptr);
    ~TSknColorsF() override;

    // True when at least one group was added; the caller then saves the skin.
    bool Execute(TColorTable &tables, const TSkinItemsDatabase &database);

    QListWidget *GroupList() const { return m_groupList; }
    TColourList *ColourList() const { return m_colourList; }
    // The change and clear of the current row, as the list's keys and menu run them.
    void ChangeColour();
    void ClearColour();

private:
    void fillGroups();
    void showRows();
    void refreshRow(int row);

    QListWidget *m_groupList;
    TColourList *m_colourList;
    std::unique_ptr<TSkinColorGroups> m_groups;
    bool m_filling = false;
};

// The skin's colour form 0x00BBGGRR and a colour, both ways.
QColor SkinValueColour(quint32 value);
quint32 ColourSkinValue(const QColor &colour);
