// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The extraction options dialog (how one component is extracted) and the drive letter dialog (the
// drive "other..." puts into the targets of the selected files).

#include <QDialog>

class QComboBox;
struct TSISDataExtractStruct;

// Shows the choices of the mode (ExtractChoice bits; "Extract as files" always); true when
// confirmed, with AsPackage and EmbeddedAsPackages set from the choice. Escape cancels.
bool ExtractOptions(TSISDataExtractStruct &settings, int mode, QWidget *parent = nullptr);

class TDriveLetterF : public QDialog
{
    Q_OBJECT
public:
    explicit TDriveLetterF(QWidget *parent = nullptr);
    // Starts with "!"; true when confirmed, with the drive as "q:", "!:" or "$:".
    bool Execute(QString &drive);
    QComboBox *List() const { return m_list; }

private:
    QComboBox *m_list;
};
