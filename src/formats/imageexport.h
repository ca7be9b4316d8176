// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Writing the images of an MBM or MIF file into a folder under their default names: every MBM
// bitmap as a 24-bit BMP ("Image01.bmp", ...) and every MIF data entry as its bytes ("Entry01.svg",
// ...), on request with the SVG text of each binary SVG or NVG entry beside it ("Entry01.svg"
// beside "Entry01.svgb") and a MIF link as the MBM bitmap it names ("Image03.bmp", its mask as
// "Image03_mask.bmp"). Shared by the file contents window's extract command and
// `quillbox --export-images`. Failures raise QuillboxError with the format's message or one
// naming the file.

#include <QList>
#include <QString>
#include <QStringList>

class TMBMEntries;
class TMifEntries;

QString MbmDefaultName(int index);
// "Entry%.2d" plus the kind's extension for data, "Image%.2d.bmp" (MBM index + 1) for links.
QString MifDefaultName(const TMifEntries &entries, int index);

// Whether data of the MIF data kind converts to SVG text (binary SVG, NVG), and the name that
// text's file gets beside the entry's ("Entry01.svgb" gives "Entry01.svg").
bool HasSvgConversion(quint8 kind);
QString SvgConversionName(const QString &entryName);

struct TImageExportOptions
{
    // Beside each binary SVG or NVG entry its SVG text under the same name with ".svg".
    bool Svg = false;
    // The MBM that the MIF's links name: each link is written as its bitmap and mask. Without it
    // links are skipped.
    const TMBMEntries *LinkedBitmaps = nullptr;
};

// Each returns the paths written, in order; `folder` must exist.
QStringList ExportMbmEntries(const TMBMEntries &entries, const QList<int> &indices, const QString &folder);
// An entry that cannot be written in full (a link whose bitmap is not in the MBM, data that does
// not convert) is reported in failures, one line each beginning with its default name, and the
// others are written; without failures the first such raises.
QStringList ExtractMifEntries(const TMifEntries &entries, const QList<int> &indices, const QString &folder,
    const TImageExportOptions &options = {}, QStringList *failures = nullptr);
// A link's bitmap as a BMP at path, and its mask (when it names one) beside it with "_mask"
// after the name ("Image03_mask.bmp"); returns the paths written. Raises when the MBM does not
// hold them.
QStringList ExportMifLink(
    const TMifEntries &entries, int index, const TMBMEntries &bitmaps, const QString &path);

// The MBM file beside a MIF file that its links name: the same name with ".mbm", looked up
// without regard to case; empty when there is none.
QString CompanionMbmPath(const QString &mifPath);

// Loads `filePath` as an MBM or MIF file by its first bytes and writes all its images into
// `folder`, which is created when missing. A version 3 MIF finds its index DLL beside it, and its
// links the MBM beside it (CompanionMbmPath). Entries that could not be written in full are
// reported in failures as ExtractMifEntries says; a MIF with links and no MBM beside it reports
// each link there.
QStringList ExportImages(
    const QString &filePath, const QString &folder, bool svg = false, QStringList *failures = nullptr);
