// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Finding the files of an S60 theme from its skin file: the multi-image and multi-bitmap files the
// skin names, where a theme designer's tools or an extracted theme package put them, and the
// index DLL that a version 3 multi-image file needs.

#include <QString>

class TAknSkinDesc;

struct TThemeImageFiles
{
    QString Mif; // empty when not found
    QString Mbm;
};

// Looks up each file name N of the skin from the skin's folder D, taking the first that exists:
// D/N, D/resource/skins/F/N, D/private/10207114/import/F/N and, when D lies inside
// private/10207114/import/F/, resource/skins/F/N beside that tree (F: the skin's installation
// folder). A path that does not exist as written is looked up without regard to case.
TThemeImageFiles FindThemeImageFiles(const TAknSkinDesc &skin, const QString &skinPath);

// The same for a skin file; raises the skin's load messages.
TThemeImageFiles FindThemeImageFiles(const QString &skinPath);

// The names a theme package installs the multi-image and multi-bitmap files under, whatever the
// chosen files are called: the file names the skin gives (a path before them left out), so that
// the phone finds the images the skin names; for a file the skin names none, the chosen file's
// own name, which the package's skin then names. Empty for a file not chosen.
struct TThemeInstallNames
{
    QString Mif;
    QString Mbm;
};
TThemeInstallNames ThemeInstallNames(
    const TAknSkinDesc &skin, const QString &mifPath, const QString &mbmPath);

// The file name of the index DLL of a version 3 multi-image file ("A0001234.dll"); empty for any
// other file and for one that cannot be read.
QString MifIndexDllName(const QString &mifPath);

// The index DLL in the multi-image file's folder, when the file needs one and it is there.
QString FindMifIndexDll(const QString &mifPath);
