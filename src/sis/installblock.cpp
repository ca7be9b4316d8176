// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/installblock.h"

#include "sis/condition.h"
#include "sis/controller.h"

TSISFileList::TSISFileList(TSISField *owner)
    : TSISCollectionOf<TSISFileDescription>(FieldType::FileDescription, owner)
{
}

TSISControllerArray::TSISControllerArray(TSISField *owner)
    : TSISCollectionOf<TSISController>(FieldType::Controller, owner)
{
}

TSISController &TSISControllerArray::Controller(int index) const
{
    return Item(index);
}

TSISIfArray::TSISIfArray(TSISField *owner)
    : TSISCollectionOf<TSISIf>(FieldType::If, owner)
{
}

TSISIf &TSISIfArray::If(int index) const
{
    return Item(index);
}

// The arrays are constructed before m_owner is set, so their constructors must not ask this block
// for its owner.
TSISInstallBlock::TSISInstallBlock(TSISField *owner)
    : TSISField(FieldType::InstallBlock)
    , Files(this)
    , Controllers(this)
    , Ifs(this)
    , m_owner(owner)
{
}

TSISInstallBlock::~TSISInstallBlock() = default;

TSISField *TSISInstallBlock::Branch() const
{
    if (dynamic_cast<TSISIf *>(m_owner) || dynamic_cast<TSISElseIf *>(m_owner))
        return m_owner;
    return nullptr;
}

// Climbs one branch level per turn and returns the nearest controller. For an ElseIf block it goes
// from the ElseIf to its If, then to the block holding that If, whose owner is tested next. A
// missing If or parent block ends the walk with null.
TSISController *TSISInstallBlock::OwningController() const
{
    const TSISInstallBlock *block = this;
    while (block) {
        TSISField *owner = block->m_owner;
        if (auto *controller = dynamic_cast<TSISController *>(owner))
            return controller;
        TSISIf *branch = dynamic_cast<TSISIf *>(owner);
        if (auto *elseIf = dynamic_cast<TSISElseIf *>(owner))
            branch = elseIf->If();
        block = branch ? branch->ParentBlock() : nullptr;
    }
    return nullptr;
}

quint64 TSISInstallBlock::ContentLength() const
{
    return Files.TotalSize() + Controllers.TotalSize() + Ifs.TotalSize();
}

void TSISInstallBlock::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    // All three arrays start with the same type word, so only their order tells files, controllers
    // and branches apart.
    if (ReadMandatoryType(stream, FieldType::Array))
        Files.ReadFrom(stream);
    if (ReadMandatoryType(stream, FieldType::Array))
        Controllers.ReadFrom(stream);
    if (ReadMandatoryType(stream, FieldType::Array))
        Ifs.ReadFrom(stream);
}

void TSISInstallBlock::WriteContent(QIODevice &stream)
{
    Files.WriteTo(stream);
    Controllers.WriteTo(stream);
    Ifs.WriteTo(stream);
}
