// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The dependencies dialog: the packages a component depends on, each with its UID, version range
// and names. Edited values are taken when another row is selected and when the dialog closes.

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TNamesGrid;
class TSISController;
class TUIDEdit;

class TSoftDepF : public QDialog
{
    Q_OBJECT
public:
    explicit TSoftDepF(QWidget *parent = nullptr);

    bool EditDependencies(TSISController &controller);
    void Prepare(TSISController &controller);
    bool Changed() const { return m_changed; }

    void AddDependency();
    void DeleteDependency();
    QTreeWidget *List() const { return m_list; }
    TUIDEdit *UidEdit() const { return m_uid; }
    QSpinBox *Spin(int index) const { return m_spins[index]; }
    QCheckBox *IncludeTo() const { return m_includeTo; }
    TNamesGrid *Names() const { return m_names; }

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeCommonPage();
    void fill();
    void refreshRow(int row);
    void showDependency(int row);
    // Writes the pages into the dependency they show.
    void takeValues();
    int currentRow() const;

    TSISController *m_controller = nullptr;
    bool m_changed = false;
    int m_shown = -1;
    QTreeWidget *m_list = nullptr;
    QToolButton *m_delete = nullptr;
    QStackedWidget *m_side = nullptr;
    QTabWidget *m_pages = nullptr;
    TUIDEdit *m_uid = nullptr;
    QSpinBox *m_spins[6] {};
    QCheckBox *m_includeTo = nullptr;
    TNamesGrid *m_names = nullptr;
};
