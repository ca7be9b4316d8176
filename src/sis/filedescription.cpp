// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/filedescription.h"

#include "base/stream.h"
#include "sis/controller.h"
#include "sis/installblock.h"
#include "sis/logo.h"
#include "sis/signature.h"

#include <QCryptographicHash>

TSISFileDescription::TSISFileDescription(TSISCollection *owner)
    : TSISCollectionItem(FieldType::FileDescription, owner)
    , Digest(EmptyDigest())
{
}

QByteArray TSISFileDescription::EmptyDigest()
{
    return QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1);
}

void TSISFileDescription::SetOperation(quint32 operation)
{
    if (operation == Operation)
        return;
    // Told before any member changes, so the link still sees the old Operation, FileIndex and
    // lengths next to the new operation passed in.
    if (Collection())
        if (TSISController *controller = OwningController(*this))
            if (TSISContentsLink *link = controller->ContentsLink())
                link->OnOperationChanged(*this, operation);
    if (operation == FileOperation::Null) {
        MimeType.Set(QString());
        Capabilities = 0;
        Digest.clear();
        Options = 0;
        Length = 0;
        UncompressedLength = 0;
        FileIndex = 0;
    } else if (!HasDigest()) {
        // Reached when an entry without a digest, such as one leaving Null, gets a real operation.
        // The algorithm is reset too, so that it matches the SHA-1 digest.
        Digest = EmptyDigest();
        HashAlgorithm = kHashSha1;
    }
    Operation = operation;
}

// The digest is written with its real size (20 for SHA-1), so that the lengths always agree with
// the bytes written.
quint64 TSISFileDescription::ContentLength() const
{
    // The 48 is 20 bytes around the digest (hash type and length, algorithm, blob type and length)
    // plus 28 for operation, options, two 8-byte lengths and file index. The optional capability
    // field adds type, length and value, 12 bytes.
    quint64 length = StringFieldSize(Target.Text, true) + StringFieldSize(MimeType.Text, true)
        + PaddedLength(quint64(Digest.size())) + 48;
    if (Capabilities != 0)
        length += 12;
    return length;
}

void TSISFileDescription::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::String))
        ReadStringFieldPadded(stream, Target);
    if (ReadMandatoryType(stream, FieldType::String))
        ReadStringFieldPadded(stream, MimeType);
    quint32 word = ReadWord(stream);
    // The field is optional, so zero stands when the next type word is already the hash.
    Capabilities = 0;
    if (word == FieldType::Capabilities) {
        CapabilitiesLength = ReadFieldLength(stream, stream.pos());
        const qint64 start = stream.pos();
        // Only the 20 capability bits are kept; a longer field would lose the rest.
        if (CapabilitiesLength != 4 || !LengthFits(stream, CapabilitiesLength))
            NoteUnreadable();
        // A field of 8 bytes is noted as unreadable, yet its first word is still kept; the seek
        // then passes the rest.
        if (LengthFits(stream, CapabilitiesLength) && CapabilitiesLength >= 4)
            Capabilities = ReadWord(stream) & kCapabilityMask;
        SeekClamped(stream, FieldEnd(start, CapabilitiesLength));
        word = ReadWord(stream);
    }
    if (word == FieldType::Hash)
        readHash(stream);
    else
        NoteUnreadable();
    Operation = le::read<quint32>(stream);
    Options = le::read<quint32>(stream);
    Length = le::read<quint64>(stream);
    UncompressedLength = le::read<quint64>(stream);
    FileIndex = le::read<quint32>(stream);
}

void TSISFileDescription::readHash(QIODevice &stream)
{
    HashLength = ReadFieldLength(stream, stream.pos());
    const qint64 start = stream.pos();
    const qint64 end = FieldEnd(start, HashLength);
    // Cleared first, so a hash that cannot be read leaves no digest from earlier contents.
    Digest.clear();
    DigestLength = 0;
    if (!LengthFits(stream, HashLength)) {
        NoteUnreadable();
        SeekClamped(stream, stream.size());
        return;
    }
    {
        // The bound lives in its own scope, so it is gone before the seek to the field's end.
        TFieldBound bound(stream, start + qint64(HashLength));
        HashAlgorithm = ReadWord(stream);
        if (ReadMandatoryType(stream, FieldType::Blob) && ReadBlobField(stream, Digest))
            DigestLength = quint64(Digest.size());
        if (stream.pos() != start + qint64(HashLength))
            NoteUnreadable();
    }
    SeekClamped(stream, end);
}

void TSISFileDescription::WriteContent(QIODevice &stream)
{
    DigestLength = quint64(Digest.size());
    // Algorithm, blob type and blob length take 12 bytes: a 20-byte digest gives 32. Padding after
    // the digest is in neither length.
    HashLength = DigestLength + 12;
    CapabilitiesLength = 4;
    WriteStringField(stream, Target.Text, true);
    WriteStringField(stream, MimeType.Text, true);
    // Must be the same test as in ContentLength, or the announced length would be 12 bytes off.
    if (Capabilities != 0) {
        le::write<quint32>(stream, FieldType::Capabilities);
        le::write<quint32>(stream, 4);
        le::write<quint32>(stream, Capabilities & kCapabilityMask);
    }
    le::write<quint32>(stream, FieldType::Hash);
    WriteFieldLength(stream, HashLength);
    le::write<quint32>(stream, HashAlgorithm);
    le::write<quint32>(stream, FieldType::Blob);
    WriteFieldLength(stream, DigestLength);
    le::writeBytes(stream, Digest);
    WritePadding(stream, DigestLength);
    le::write<quint32>(stream, Operation);
    le::write<quint32>(stream, Options);
    le::write<quint64>(stream, Length);
    le::write<quint64>(stream, UncompressedLength);
    le::write<quint32>(stream, FileIndex);
}

TSISInstallBlock *OwningBlock(const TSISFileDescription &entry)
{
    TSISCollection *list = entry.Collection();
    // The cast gives null when the list belongs to something other than an install block.
    return list ? dynamic_cast<TSISInstallBlock *>(list->Owner()) : nullptr;
}

TSISController *OwningController(const TSISFileDescription &entry)
{
    // An entry in neither a block nor a logo yields null, which callers must check.
    if (TSISInstallBlock *block = OwningBlock(entry))
        return block->OwningController();
    if (auto *logo = dynamic_cast<TSISLogo *>(entry.Holder()))
        return logo->Owner();
    return nullptr;
}
