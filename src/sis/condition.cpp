// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/condition.h"

#include "base/stream.h"

// Reads, writes and measures the branches of a conditional install block. An If and its ElseIfs
// store their parts in a fixed order, which reading, writing and ContentLength share, and they
// find their parents through the collection that holds them.
TSISElseIf::TSISElseIf(TSISCollection *owner)
    : TSISCollectionItem(FieldType::ElseIf, owner)
    , InstallBlock(this)
{
}

// Null for a branch outside a collection, or in one whose owner is not an If.
TSISIf *TSISElseIf::If() const
{
    return Collection() ? dynamic_cast<TSISIf *>(Collection()->Owner()) : nullptr;
}

// Must add up exactly the parts WriteContent writes.
quint64 TSISElseIf::ContentLength() const
{
    return Expression.TotalSize() + InstallBlock.TotalSize();
}

void TSISElseIf::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    // A part whose type word does not match is not read and keeps the value it had.
    if (ReadMandatoryType(stream, FieldType::Expression))
        Expression.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::InstallBlock))
        InstallBlock.ReadFrom(stream, stream.pos());
}

void TSISElseIf::WriteContent(QIODevice &stream)
{
    Expression.WriteTo(stream);
    InstallBlock.WriteTo(stream);
}

TSISIf::TSISIf(TSISCollection *owner)
    : TSISCollectionItem(FieldType::If, owner)
    , InstallBlock(this)
    , ElseIfs(this)
{
}

// Null while the If is in no collection, or when the owner is not an install block.
TSISInstallBlock *TSISIf::ParentBlock() const
{
    return Collection() ? dynamic_cast<TSISInstallBlock *>(Collection()->Owner()) : nullptr;
}

quint64 TSISIf::ContentLength() const
{
    return Expression.TotalSize() + InstallBlock.TotalSize() + ElseIfs.TotalSize();
}

void TSISIf::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::Expression))
        Expression.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::InstallBlock))
        InstallBlock.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::Array))
        ElseIfs.ReadFrom(stream);
}

void TSISIf::WriteContent(QIODevice &stream)
{
    Expression.WriteTo(stream);
    InstallBlock.WriteTo(stream);
    ElseIfs.WriteTo(stream);
}
