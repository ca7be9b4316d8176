// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The console's commands on a package of the older format: its field tree as the console's
// "Package structure" page shows trees, and the "hash" command, which has no digest to show since
// the format keeps none.

#include "app/inspect/console.h"
#include "app/inspect/structure.h"

struct TLegacyPackage;

// The reader's field tree (the blocks with their offsets and sizes), one root.
QList<TStructureNode> LegacyStructureNodes(const TLegacyPackage &package);

// hash, hash(selected), hash(selected, path) as HashCommand answers them, saying for a selected
// file that the format keeps no digest; nothing is written.
TConsoleOutput LegacyHashCommand(const TConsoleCommand &command, bool fileSelected);
