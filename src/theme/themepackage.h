// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The S60 theme package: a new, empty package filled with a skin's identity, the platform and
// skin-support dependencies, and the skin with its multi-image and multi-bitmap files installed
// for S60 3rd Edition (the import folder) and for later platforms (the skins folder). A version 3
// multi-image file goes in converted to version 2 with the index from its DLL. The image files
// are installed under the names the skin gives them, whatever the chosen files are called; a skin
// that names none goes in naming the chosen files' names.

#include <QString>

class TSISFile;

// Raises QuillboxError: "Skin file not found", "Multi-image file not found", "MifIndex DLL
// specified but not found" (dllPath given) and "Multi-bitmap file not found", checked in this order
// before anything changes; then the skin's and the MIF's load messages, "Error reading skin file"
// and the file read errors. The package needs its two work streams; its data is rebuilt at the end.
void BuildThemePackage(const QString &sknPath, const QString &mifPath, TSISFile &package,
    const QString &mbmPath, const QString &dllPath);
