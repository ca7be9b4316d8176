// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The "Names" tab of the skin page: the skin's name, its installation folder (typed or generated,
// the package's targets following it), its copyright and the names of its MBM and MIF files. The
// edits are taken when the window closes in edit mode.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSkinSession;

class TSkinNamesTab : public QWidget
{
    Q_OBJECT
public:
    TSkinNamesTab(TSkinSession &session, QWidget *parent);

    // Generate: a new random folder, the targets renamed, the skin saved.
    void Generate();
    // The close step: false (after telling the user) when the path cannot be taken; the focus is
    // then on the path edit.
    bool SaveOnClose();

    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *PathEdit() const { return m_path; }
    QLineEdit *MbmEdit() const { return m_mbm; }
    QLineEdit *MifEdit() const { return m_mif; }
    QPushButton *GenerateButton() const { return m_generate; }
    QLabel *HelpLabel() const { return m_help; }

private:
    bool refuse(const QString &message);

    TSkinSession &m_session;
    QLabel *m_help = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_generate = nullptr;
    QPlainTextEdit *m_copyright = nullptr;
    QLineEdit *m_mbm = nullptr;
    QLineEdit *m_mif = nullptr;
};
