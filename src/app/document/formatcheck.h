// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Which of the two SIS formats a package file holds, told by its first bytes wherever a package
// is opened, and the refusal of files of neither format, naming what they start with instead.
// The containers (".n-gage", ".dm") carry their package further in, and an encrypted package
// has a message of its own: both are left to the Symbian 9 reader.

#include "legacy/packageformat.h"

#include <QString>

class QIODevice;

// Symbian9 or Legacy; raises NotSisPackageMessage for a file of neither format. Reads the first
// bytes of the open file and seeks back to where it was.
TPackageFormat CheckedPackageFormat(QIODevice &file, const QString &path);
// The same for a file by its path; raises the system's reason when it cannot be opened.
TPackageFormat CheckedPackageFormat(const QString &path);

// True when the file can be read and holds a package of the older format; never raises.
bool IsLegacyPackageFile(const QString &path);

// What is said where a package of the older format cannot be taken: "The package is of the older
// SIS format (EPOC to Symbian OS 8.1), which Quillbox only views and extracts".
QString LegacyReadOnlyMessage();
