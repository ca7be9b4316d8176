// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the program does with a package once it has opened: the listing of every component and
// file row, the PKG scripts, extraction of everything into a scratch folder and a save into memory.

class TSISController;
class TSISFile;

void FuzzListController(TSISController &top);
void FuzzFollowPackage(TSISFile &package);
