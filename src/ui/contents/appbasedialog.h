// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TAppBaseF: picks an application UID from the application list of the skin items database, with a
// search filter over UIDs and names. Without a database it is not shown.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class TSkinItemsDatabase;

class TAppBaseF : public QDialog
{
    Q_OBJECT
public:
    TAppBaseF(const TSkinItemsDatabase *database, QWidget *parent = nullptr);

    // Shows the list with the current UID selected; on "Select" with a row, uid gets its UID.
    // Returns the dialog result (Rejected without a database or without a row).
    int Execute(quint32 &uid);

    QLineEdit *FilterEdit() const { return m_filter; }
    QTreeWidget *List() const { return m_list; }
    QPushButton *SelectButton() const { return m_select; }
    // Lists the rows that pass the filter; the current UID's row always stays.
    void ApplyFilter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void updateSelect();

    const TSkinItemsDatabase *m_database;
    QLineEdit *m_filter;
    QTreeWidget *m_list;
    QPushButton *m_select;
    quint32 m_current = 0;
};
