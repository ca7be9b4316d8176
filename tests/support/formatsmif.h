// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Small MIF files and index DLLs built in memory for the MIF tests.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

// An icon record: the 32-byte header and the data.
QByteArray MifRecord(
    const QByteArray &data, int colourDepth = 7, int type = 1, int animated = 0, int maskDepth = 0);

// One icon of a version 1 or 2 file: a record, or (with an empty record) a link to MBM bitmaps.
struct MifItem
{
    QByteArray record;
    int bitmap = 0;
    int mask = 0;
};

// Header, index at 16, then the records in index order.
QByteArray MakeMif(int version, const QList<MifItem> &items);
// A version 3 file: its records one after another, behind a header that may name an index DLL.
QByteArray MakeMifV3(const QList<QByteArray> &records, std::optional<quint32> dllUid = {});
// An index DLL: filler, the "MifHeader" marker, 38 bytes, then (offset, length) per icon, each
// written as icon and mask pair.
QByteArray MakeIndexDll(const QList<QPair<qint32, qint32>> &records);
