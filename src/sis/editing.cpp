#include "sis/editing.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/stream.h"
#include "e32/e32image.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/datastreams.h"

#include <QFile>

namespace {

quint32 capabilityWord(QIODevice &stream)
{
    if (!IsE32Image(stream) || !stream.seek(kE32CapabilityOffset))
        return 0;
    return le::read<quint32>(stream) & kCapabilityMask;
}

// The same choice SetFileContents makes: stored when deflate gains less than 5 % and less than
// 256 bytes.
bool keepStored(qint64 raw, qint64 compressed)
{
    return compressed > 0 && double(raw) / double(compressed) - 1.0 <= 0.05 && compressed + 256 >= raw;
}

// Appends the stream's bytes to the source, deflated or stored, and records them in the data.
void appendBytes(QIODevice &source, QIODevice &stream, TSISFileData &data, const QString &name)
{
    const qint64 raw = stream.size();
    const qint64 appendAt = source.size();
    if (!source.seek(appendAt) || !stream.seek(0))
        throwError(kWriteErrorMessage);
    const qint64 compressed = DeflateCopy(stream, source);
    if (keepStored(raw, compressed)) {
        // Written over the deflated bytes; what is left past them goes with the next rebuild.
        if (!source.seek(appendAt) || !stream.seek(0))
            throwError(kWriteErrorMessage);
        StoredCopy(stream, raw, source, name);
        data.SetStored(0, quint64(raw), quint64(raw), appendAt, nullptr);
    } else {
        data.SetStored(1, quint64(compressed), quint64(raw), appendAt, nullptr);
    }
}

void removeEntry(TSISFileDescription &entry)
{
    TSISCollection *list = entry.Collection();
    list->Delete(list->IndexOf(&entry));
}

} // namespace

void RequireWorkStreams(const TSISPackageContents &contents)
{
    if (!contents.SourceStream() || !contents.WorkStreamA() || !contents.WorkStreamB())
        throwError(QStringLiteral("The package has no working files for its data"));
}

bool StoreFileContents(TSISPackageContents &contents, TSISFileDescription &entry, QIODevice &stream)
{
    TSISController *controller = OwningController(entry);
    QIODevice *source = contents.SourceStream();
    if (!source || entry.Operation == FileOperation::Null || !controller)
        return false;
    TSISDataUnit *unit = contents.UnitOf(*controller);
    if (!unit)
        return false;
    const QByteArray digest = Sha1OfStream(stream);
    if (entry.Digest == digest && entry.FileIndex < quint32(unit->Count()))
        return false;
    entry.Digest = digest;
    entry.DigestLength = 20;
    entry.HashAlgorithm = kHashSha1;
    if (contents.FindSharingEntry(entry) || entry.FileIndex >= quint32(unit->Count()))
        entry.FileIndex = quint32(unit->Add());
    entry.Capabilities = capabilityWord(stream);
    entry.CapabilitiesLength = 4;

    TSISFileDescription *identical = contents.KeepDuplicates ? nullptr : contents.FindIdenticalEntry(entry);
    if (identical) {
        contents.ReleaseFileData(entry);
        entry.FileIndex = identical->FileIndex;
        entry.Length = identical->Length;
        entry.UncompressedLength = identical->UncompressedLength;
        entry.Capabilities = identical->Capabilities;
    } else {
        TSISFileData &data = unit->FileData(int(entry.FileIndex));
        appendBytes(*source, stream, data, entry.Target.Text);
        entry.Length = data.StoredLength();
        entry.UncompressedLength = data.UncompressedSize();
    }
    controller->InvalidateSignatures(false);
    return true;
}

TSISFileDescription &AddFileEntry(TSISPackageContents &contents, TSISInstallBlock &block,
    const QString &target, QIODevice *stream, quint32 operation, TDataRebuild rebuild)
{
    TSISFileDescription &entry = block.Files.Add();
    entry.Target.Set(target);
    entry.Operation = operation;
    TSISController *controller = block.OwningController();
    if (!controller)
        return entry;
    if (operation != FileOperation::Null) {
        entry.FileIndex = contents.AddFileData(*controller);
        // A file that cannot be stored leaves no entry behind.
        try {
            if (stream && rebuild == TDataRebuild::Now)
                contents.SetFileContents(entry, stream);
            else if (stream)
                StoreFileContents(contents, entry, *stream);
        } catch (...) {
            contents.ReleaseFileData(entry);
            removeEntry(entry);
            throw;
        }
    } else {
        // No data, so nothing to hash: an empty digest, as the SDK compiler stores it and as its
        // signer skips it.
        entry.Digest.clear();
    }
    controller->InvalidateSignatures(false);
    if (contents.Progress && stream)
        contents.Progress->FileAdded(stream->size());
    return entry;
}

TSISFileDescription &AddFileEntryFromDisk(TSISPackageContents &contents, TSISInstallBlock &block,
    const QString &target, const QString &fileName, quint32 operation, TDataRebuild rebuild)
{
    QFile file;
    OpenForReading(file, fileName);
    return AddFileEntry(contents, block, target, &file, operation, rebuild);
}
