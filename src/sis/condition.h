// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Conditional branches: If (type 26) with its expression, block and ElseIf list, and ElseIf
// (type 27) with its expression and block. An ELSE branch is an ElseIf whose expression is NOT 0.
// Reading never raises.

#include "sis/expression.h"
#include "sis/installblock.h"

class TSISElseIf : public TSISCollectionItem
{
public:
    explicit TSISElseIf(TSISCollection *owner = nullptr);

    TSISExpression Expression;
    TSISInstallBlock InstallBlock;

    // The If this branch belongs to.
    TSISIf *If() const;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

class TSISElseIfArray : public TSISCollectionOf<TSISElseIf>
{
public:
    explicit TSISElseIfArray(TSISField *owner)
        : TSISCollectionOf<TSISElseIf>(FieldType::ElseIf, owner)
    {
    }
};

class TSISIf : public TSISCollectionItem
{
public:
    explicit TSISIf(TSISCollection *owner = nullptr);

    TSISExpression Expression;
    TSISInstallBlock InstallBlock;
    TSISElseIfArray ElseIfs;

    // The block whose If list holds this If.
    TSISInstallBlock *ParentBlock() const;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

template <class Block, class F> void TSISInstallBlock::visitBlocks(Block &block, F &visit)
{
    visit(block);
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        visitBlocks<Block>(branch.InstallBlock, visit);
        for (int j = 0; j < branch.ElseIfs.Count(); ++j)
            visitBlocks<Block>(branch.ElseIfs.Item(j).InstallBlock, visit);
    }
}
