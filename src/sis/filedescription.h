// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A file entry (FileDescription, type 24): target, MIME type, capabilities, hash, operation and
// the index of its FileData in the data unit of its controller. An element of an install block's
// file list, or the content of a logo (then written with its type word). Reading never raises.

#include "sis/field.h"
#include "sis/packagecodes.h" // FileOperation, FileOption
#include "sis/strings.h"

#include <QByteArray>

class TSISFileDescription;
class TSISInstallBlock;
class TSISController;
class TSISLogo;

constexpr quint32 kHashSha1 = 1;

class TSISFileDescription : public TSISCollectionItem
{
public:
    explicit TSISFileDescription(TSISCollection *owner = nullptr);

    TSISString Target;
    TSISString MimeType;
    quint64 CapabilitiesLength = 0;
    quint32 Capabilities = 0; // bits 0-19
    quint64 HashLength = 32;
    quint32 HashAlgorithm = kHashSha1;
    quint64 DigestLength = 20;
    QByteArray Digest; // empty: no digest buffer
    quint32 Operation = FileOperation::Install;
    quint32 Options = 0;
    quint64 Length = 0; // stored (possibly compressed) bytes
    quint64 UncompressedLength = 0;
    quint32 FileIndex = 0;

    bool HasDigest() const { return !Digest.isEmpty(); }
    // SHA-1 of empty input: the digest of a new entry.
    static QByteArray EmptyDigest();

    // Changes the operation; the contents of the package is told first (it adds or releases file
    // data). Operation 8 clears MIME type, capabilities, digest, options, lengths and file index;
    // leaving 8 brings back the digest of empty input.
    void SetOperation(quint32 operation);

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    void readHash(QIODevice &stream);
};

// The block whose file list holds the entry; none for a logo's entry or a loose entry.
TSISInstallBlock *OwningBlock(const TSISFileDescription &entry);
// The controller whose install block tree or logo holds the entry.
TSISController *OwningController(const TSISFileDescription &entry);
