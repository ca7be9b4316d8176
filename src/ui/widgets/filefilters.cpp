// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/filefilters.h"

#include "base/texts.h"

QString FileFilter(int captionNumber, const QString &name, const QString &patterns)
{
    // With the caption "PKG File" and the pattern "*.pkg" this gives "PKG File (*.pkg)", the form
    // Qt's file dialogs parse.
    return CaptionText(captionNumber, name) + QStringLiteral(" (") + patterns + u')';
}

QString AllFilesFilter()
{
    return FileFilter(215, QStringLiteral("All files"), QStringLiteral("*"));
}

QString OpenPackageFilter()
{
    // ";;" separates the entries. The packages come first because a dialog without a preselected
    // filter starts on its first entry.
    return FileFilter(214, QStringLiteral("SIS packages"), QStringLiteral("*.sis *.sisx *.n-gage *.dm"))
        + QStringLiteral(";;") + AllFilesFilter();
}

QString EmbedPackageFilter()
{
    // Shares caption 214 with the open filter but has a shorter pattern list: "*.n-gage" and
    // "*.dm" are not offered here, and neither is an entry for all files.
    return FileFilter(214, QStringLiteral("SIS packages"), QStringLiteral("*.sis *.sisx"))
        + QStringLiteral(";;") + FileFilter(218, QStringLiteral("SIS Package"), QStringLiteral("*.sis"))
        + QStringLiteral(";;") + FileFilter(219, QStringLiteral("SISX package"), QStringLiteral("*.sisx"));
}

QString PkgFileFilter()
{
    return FileFilter(216, QStringLiteral("PKG File"), QStringLiteral("*.pkg"));
}

QString SvgFileFilter()
{
    return FileFilter(260, QStringLiteral("SVG files"), QStringLiteral("*.svg *.svgb *.svgz *.svgt *.nvg"));
}

QString BitmapFileFilter()
{
    return FileFilter(261, QStringLiteral("Bitmap files"), QStringLiteral("*.bmp"));
}

QString ImageFileFilter(const QString &patterns)
{
    // Several patterns go in one string separated by spaces, as in "*.svg *.bmp".
    return FileFilter(259, QStringLiteral("Images"), patterns);
}
