// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"

namespace {

// Stubs describe what a ROM holds: no install-time details, no signatures.
void resetForStub(TSISController &controller)
{
    controller.Info.InstallType = InstallType::SA;
    controller.Info.InstallFlags = 0;
    controller.Info.CreationDate = { 2004, 0, 1 };
    controller.Info.CreationTime = { 0, 0, 0 };
    controller.Prerequisites.TargetDevices.Clear();
    controller.Prerequisites.Dependencies.Clear();
    controller.Signatures.Clear();
}

void stubEntries(TSISPackageContents &contents, TSISController &controller)
{
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock)) {
        if (entry->Operation == FileOperation::Null || entry->Operation == FileOperation::Text) {
            contents.DeleteFileEntry(*entry);
            continue;
        }
        // The entry stays as a bare description; MakeStub clears the data units it pointed into.
        entry->Capabilities = 0;
        entry->Digest.clear();
        entry->Length = 0;
        entry->UncompressedLength = 0;
        entry->FileIndex = 0;
        QString target = entry->Target.Text;
        // Any drive character is replaced: "c:\sys\a.exe" becomes "z:\sys\a.exe". A target without
        // ":\" after its first character stays as it is.
        if (target.mid(1, 2) == QStringLiteral(":\\")) {
            target[0] = u'z';
            entry->Target.Set(target);
        }
    }
}

void removeItem(TSISCollectionItem &item)
{
    // The item must sit in a collection, and is not to be used after this.
    TSISCollection *collection = item.Collection();
    collection->Delete(collection->IndexOf(&item));
}

// A block that holds nothing but the entry.
bool onlyHolds(const TSISInstallBlock &block)
{
    // The count of 1 is the entry about to be removed.
    return block.Files.Count() <= 1 && block.Controllers.Count() == 0 && block.Ifs.Count() == 0;
}

} // namespace

bool TSISPackageContents::DeleteFileEntry(TSISFileDescription &entry)
{
    // Released while the entry is still in the tree, because its controller and any sharing
    // entries are found through it.
    if (entry.Operation != FileOperation::Null)
        ReleaseFileData(entry);
    m_controller->InvalidateSignatures(false);
    try {
        // A logo hangs directly on its controller and not in an install block, so it is reset
        // there.
        if (tree::IsLogoEntry(entry)) {
            if (TSISController *controller = OwningController(entry))
                controller->Logo.reset();
            return true;
        }
        TSISInstallBlock *block = OwningBlock(entry);
        if (!block || !entry.Collection())
            return false;
        TSISField *branch = block->Branch();
        // A branch left empty goes as a whole, and the entry with it.
        if (auto *elseIf = dynamic_cast<TSISElseIf *>(branch); elseIf && onlyHolds(*block)) {
            removeItem(*elseIf);
        } else if (auto *ifBranch = dynamic_cast<TSISIf *>(branch); ifBranch && onlyHolds(*block)
                   && ifBranch->ElseIfs.Count() == 0
                   && ifBranch->Expression.Operator != ExprOperator::Option) {
            removeItem(*ifBranch);
        } else {
            removeItem(entry);
        }
    } catch (...) {
        return false;
    }
    return true;
}

void TSISPackageContents::MakeStub()
{
    // The controllers are listed before any of them is changed.
    const QList<TSISController *> controllers = tree::SubtreeControllers(*m_controller);
    for (TSISController *controller : controllers) {
        resetForStub(*controller);
        stubEntries(*this, *controller);
    }
    // From here on UnitOf gives null for every controller, so SetFileContents returns false on a
    // stub.
    m_data.ClearUnits();
    StubFlag = true;
    ControllerOnly = true;
}
