// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Writing the images of an MBM or MIF file into a folder under their default names: every MBM
// bitmap as a 24-bit BMP ("Image01.bmp", ...) and every MIF data entry as its bytes ("Entry01.svg",
// ...). Shared by the file contents window's extract command and `quillbox --export-images`.
// Failures raise QuillboxError with the format's message or one naming the file.

#include <QList>
#include <QString>
#include <QStringList>

class TMBMEntries;
class TMifEntries;

QString MbmDefaultName(int index);
// "Entry%.2d" plus the kind's extension for data, "Image%.2d.bmp" (MBM index + 1) for links.
QString MifDefaultName(const TMifEntries &entries, int index);

// Each returns the paths written, in order; `folder` must exist.
QStringList ExportMbmEntries(const TMBMEntries &entries, const QList<int> &indices, const QString &folder);
// Links are skipped.
QStringList ExtractMifEntries(const TMifEntries &entries, const QList<int> &indices, const QString &folder);

// Loads `filePath` as an MBM or MIF file by its first bytes and writes all its images into
// `folder`, which is created when missing. A version 3 MIF finds its index DLL beside it.
QStringList ExportImages(const QString &filePath, const QString &folder);
