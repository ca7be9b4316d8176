// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The packages of the older SIS format in the shared corpus: every file of other/ whose bytes
// say so, sorted. Header-only.

#include "legacy/legacypackage.h"
#include "support/testpaths.h"

#include <QDirIterator>
#include <QFile>
#include <QStringList>

inline QStringList LegacyCorpusFiles()
{
    QStringList files;
    QDirIterator it(CorpusPath(QStringLiteral("other")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && IsLegacySis(file.read(12)))
            files << file.fileName();
    }
    files.sort();
    return files;
}
