// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The "Change drive letter to" command of the file list: the drive of a target ("c" of
// "c:\sys\bin\app.exe") and putting another one in its place, for the entries chosen.

#include <QChar>
#include <QList>

class TSISFileDescription;

// The drive a target names, lower-cased; a null character when the target names none (no ":"
// after its first character).
QChar TargetDrive(const TSISFileDescription &entry);
// The drives the drive letter dialog lists: "!", "$" and the letters.
bool IsChoosableDrive(QChar drive);

// Every entry whose target names a drive other than the chosen one gets the chosen drive. The
// controllers holding a changed entry lose their signatures, which covered the old target. True
// when a target changed.
bool ChangeDriveLetter(const QList<TSISFileDescription *> &entries, QChar drive);
