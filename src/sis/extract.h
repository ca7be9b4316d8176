#pragma once

// Names of extracted files and the search of an entry by file index. Extraction itself is done
// by TSISPackageContents (contents.h).

#include <QString>

class TSISFileDescription;
class TSISInstallBlock;
class TSISController;

// The device-side name an entry is extracted under: its target (with a language suffix inside a
// language block), or a made-up name for entries without target; empty for null entries.
QString ExtractionName(TSISFileDescription &entry);

// ExtractionName, sanitised and made a relative host path that stays inside its folder.
QString ExtractionHostName(TSISFileDescription &entry);

// First entry with file index k that has data, in the block and its If and ElseIf blocks.
TSISFileDescription *FindFileEntry(TSISInstallBlock &block, quint32 fileIndex);
// The same over a controller, falling back to its logo.
TSISFileDescription *FindEntryByIndex(TSISController &controller, quint32 fileIndex);

// "Error occured during creation of folder ..." with the folder on a line of its own.
QString FolderCreationMessage(const QString &folder);
