// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Whether identical files of a package keep data of their own (KeepDuplicates) or share one copy.
// The "AllowDuplicateFiles" setting keeps them apart, except in the platform patch, whose
// identical files are always shared. An opened package is known by its UID alone; a package built
// from a script only when it is also installed as a patch.

#include <QtGlobal>

constexpr quint32 kPlatformPatchUid = 0xA00000EB;

bool KeepDuplicatesOnOpen(quint32 packageUid, bool allowDuplicateFiles);
bool KeepDuplicatesOnBuild(quint32 packageUid, quint8 installType, bool allowDuplicateFiles);
