// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Finding files in a long file list: the rows whose target contains a text, in package order or
// sorted by target, size or operation. Only the rows shown change; the package keeps its order.
// The bar above the list holds the filter box, the order chooser and the count of rows shown.

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

enum class TFileOrder { Package, Target, TargetDescending, Size, SizeDescending, Operation };

// What a row is found and sorted by.
struct TFileRowKey
{
    QString target; // line 1 of the row
    qint64 size = 0; // uncompressed
    QString operation;
};

// The indexes of the keys to show, in the order to show them: those whose target contains the
// filter (ignoring case), sorted stably, so equal keys keep the package order.
QList<int> ShownRows(const QList<TFileRowKey> &keys, const QString &filter, TFileOrder order);

class TFileFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit TFileFilterBar(QWidget *parent = nullptr);

    QString Filter() const;
    TFileOrder Order() const;
    void SetOrder(TFileOrder order);
    // "12 of 20,000 files" while some rows are hidden, else nothing.
    void ShowCount(int shown, int total);
    QLineEdit *FilterEdit() const { return m_edit; }

protected:
    void changeEvent(QEvent *event) override;

Q_SIGNALS:
    void Changed();

private:
    void applyLanguage();

    QLineEdit *m_edit;
    QComboBox *m_order;
    QLabel *m_count;
    int m_shown = 0;
    int m_total = 0;
};
