// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The supported platforms dialog of a new empty package.

#include <QDialog>
#include <QList>

class QCheckBox;

class TSuppPlatF : public QDialog
{
    Q_OBJECT
public:
    explicit TSuppPlatF(QWidget *parent = nullptr);
    QList<QCheckBox *> Boxes() const { return m_boxes; }
    // The bit set of the checked platforms (1 when none is checked).
    quint32 Platforms() const;

private:
    QList<QCheckBox *> m_boxes;
};

struct TPlatformChoice
{
    bool Accepted = false;
    quint32 Platforms = 0;
};
// Shows the dialog; Enter closes it as OK, Escape as cancelled.
TPlatformChoice ChoosePlatforms(QWidget *parent);
