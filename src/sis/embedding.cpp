// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/editing.h"
#include "sis/sisfile.h"

#include <QBuffer>

namespace {

QString wrongPackageMessage()
{
    return QStringLiteral("Wrong SIS package");
}

QString invalidComponentMessage()
{
    return QStringLiteral("Invalid component");
}

// The loaded package's top-level controller, copied through its own bytes: the writer mirrors
// the reader, so signed parts stay exactly as they were.
std::unique_ptr<TSISController> copyController(TSISController &controller)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    controller.WriteTo(buffer);
    auto copy = std::make_unique<TSISController>();
    copy->ReadFrom(buffer, 4);
    return copy;
}

// Controllers directly in the block tree of owner (other than skip) whose DataIndex is at least
// from are moved by delta.
void shiftSiblings(TSISController &owner, TSISController *skip, quint32 from, qint64 delta)
{
    for (TSISController *sibling : owner.EmbeddedControllers()) {
        if (sibling != skip && sibling->DataIndex >= from)
            sibling->DataIndex = quint32(qint64(sibling->DataIndex) + delta);
    }
}

// E's units and those of its own embedded packages, one per controller. A stub brings none, and
// a unit is made for each controller that has none, so that no two controllers share a data
// index; units no controller refers to are left behind.
std::vector<std::unique_ptr<TSISDataUnit>> takeUnits(TSISData &data, int count, QIODevice &stream)
{
    std::vector<std::unique_ptr<TSISDataUnit>> units;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TSISDataUnit> unit = data.TakeUnit(0);
        if (!unit)
            unit = std::make_unique<TSISDataUnit>();
        for (int f = 0; f < unit->Count(); ++f) {
            TSISFileData &file = unit->FileData(f);
            file.SetStored(
                file.Algorithm(), file.StoredLength(), file.UncompressedSize(), file.DataPosition(), &stream);
        }
        units.push_back(std::move(unit));
    }
    return units;
}

// The If that holds nothing but the controller and goes with it.
TSISIf *ifHoldingOnly(TSISController &controller)
{
    auto *block = dynamic_cast<TSISInstallBlock *>(controller.Collection()->Owner());
    if (!block || block->Files.Count() != 0 || block->Controllers.Count() != 1 || block->Ifs.Count() != 0)
        return nullptr;
    auto *branch = dynamic_cast<TSISIf *>(block->Branch());
    if (!branch || branch->ElseIfs.Count() != 0 || branch->Expression.Operator == ExprOperator::Option)
        return nullptr;
    return branch;
}

void removeItem(TSISCollectionItem &item)
{
    TSISCollection *collection = item.Collection();
    collection->Delete(collection->IndexOf(&item));
}

} // namespace

TSISController &EmbedPackage(
    TSISPackageContents &contents, TSISInstallBlock &block, int position, QIODevice &stream)
{
    TSISController *owner = block.OwningController();
    if (!owner)
        throwError(wrongPackageMessage());
    // The moved data is copied out of the stream at once; without work streams it would keep
    // pointing at a stream the caller is about to close.
    RequireWorkStreams(contents);
    TSISFile loaded;
    loaded.LoadFromStream(stream, 0);
    std::unique_ptr<TSISController> copy = copyController(loaded.Contents().Controller());
    const int count = int(tree::SubtreeControllers(*copy).size());
    std::vector<std::unique_ptr<TSISDataUnit>> units = takeUnits(loaded.Contents().Data(), count, stream);

    const int at = std::clamp(position, 0, block.Controllers.Count());
    TSISController &embedded = block.Controllers.Insert(at, std::move(copy));
    const qsizetype walkIndex = tree::SubtreeControllers(*owner).indexOf(&embedded);
    if (walkIndex < 1) {
        block.Controllers.Delete(block.Controllers.IndexOf(&embedded));
        throwError(wrongPackageMessage());
    }
    embedded.DataIndex = quint32(walkIndex);
    shiftSiblings(*owner, &embedded, embedded.DataIndex, count);
    for (TSISController *child = owner, *up = owner->ParentController(); up;
         child = up, up = up->ParentController())
        shiftSiblings(*up, child, child->DataIndex, count);
    contents.InstallNameHook();

    const quint32 first = embedded.AbsoluteDataIndex();
    for (int i = 0; i < count; ++i)
        contents.Data().InsertUnit(int(first) + i, std::move(units[size_t(i)]));
    try {
        contents.RebuildData();
    } catch (...) {
        // Nothing may keep referring to the caller's stream once it is closed.
        RemoveEmbeddedPackage(contents, first);
        throw;
    }
    return embedded;
}

void RemoveEmbeddedPackage(TSISPackageContents &contents, quint32 dataIndex)
{
    TSISController *removed = dataIndex == 0 ? nullptr : contents.Controller().FindByDataIndex(dataIndex);
    if (!removed || !removed->ParentController())
        throwError(invalidComponentMessage());
    const quint32 nested = quint32(tree::SubtreeControllers(*removed).size()) - 1;
    for (qint64 unit = qint64(dataIndex) + nested; unit >= qint64(dataIndex); --unit)
        contents.Data().DeleteUnit(int(unit));
    TSISIf *emptied = ifHoldingOnly(*removed);

    for (TSISController *child = removed, *up = removed->ParentController(); up;
         child = up, up = up->ParentController()) {
        up->InvalidateSignatures(false);
        shiftSiblings(*up, child, child->DataIndex + 1, -qint64(nested + 1));
    }
    removeItem(*removed);
    if (emptied)
        removeItem(*emptied);
}
