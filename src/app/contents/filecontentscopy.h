// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The temporary copy a file of the package is viewed and edited in: the entry's bytes extracted
// into the temporary folder and opened for reading and writing, and on request put back into the
// entry (hashed, deflated or stored, the data rebuilt). The copy is deleted with this object.
// Extraction raises the package model's errors, or "Cannot open file ..." for the copy.

#include <QFile>
#include <QString>

class TSISFileDescription;
class TSISPackageContents;

class TFileContentsCopy
{
public:
    TFileContentsCopy(TSISPackageContents &contents, TSISFileDescription &entry, const QString &folder);
    ~TFileContentsCopy();
    TFileContentsCopy(const TFileContentsCopy &) = delete;
    TFileContentsCopy &operator=(const TFileContentsCopy &) = delete;

    QFile &Stream() { return m_file; }
    // True when the bytes differ from what the entry held and the package took them.
    bool PutBack();

private:
    TSISPackageContents &m_contents;
    TSISFileDescription &m_entry;
    QFile m_file;
};
