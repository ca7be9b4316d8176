// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Paths in PKG scripts. Sources are host paths written for Windows: "\" separates folders, they
// are relative to the script's folder, and their case often differs from the files on disk.
// Targets are device paths and keep "\".

#include <QString>

// The host path of a PKG source: "\" becomes "/", a relative source is taken from baseFolder (a
// host folder ending with "/"). When that path does not exist, each component is looked up
// without regard to case, one folder at a time; the first match in name order wins. When no
// match is found, the path as converted is returned (it does not exist).
QString ResolveSourcePath(const QString &baseFolder, const QString &source);

// True for an existing file (not a folder) at the resolved path of a source.
bool SourceFileExists(const QString &hostPath);

// A drive prefix ("c:", "!:") or a network-share prefix ("\\").
bool HasDrivePrefix(const QString &path);

// 1-based position of the first character that a device target may not contain ("/", "*", "?",
// ":", "\"", "<", ">", "|", tested in that order), 0 when acceptable. The colon of a drive
// prefix is allowed, and for operation 8 (remove on uninstall) the asterisk of a wildcard.
int FirstInvalidTargetChar(const QString &target, quint8 operation);

// The last component of a source as written ("a\b\c.sis" gives "c.sis").
QString SourceFileName(const QString &source);
