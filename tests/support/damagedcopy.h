// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A real package with one byte changed in the middle of the stored bytes of its first compressed
// file of some size (with a target), as a disk or a download damages one: the package still
// opens, and only that file's data is wrong. Header-only: the tests that use it link the package
// model, the support library does not.

#include "sis/contents.h"
#include "sis/extract.h"
#include "sis/sisfile.h"

#include <QFile>

struct TDamagedCopy
{
    QByteArray bytes; // empty when the package has no such file
    QString target; // of the damaged file
};

inline TDamagedCopy WithDamagedFileData(const QString &path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    TSISFile package;
    package.LoadFromStream(source, 0);
    TSISController &top = package.Contents().Controller();
    TSISDataUnit *unit = package.Contents().UnitOf(top);
    for (int k = 0; unit && k < unit->Count(); ++k) {
        const TSISFileData &data = unit->FileData(k);
        TSISFileDescription *entry = FindEntryByIndex(top, quint32(k));
        if (data.Algorithm() != 1 || data.StoredLength() < 64 || !entry || entry->Target.Text.isEmpty())
            continue;
        source.seek(0);
        QByteArray bytes = source.readAll();
        const qint64 middle = data.DataPosition() + qint64(data.StoredLength() / 2);
        bytes[middle] = char(bytes[middle] ^ 0x5A);
        return { bytes, entry->Target.Text };
    }
    return {};
}
