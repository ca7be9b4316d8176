// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window's S60 theme package command: the theme dialog collects the files, the package
// document builds the package from them.

#include "app/document/packagedocument.h"
#include "ui/main/mainwindow.h"
#include "ui/main/progress.h"
#include "ui/package/s60themedialog.h"

void TMainF::NewThemePackage()
{
    if (!ClosePackage())
        return;
    TS60ThemeF dialog(this);
    if (dialog.Execute())
        NewThemePackageFrom(dialog.SkinPath(), dialog.MifPath(), dialog.MbmPath(), dialog.DllPath());
}

bool TMainF::NewThemePackageFrom(
    const QString &skin, const QString &mif, const QString &mbm, const QString &dll)
{
    if (!ClosePackage())
        return false;
    bool built = false;
    runGuarded([&] {
        TWaitCursor wait;
        m_document.NewTheme(skin, mif, mbm, dll);
        showPackage();
        built = true;
    });
    return built;
}
