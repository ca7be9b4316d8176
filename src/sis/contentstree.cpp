// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/contentstree.h"

#include "sis/condition.h"
#include "sis/controller.h"

namespace tree {

QList<TSISFileDescription *> BlockEntries(TSISInstallBlock &block)
{
    QList<TSISFileDescription *> entries;
    block.ForEachBlock([&](TSISInstallBlock &each) {
        for (int i = 0; i < each.Files.Count(); ++i)
            entries << &each.Files.Item(i);
    });
    return entries;
}

QList<TSISInstallBlock *> ConditionalBlocks(TSISInstallBlock &block)
{
    QList<TSISInstallBlock *> blocks;
    // An If with two ElseIfs followed by a plain If gives four blocks in that order. Ifs nested
    // inside them are not entered.
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        blocks << &branch.InstallBlock;
        for (int j = 0; j < branch.ElseIfs.Count(); ++j)
            blocks << &branch.ElseIfs.Item(j).InstallBlock;
    }
    return blocks;
}

QList<TSISController *> EmbeddedControllers(TSISInstallBlock &block)
{
    QList<TSISController *> controllers;
    for (int i = 0; i < block.Controllers.Count(); ++i)
        controllers << &block.Controllers.Controller(i);
    return controllers;
}

TSISFileDescription *LogoEntry(TSISController &controller)
{
    return controller.Logo ? &controller.Logo->FileDescription() : nullptr;
}

bool IsLogoEntry(const TSISFileDescription &entry)
{
    // An entry without a holder gives false, as the cast of a null pointer is null.
    return dynamic_cast<const TSISLogo *>(entry.Holder()) != nullptr;
}

QList<TSISFileDescription *> ControllerEntries(TSISController &controller)
{
    QList<TSISFileDescription *> entries;
    if (TSISFileDescription *logo = LogoEntry(controller))
        entries << logo;
    entries << BlockEntries(controller.InstallBlock);
    return entries;
}

QList<TSISController *> SubtreeControllers(TSISController &controller)
{
    // Depth first: a controller with A and B embedded, and A1 inside A, gives itself, A, A1, B.
    QList<TSISController *> controllers { &controller };
    for (TSISController *embedded : controller.EmbeddedControllers())
        controllers << SubtreeControllers(*embedded);
    return controllers;
}

int BlockLanguage(const TSISFileDescription &entry)
{
    // Only the branch that directly owns the block counts, not one further out. Without a block or
    // branch both casts give null and the result is -1.
    TSISInstallBlock *block = OwningBlock(entry);
    TSISField *branch = block ? block->Branch() : nullptr;
    if (auto *ifBranch = dynamic_cast<TSISIf *>(branch))
        return ifBranch->Expression.LanguageCondition();
    if (auto *elseIf = dynamic_cast<TSISElseIf *>(branch))
        return elseIf->Expression.LanguageCondition();
    return -1;
}

} // namespace tree
