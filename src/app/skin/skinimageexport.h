// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The files "Extract image..." writes for a selection of skin elements (bitmap items, application
// icons, animations, scalable items): the MIF entries behind them, a MIF link as its MBM bitmap and
// its mask as a second bitmap ("_mask.bmp"). Files are named by the image list's default names, or,
// with ImageFileNameAsSkinItemName, by the database's name of the item ("lay_ah_" before mirrored
// layout items, "_frame%.2d" after the frames of an animation of several); a name already taken
// gets "_" and the default name. Writing raises the format messages and the file errors.

#include <QList>
#include <QString>
#include <QStringList>

class TSkinElement;
class TSkinSession;

struct TSkinExportFile
{
    QString name; // unique over the selection
    int mifIndex = -1; // a MIF data entry, or
    int mbmIndex = -1; // an MBM bitmap
};

// The files for the selection, in selection order; an image shown twice under one name is
// written once.
QList<TSkinExportFile> SkinExportFiles(
    TSkinSession &session, const QList<TSkinElement *> &selection, bool namesAsItemNames);

// Writes one file to the path the user chose (replaced only once written completely).
void WriteSkinExportFile(TSkinSession &session, const TSkinExportFile &file, const QString &path);
// Writes the files into the folder, made when missing, never outside it (a link planted there is
// not followed). Returns the paths written.
QStringList WriteSkinExportFiles(
    TSkinSession &session, const QList<TSkinExportFile> &files, const QString &folder);

// A database name as a file name: lower case, every blank or character a file name may not hold
// replaced by "_".
QString SkinItemFileName(const QString &name);
