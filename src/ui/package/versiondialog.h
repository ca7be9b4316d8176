// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The version dialog: major, minor and build number of a package, each typed or spun.

#include <QDialog>

class QSpinBox;
struct TSISVersion;

class TPkgVerF : public QDialog
{
    Q_OBJECT
public:
    explicit TPkgVerF(QWidget *parent = nullptr);

    // True when the version was changed.
    bool Execute(TSISVersion &version);
    void Prepare(TSISVersion &version);
    // Takes the typed values (OK, Escape, or the close box answered Yes).
    bool Take();

    QSpinBox *Edit(int index) const { return m_edits[index]; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSISVersion *m_version = nullptr;
    bool m_changed = false;
    QSpinBox *m_edits[3] {};
};
