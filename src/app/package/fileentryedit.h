// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The rules of the file entry dialog: the target proposed for a source file, and taking the
// dialog's values into an entry with their checks. Widget-free so that they are tested directly.

#include "sis/packagecodes.h" // FileOption

#include <QString>

class TSISFileDescription;
class TSISInstallBlock;
class TSISPackageContents;

// A device target for a host file: executables go to "!:\sys\bin\", files under a "private"
// folder keep that path, resources and packages their usual folders, the rest "!:\system\".
// Empty for an empty source.
QString SuggestTarget(const QString &source);

// What the dialog's controls hold when its values are taken.
struct TFileEntryValues
{
    QString Source; // empty: the contents stay
    quint32 Operation = 1;
    quint32 Options = 0; // already computed from the run boxes or the text item
    QString MimeType;
    QString Target; // empty when the placeholder is shown
};

enum class TEntryResult { Invalid, Changed, Unchanged };

struct TEntryTake
{
    TEntryResult Result = TEntryResult::Unchanged;
    QString Message; // why it is invalid
};

// Checks the values and, when write is set, applies them to the entry (the operation through
// SetOperation). Replacing the contents from the source is left to the caller; a source whose
// SHA-1 differs from the entry's digest only counts as a change. Without write only the missing
// source file is reported.
TEntryTake TakeFileEntryValues(TSISFileDescription &entry, const TFileEntryValues &values, bool write);

// What the dialog's controls hold when it opens on the entry and nothing is touched: a run entry
// keeps only the bits of its five boxes, and its MIME type.
TFileEntryValues EntryValues(const TSISFileDescription &entry);

// The add-file command once the dialog took its values into a loose entry: the entry is added to
// the block with the source's contents (no data for operation 8, none read without a source), its
// options and MIME type, and is moved to the index the position tree gave in positionBlock (when
// given). Raises the model's errors of reading the source; returns the entry added.
TSISFileDescription &AddEditedEntry(TSISPackageContents &contents, TSISInstallBlock &block,
    const TSISFileDescription &edited, const QString &source, TSISInstallBlock *positionBlock = nullptr,
    int positionIndex = 0);

// A source chosen in the dialog replaces the entry's contents; the signatures of the controller
// holding the entry go, whatever component is shown.
void ReplaceEntryContents(TSISPackageContents &contents, TSISFileDescription &entry, const QString &source);
