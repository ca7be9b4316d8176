// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Names of extracted files and the search of an entry by file index. Extraction itself is done
// by TSISPackageContents (contents.h).

#include "base/error.h"
#include "base/safefolder.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TSISFileDescription;
class TSISInstallBlock;
class TSISController;

// The device-side name an entry is extracted under: its target (with a language suffix inside a
// language block), or a made-up name for entries without target; empty for null entries.
QString ExtractionName(const TSISFileDescription &entry);

// ExtractionName, sanitised and made a relative host path that stays inside its folder.
QString ExtractionHostName(const TSISFileDescription &entry);
// How messages about its data name an entry: its target, else the name it is extracted under.
QString EntryLabel(const TSISFileDescription &entry);

// First entry with file index k that has data, in the block and its If and ElseIf blocks.
TSISFileDescription *FindFileEntry(TSISInstallBlock &block, quint32 fileIndex);
// The same over a controller, falling back to its logo.
TSISFileDescription *FindEntryByIndex(TSISController &controller, quint32 fileIndex);
// What FindEntryByIndex finds, for every file index of the controller at once (none: empty).
QHash<quint32, TSISFileDescription *> EntriesByIndex(TSISController *controller);

// Raised at the end of an extraction that went on past failures: every failure, in order, one
// per line of the message.
class TExtractionFailed : public QuillboxError
{
public:
    explicit TExtractionFailed(const QStringList &failures);
    const QStringList &Failures() const { return m_failures; }

private:
    QStringList m_failures;
};
