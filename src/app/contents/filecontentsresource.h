// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The resource page's model: a compiled resource file's UIDs and resources, and the one edit, UID3,
// made on closing. Loading raises "Resource file may be corrupted or not supported".

#include "formats/resourcefile.h"

class TFileContents;

class TResourceContents
{
public:
    explicit TResourceContents(TFileContents &file);

    const TResourceFile &Resources() const { return m_resources; }
    QString ResourceCaption(int index) const; // "Resource %d", 1-based
    // True when the value changed and was written.
    bool SetUID3(quint32 value);

private:
    TFileContents &m_file;
    TResourceFile m_resources;
};
