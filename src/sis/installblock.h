// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// InstallBlock (type 28): the file entries, the embedded packages and the conditional branches of
// a controller, an If or an ElseIf. Each of the three arrays knows its block, the block knows its
// owner. Reading never raises.

#include "sis/field.h"
#include "sis/filedescription.h"

class TSISController;
class TSISIf;
class TSISElseIf;

class TSISFileList : public TSISCollectionOf<TSISFileDescription>
{
public:
    explicit TSISFileList(TSISField *owner);
};

class TSISControllerArray : public TSISCollectionOf<TSISController>
{
public:
    explicit TSISControllerArray(TSISField *owner);
    TSISController &Controller(int index) const;
};

class TSISIfArray : public TSISCollectionOf<TSISIf>
{
public:
    explicit TSISIfArray(TSISField *owner);
    TSISIf &If(int index) const;
};

class TSISInstallBlock : public TSISField
{
public:
    // owner: the controller, If or ElseIf holding the block.
    explicit TSISInstallBlock(TSISField *owner);
    ~TSISInstallBlock() override;

    TSISFileList Files;
    TSISControllerArray Controllers;
    TSISIfArray Ifs;

    TSISField *Owner() const { return m_owner; }
    // The controller whose tree holds this block (through If and ElseIf branches).
    TSISController *OwningController() const;
    // The If or ElseIf holding the block, when it is a branch; none for a controller's block.
    TSISField *Branch() const;

    quint64 ContentLength() const override;

    // Visits this block and every If and ElseIf block below it, in order (each If's block, then
    // its ElseIf blocks), without entering embedded controllers. The const form visits const
    // blocks.
    template <class F> void ForEachBlock(F &&visit) { visitBlocks(*this, visit); }
    template <class F> void ForEachBlock(F &&visit) const { visitBlocks(*this, visit); }

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    // Block is TSISInstallBlock or const TSISInstallBlock.
    template <class Block, class F> static void visitBlocks(Block &block, F &visit);

    TSISField *m_owner;
};
