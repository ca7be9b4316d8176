// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TS60ThemeF, the dialog that collects the four files of an S60 theme package: the skin file, its
// multi-image and multi-bitmap files, and the index DLL of a version 3 multi-image file. Choosing
// a skin (by browsing or dropping it on its field) fills in the image files found beside it; the
// index DLL row shows only for a version 3 multi-image file. Below each image file the dialog says
// the name it will be installed under, the one the skin gives it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TS60ThemeF : public QDialog
{
    Q_OBJECT
public:
    explicit TS60ThemeF(QWidget *parent = nullptr);

    // Clears the fields, hides the DLL row and shows the dialog modally; true on "Create".
    bool Execute();
    // What Execute does before showing the dialog.
    void Prepare();

    QString SkinPath() const;
    QString MifPath() const;
    QString MbmPath() const;
    QString DllPath() const; // empty when none is needed or none was found

    // As browsing or dropping does: auto-completion from the skin, the version 3 test on a MIF.
    void ChooseSkin(const QString &path);
    void ChooseMif(const QString &path);
    bool DllRowVisible() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addNameLabel(const QString &name, QWidget *row);
    void updateInstallNames();
    QLineEdit *addPathRow(const QString &name, const QString &label, const QString &buttonName,
        QLabel **labelOut, QWidget **rowOut);
    void browseSkin();
    void browseMif();
    void browseMbm();
    void browseDll();
    QString browse(const QString &title, const QString &filters, const QLineEdit *near) const;
    void setDllRowVisible(bool visible);
    void focusFirstEmpty();

    QLineEdit *m_skin = nullptr;
    QLineEdit *m_mif = nullptr;
    QLineEdit *m_mbm = nullptr;
    QLineEdit *m_dll = nullptr;
    QLabel *m_dllLabel = nullptr;
    QLabel *m_mifName = nullptr; // "Installed as themepackage.mif"
    QLabel *m_mbmName = nullptr;
    QWidget *m_dllRow = nullptr;
    QPushButton *m_create = nullptr;
};
