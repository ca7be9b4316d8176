// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "base/positionalread.h"
#include "base/safefolder.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/data.h"
#include "sis/datastreams.h"
#include "sis/extract.h"

#include <QFileInfo>

namespace {

// Takes one file's bytes out of a package's data units and either writes them to disk or only
// checks them. The ExtractFile overloads settle the folder and relative name and hand over to
// WriteFile, while CheckFile follows the same lookup and check without an output. FileDataOf tells
// an entry that needs no data (null) from one whose data is absent (an error), and it runs before
// a file is created. The bytes then pass through a TDataCheck, and the new file is committed only
// once that check has finished without raising.
QString entryLabel(TSISFileDescription *entry, const QString &destination)
{
    const QString target = entry ? entry->Target.Text : QString();
    return target.isEmpty() ? QFileInfo(destination).fileName() : target;
}

} // namespace

// Empty for a null entry, another hash algorithm or a digest that is not 20 bytes long. TDataCheck
// then skips the SHA-1 comparison but still checks the size and the zlib stream.
QByteArray CheckedDigest(const TSISFileDescription *entry)
{
    return entry && entry->HashAlgorithm == kHashSha1 && entry->Digest.size() == 20 ? entry->Digest
                                                                                    : QByteArray();
}

bool NeedsFileData(const TSISController &controller, const TSISFileDescription &entry)
{
    // Both lengths must be zero: an entry with 8 stored bytes and an uncompressed size of 0 still
    // needs its data.
    if (entry.Operation == FileOperation::Null || (entry.Length == 0 && entry.UncompressedLength == 0))
        return false;
    const TSISPackageContents *contents = controller.OwningContents();
    if (contents && contents->ControllerOnly)
        return false;
    const quint8 type = controller.Info.InstallType;
    return type != InstallType::PA && type != InstallType::PP;
}

const TSISFileData *TSISData::FileDataOf(TSISController &controller, quint32 fileIndex,
    const TSISFileDescription *entry, const QString &label) const
{
    const quint32 unitIndex = controller.AbsoluteDataIndex();
    // The index is compared unsigned, so a value such as 0xFFFFFFFF fails here instead of turning
    // negative in the cast to int below.
    if (HasUnit(unitIndex) && fileIndex < quint32(Unit(int(unitIndex)).Count()))
        return &Unit(int(unitIndex)).FileData(int(fileIndex));
    // Without an entry nothing says that data was expected, so the caller gets null rather than a
    // damage error.
    if (!entry || !NeedsFileData(controller, *entry))
        return nullptr;
    // An entry pointing at file data the package does not have is damage, found before a file
    // is made: a package cut short, or one whose data units were dropped.
    throwError(DamagedDataMessage(label));
}

void CheckFileData(TPositionalSource &source, const TSISFileData &data, const TSISFileDescription *entry,
    QIODevice *out, const QString &label)
{
    TDataCheck check(data.Algorithm(), data.UncompressedSize(), CheckedDigest(entry), out, label);
    // A declared length above INT64_MAX would turn negative in the cast and the copy loop would
    // read nothing. Capped, it reads on until the source ends and raises damage.
    CheckedCopyAt(source, data.DataPosition(),
        qint64(std::min<quint64>(data.StoredLength(), quint64(INT64_MAX))), check);
}

void CheckFileData(QIODevice &source, const TSISFileData &data, const TSISFileDescription *entry,
    QIODevice *out, const QString &label)
{
    TPositionalSource positional(source);
    CheckFileData(positional, data, entry, out, label);
}

void CopyFileData(QIODevice &source, const TSISFileData &data, QIODevice &to, const QString &name)
{
    // No entry means no digest, so only the size and the compressed stream are checked.
    CheckFileData(source, data, nullptr, &to, name);
}

bool TSISData::ExtractFile(QIODevice &source, TSISController *controller, TSafeFolder &folder,
    const QString &relative, quint32 fileIndex, TSISFileDescription *entry)
{
    if (!controller || relative.isEmpty())
        return false;
    if (!entry)
        entry = FindFileEntry(controller->InstallBlock, fileIndex);
    TPositionalSource positional(source);
    if (!WriteFile(positional, controller, folder, relative, fileIndex, entry))
        return false;
    // Called after the file is committed, so a listener is not told of a file that failed its
    // check. The entry can still be null here when the install block has none for this index.
    if (OnFileExtraction)
        OnFileExtraction(entry, folder.Root() + relative);
    return true;
}

bool TSISData::WriteFile(TPositionalSource &source, TSISController *controller, TSafeFolder &folder,
    const QString &relative, quint32 fileIndex, TSISFileDescription *entry) const
{
    if (!controller || relative.isEmpty())
        return false;
    if (!entry)
        entry = FindFileEntry(controller->InstallBlock, fileIndex);
    // The entry that names the file and whose digest it must have; the logo has no block.
    TSISFileDescription *named = entry ? entry : FindEntryByIndex(*controller, fileIndex);
    const QString path = folder.Root() + relative;
    const QString label = entryLabel(named, path);
    const TSISFileData *data = FileDataOf(*controller, fileIndex, named, label);
    if (!data)
        return false;

    // Created only now that the data is known to exist, so the early returns and the damage error
    // above leave no new file behind.
    const std::unique_ptr<TSafeFile> file = folder.Create(relative);
    try {
        CheckFileData(source, *data, named, &file->Device(), label);
    } catch (const QuillboxError &error) {
        // A write that failed names the file; damage names the entry.
        throwError(file->Failure(error.message()));
    }
    file->Commit();
    return true;
}

void TSISData::CheckFile(TPositionalSource &source, TSISController &controller, quint32 fileIndex,
    TSISFileDescription *entry) const
{
    if (!entry)
        entry = FindEntryByIndex(controller, fileIndex);
    // With no entry the message falls back on the index, as in "file data 7".
    const QString label = entry ? EntryLabel(*entry) : QStringLiteral("file data %1").arg(fileIndex);
    // The null device makes this a check only; null data means there is nothing to check and
    // passes quietly.
    if (const TSISFileData *data = FileDataOf(controller, fileIndex, entry, label))
        CheckFileData(source, *data, entry, nullptr, label);
}

bool TSISData::ExtractFile(QIODevice &source, TSISController *controller, const QString &destination,
    quint32 fileIndex, TSISFileDescription *entry)
{
    if (!controller || destination.isEmpty())
        return false;
    // A folder gets the entry's own name below it; a file name is taken as given, and its folder
    // is the destination itself.
    if (destination.endsWith(u'/')) {
        // The name comes from the entry found by index, even when the caller passed one; the
        // caller's entry goes on unchanged to the next overload.
        TSISFileDescription *named = FindEntryByIndex(*controller, fileIndex);
        const QString name = named ? ExtractionHostName(*named) : QString();
        if (name.isEmpty())
            return false;
        TSafeFolder folder(destination);
        return ExtractFile(source, controller, folder, name, fileIndex, entry);
    }
    // "out/a.bin" splits into the folder "out" and the name "a.bin"; a bare "a.bin" gives the
    // folder ".".
    const QFileInfo info(destination);
    TSafeFolder folder(info.path());
    return ExtractFile(source, controller, folder, info.fileName(), fileIndex, entry);
}
