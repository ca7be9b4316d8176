// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The temporary copy a file of a package of the older format is viewed in: its bytes, checked,
// written into the temporary folder under a fresh name and deleted with this object, and the page
// of the file contents window that shows them. Raises the reader's message for damaged data, or
// "Cannot open file ..." for the copy; nothing is left behind then.

#include "app/contents/filecontents.h"

#include <QTemporaryFile>

class TLegacyDocument;
struct TLegacyListedFile;

class TLegacyFileCopy
{
public:
    TLegacyFileCopy(const TLegacyDocument &document, const TLegacyListedFile &file, const QString &folder);

    QIODevice &Stream() { return m_file; }
    // By the target as for a Symbian 9 file; executables whose header is not the Symbian 9 one
    // (the EKA1 images of these packages) show their bytes, since the header page would read them
    // wrong.
    TContentPage Page() const { return m_page; }

private:
    QTemporaryFile m_file;
    TContentPage m_page = TContentPage::Hex;
};
