// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/duplicatefiles.h"

#include "sis/info.h"

// Combines the setting with the package's identity; when building, the patch UID under any other
// install type still lets identical files stay apart.
bool KeepDuplicatesOnOpen(quint32 packageUid, bool allowDuplicateFiles)
{
    return allowDuplicateFiles && packageUid != kPlatformPatchUid;
}

bool KeepDuplicatesOnBuild(quint32 packageUid, quint8 installType, bool allowDuplicateFiles)
{
    return allowDuplicateFiles && !(packageUid == kPlatformPatchUid && installType == InstallType::SP);
}
