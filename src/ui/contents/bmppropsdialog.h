// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TBmpPropsF: asks for a BMP source file and an MBM quality whenever a bitmap is added to or
// replaced in an MBM. The quality list preselects the quality that matches the file's bit count.

#include "app/contents/bitmapproperties.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class TBmpPropsF : public QDialog
{
    Q_OBJECT
public:
    explicit TBmpPropsF(QWidget *parent = nullptr);

    // True on OK, with the file and quality in props.
    bool Execute(TBmpProps &props);
    // The dialog made, run and freed.
    static bool Run(QWidget *parent, TBmpProps &props);

    // Takes a chosen file as Browse does: "File not found" when it is missing, else the path, the
    // preselected quality and the list enabled and focused.
    void ChooseFile(const QString &path);
    QLineEdit *FileEdit() const { return m_file; }
    QComboBox *QualityList() const { return m_quality; }

private:
    void browse();

    QLineEdit *m_file;
    QComboBox *m_quality;
};
