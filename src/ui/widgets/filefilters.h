// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Filters of the open and save dialogs: the name of each kind of file comes from the UI
// language, its patterns never do, so a translation cannot change which files are offered.

#include <QString>

// "Name (patterns)" with the numbered caption text for the name.
QString FileFilter(int captionNumber, const QString &name, const QString &patterns);

QString AllFilesFilter(); // "All files (*)"
QString OpenPackageFilter(); // every kind of package, then all files
QString EmbedPackageFilter(); // the packages that can be embedded, then each kind
QString PkgFileFilter(); // PKG scripts
QString SvgFileFilter(); // the vector image sources the image lists take
QString BitmapFileFilter(); // Windows bitmaps
QString ImageFileFilter(const QString &patterns); // "Images (patterns)"
