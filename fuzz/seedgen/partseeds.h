// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Seeds of the targets whose input stands for several files (fuzzparts.h): theme builds from the
// corpus skins with small image files, PKG projects of the corpus with their source files, and
// certificate and key pairs for the key-pair store. Each writes its seeds into the folder.

#include <QString>

void ThemeSeeds(const QString &out, const QString &corpus);
void PkgBuildSeeds(const QString &out, const QString &corpus);
void ProfileSeeds(const QString &out, const QString &corpus);
