// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "base/regularfile.h"
#include "e32/e32image.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/datastreams.h"
#include "sis/filestore.h"

#include <QFile>

namespace {

bool bothHaveData(const TSISFileDescription &a, const TSISFileDescription &b)
{
    // An entry with the Null operation has no file data, so an index or digest equal to another
    // entry's says nothing about it.
    return a.Operation != FileOperation::Null && b.Operation != FileOperation::Null;
}

bool sameHash(const TSISFileDescription &a, const TSISFileDescription &b)
{
    return a.HashAlgorithm == b.HashAlgorithm && a.Digest.size() == b.Digest.size() && a.Digest == b.Digest;
}

quint32 capabilityWord(QIODevice &stream)
{
    // A stream that cannot seek gives 0. The read leaves the position behind the header, so the
    // caller has to seek before it reads the stream again.
    if (!stream.seek(0))
        return 0;
    return CapabilityWordOf(stream.read(kE32HeaderSize), stream.size());
}

} // namespace

TSISDataUnit *TSISPackageContents::UnitOf(TSISController &controller)
{
    // The index is tested while still unsigned; only one that names an existing unit is converted
    // to int.
    const quint32 index = controller.AbsoluteDataIndex();
    return m_data.HasUnit(index) ? &m_data.Unit(int(index)) : nullptr;
}

TSISFileDescription *TSISPackageContents::FindSharingEntry(TSISFileDescription &entry)
{
    TSISController *controller = OwningController(entry);
    if (!controller)
        return nullptr;
    for (TSISFileDescription *other : tree::ControllerEntries(*controller)) {
        if (other != &entry && other->FileIndex == entry.FileIndex && bothHaveData(entry, *other))
            return other;
    }
    return nullptr;
}

TSISFileDescription *TSISPackageContents::FindIdenticalEntry(TSISFileDescription &entry)
{
    TSISController *controller = OwningController(entry);
    if (!controller)
        return nullptr;
    // Only the install block is searched here, whereas FindSharingEntry goes through all that
    // ControllerEntries yields.
    for (TSISFileDescription *other : tree::BlockEntries(controller->InstallBlock)) {
        if (other != &entry && bothHaveData(entry, *other) && sameHash(entry, *other))
            return other;
    }
    return nullptr;
}

void TSISPackageContents::ReleaseFileData(TSISFileDescription &entry)
{
    TSISController *controller = OwningController(entry);
    TSISDataUnit *unit = controller ? UnitOf(*controller) : nullptr;
    const quint32 index = entry.FileIndex;
    // Data that another entry still uses stays, as does everything when the index lies past the
    // unit.
    if (!unit || unit->Count() == 0 || index >= quint32(unit->Count()) || FindSharingEntry(entry))
        return;
    // Deleting closes the gap, so higher indexes move down by one: with index 2 deleted, entries
    // at 3 and 4 become 2 and 3. The released entry keeps its old 2, which may now name another
    // file's data, so the caller must give it a new index or drop it.
    unit->Delete(int(index));
    for (TSISFileDescription *other : tree::ControllerEntries(*controller)) {
        if (other->FileIndex > index)
            --other->FileIndex;
    }
}

bool TSISPackageContents::SetFileContents(TSISFileDescription &entry, QIODevice *stream)
{
    TSISController *controller = OwningController(entry);
    if (!stream || !m_source || !m_workA || !m_workB || entry.Operation == FileOperation::Null || !controller)
        return false;
    TSISDataUnit *unit = UnitOf(*controller);
    if (!unit)
        return false;
    const QByteArray digest = Sha1OfStream(*stream);
    // Equal digests mean the bytes are already there: nothing changes, the signatures stay, and
    // false is returned.
    if (entry.Digest == digest)
        return false;
    entry.Digest = digest;
    entry.DigestLength = 20;
    entry.HashAlgorithm = kHashSha1;

    // An entry whose data is shared, or that points past its unit, gets file data of its own.
    if (FindSharingEntry(entry) || entry.FileIndex >= quint32(unit->Count()))
        entry.FileIndex = quint32(unit->Add());
    entry.Capabilities = capabilityWord(*stream);
    entry.CapabilitiesLength = 4;

    TSISFileDescription *identical = KeepDuplicates ? nullptr : FindIdenticalEntry(entry);
    if (identical) {
        ReleaseFileData(entry);
        // Read only after the release, which may have moved it: if this entry held 2 and the
        // identical one 3, the identical one is now at 2.
        entry.FileIndex = identical->FileIndex;
        entry.Length = identical->Length;
        entry.UncompressedLength = identical->UncompressedLength;
        entry.Capabilities = identical->Capabilities;
    } else {
        const qint64 raw = stream->size();
        // The deflated bytes go behind everything in the source stream, so the offsets of existing
        // file data stay valid.
        const qint64 appendAt = m_source->size();
        if (!m_source->seek(appendAt) || !stream->seek(0))
            throwError(kWriteErrorMessage);
        const qint64 compressed = AppendDeflated(*stream, *m_source);
        TSISFileData &data = unit->FileData(int(entry.FileIndex));
        // When storing wins, the file data refers to the caller's stream from offset 0, and the
        // deflated bytes just appended belong to no file data.
        if (KeepStored(raw, compressed))
            data.SetStored(0, quint64(raw), quint64(raw), 0, stream);
        else
            data.SetStored(1, quint64(compressed), quint64(raw), appendAt, nullptr);
        entry.Length = data.StoredLength();
        entry.UncompressedLength = quint64(raw);
    }
    controller->InvalidateSignatures(false);
    // The rebuild must come before the return: stored data still refers to the caller's stream,
    // which may be closed right afterwards, as the local file in SetFileContentsFromFile is.
    RebuildData();
    return true;
}

bool TSISPackageContents::SetFileContentsFromFile(TSISFileDescription &entry, const QString &fileName)
{
    QFile file;
    OpenForReading(file, fileName);
    return SetFileContents(entry, &file);
}

quint32 TSISPackageContents::AddFileData(TSISController &controller)
{
    TSISDataUnit *unit = UnitOf(controller);
    // The 0 for a missing unit is also a valid index, so the result alone does not show whether
    // data was added.
    return unit ? quint32(unit->Add()) : 0;
}

// An entry that gains data gets a FileData of its own; one that loses it gives its FileData up.
void TSISPackageContents::OnOperationChanged(TSISFileDescription &entry, quint32 newOperation)
{
    // Must run while the entry still has its old operation. Besides this comparison,
    // ReleaseFileData depends on it: FindSharingEntry finds no sharer for an entry that is already
    // Null, and data still in use would be deleted.
    const bool wasNull = entry.Operation == FileOperation::Null;
    const bool becomesNull = newOperation == FileOperation::Null;
    TSISController *controller = OwningController(entry);
    // A change between two operations that both carry data leaves the file data alone.
    if (wasNull == becomesNull || !controller)
        return;
    if (wasNull) {
        entry.FileIndex = AddFileData(*controller);
        controller->InvalidateSignatures(false);
    } else {
        ReleaseFileData(entry);
    }
}
