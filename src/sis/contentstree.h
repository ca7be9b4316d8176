// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Walks over the controller tree used by the data and container code: the file entries of a
// controller (install block, If and ElseIf blocks, logo), its embedded controllers and the
// language condition of an entry's block. Embedded controllers are entered only where a walk
// says so.

#include <QList>

class TSISController;
class TSISInstallBlock;
class TSISFileDescription;

namespace tree {

// Entries of a block in the order of the format: its file list, then each If's block followed by
// that If's ElseIf blocks. Embedded controllers are not entered.
QList<TSISFileDescription *> BlockEntries(TSISInstallBlock &block);
// The blocks of the Ifs and ElseIfs directly below the block, in order.
QList<TSISInstallBlock *> ConditionalBlocks(TSISInstallBlock &block);
// Controllers embedded directly in the block (not in its branches).
QList<TSISController *> EmbeddedControllers(TSISInstallBlock &block);
// Logo entry first, then the install block tree's entries.
QList<TSISFileDescription *> ControllerEntries(TSISController &controller);
TSISFileDescription *LogoEntry(TSISController &controller);
bool IsLogoEntry(const TSISFileDescription &entry);
// Every controller of the subtree, the given one first, in data index order.
QList<TSISController *> SubtreeControllers(TSISController &controller);
// The language L of the If or ElseIf whose block lists the entry when its condition is
// "language = L", or -1.
int BlockLanguage(const TSISFileDescription &entry);

} // namespace tree
