// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The grid of the package dialogs that shows one name per supported language: an optional row
// number, the language's display name and the name, of which only the name is edited. Enter or
// Down moves to the next row, Up to the previous one.

#include <QList>
#include <QStringList>
#include <QTableWidget>

class TNamesGrid : public QTableWidget
{
    Q_OBJECT
public:
    // numbered: a first, narrow column with the row number.
    explicit TNamesGrid(bool numbered, QWidget *parent = nullptr);

    void Fill(const QList<quint32> &languages, const QStringList &names);
    int NameColumn() const { return m_numbered ? 2 : 1; }
    int LanguageColumn() const { return m_numbered ? 1 : 0; }
    QString Name(int row) const;
    // Lets a delegate of the language column edit it (the properties dialog picks languages there).
    void SetLanguageEditable(bool editable) { m_languageEditable = editable; }

Q_SIGNALS:
    // The user finished editing the name of the row.
    void NameEdited(int row, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void layoutColumns();

    bool m_numbered;
    bool m_filling = false;
    bool m_languageEditable = false;
};
