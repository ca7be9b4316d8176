// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The 16-byte header of a package file, the search for a package inside another file and the
// test for the encrypted form, which is refused.

#include <QIODevice>

constexpr quint32 kSISUid1 = 0x10201A7A;
constexpr qint64 kSISHeaderSize = 16;

// Offset of the first header at or after from whose UID checksum is right, or -1.
qint64 FindPackageHeader(QIODevice &stream, qint64 from);

// True when the stream starts with 01 11 20; raises "Stream read error" when it is shorter.
bool IsEncryptedPackage(QIODevice &stream);
