// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A package named on the command line: a file, or "-" for standard input. A package is read at
// its offsets, which a pipe cannot give, so standard input is copied into a temporary file first
// (in the system's temporary folder, gone with this object), at most kMaxStandardInputBytes of it:
// an endless input would otherwise fill the disk. Its container is found by its bytes, as a file's
// is by its name: a Symbian 9 package, an N-Gage file, or a store download file; a package of the
// older format is told by its first bytes, wherever it comes from.

#include "app/document/packageopen.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TSISFile;

// Far above the largest real package (the corpus' largest is 80 MB).
inline constexpr qint64 kMaxStandardInputBytes = qint64(4) << 30;

bool IsStandardInput(const QString &argument);
// "standard input" for "-", else the argument itself: what messages name.
QString ShownArgument(const QString &argument);

class TPackageArgument
{
public:
    // A package of either format. Raises QuillboxError with the reader's message, or why standard
    // input could not be copied.
    TAnyPackage Open(const QString &argument);

private:
    std::unique_ptr<TSISFile> openCopy();

    QFile m_file;
    std::unique_ptr<QTemporaryDir> m_copyFolder;
};
