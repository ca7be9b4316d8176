// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The picture of a component's application, as the summary shows it and file managers show a
// package: the first entry that draws of its "_aif.mif", else the first bitmap of its "_aif.mbm"
// with its mask, else a MIF of "\resource\apps\" named with the package UID (as the SDK names
// application icons), else the logo. Files are looked for in the component's own install blocks;
// one larger than an icon may be, or whose data is damaged, is passed over.

#include "app/contents/imagepicture.h"

#include <QImage>
#include <QString>

class TSISController;
class TSISPackageContents;

struct TPackageIcon
{
    TImagePicture Picture; // no image when nothing draws
    QString Target; // the file it was drawn from
};

// tempFolder: where a file is extracted to while it is read.
TPackageIcon ComponentIcon(
    TSISPackageContents &contents, TSISController &controller, const QString &tempFolder, int size);
// The icon of the first component that has one: the top level, then its embedded packages, then
// theirs.
TPackageIcon PackageIcon(TSISPackageContents &contents, const QString &tempFolder, int size);

// The picture of a package that has no icon of its own: a parcel.
QImage GenericPackagePicture(int size);
