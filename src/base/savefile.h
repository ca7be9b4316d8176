#pragma once

// Finishing a QSaveFile. QSaveFile::commit() (Qt 6.4) renames the new file into place even when
// flushing its write buffer wrote only part of it, as on a full disk, so the target would be
// replaced by a truncated file. The buffer is flushed first; a short flush discards the new file
// and leaves the target as it was.

#include <QSaveFile>

// False when the file could not be written completely or not be put in place.
bool CommitSaveFile(QSaveFile &file);
