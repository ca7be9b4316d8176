// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The E32 header page's model: the header of an executable as label/value rows, and the three
// edits (UID3, secure ID with the rename of the executable's private folder, capabilities), each
// written into the file with both checksums repaired. Loading raises "Invalid E32 Image header",
// and refuses an image made before Symbian OS 9, whose header this is not.

#include "e32/e32image.h"

#include <QList>
#include <QString>
#include <memory>

class TFileContents;
class TSISController;

struct TE32Row
{
    QString label;
    QString value;
    QString hint; // the bare value, for the rows that show a name instead
};

class TE32Contents
{
public:
    explicit TE32Contents(TFileContents &file);

    const E32ImageInfo &Image() const { return *m_image; }
    quint32 UID3() const { return m_image->UID3(); }
    quint32 SecureID() const { return m_image->SecurityInfo().SecureID(); }
    quint32 Capabilities() const { return m_image->SecurityInfo().Capabilities(); }

    // The twenty-one rows of the header, in order.
    QList<TE32Row> Rows() const;

    // Each returns true when the value changed (and the file was updated).
    bool SetUID3(quint32 value);
    // Sets the secure ID; with renamePrivate, also the private folder in the targets of the
    // controller's file entries. `renamed` receives how many targets changed.
    bool SetSecureID(quint32 value, bool renamePrivate, int *renamed = nullptr);
    // The close step: stores the capability word when the boxes changed it.
    bool SetCapabilities(quint32 word);

private:
    void update();

    TFileContents &m_file;
    std::unique_ptr<E32ImageInfo> m_image;
};

// Replaces the old SID by the new one in every target of the controller's install blocks (and
// their If and ElseIf blocks) that lies in the private folder of the old SID ("?:\private\<SID>\...").
// Returns the number of targets changed.
int RenamePrivateFolder(TSISController &controller, quint32 oldSid, quint32 newSid);
