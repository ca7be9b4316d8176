// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/sisfile.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "base/texts.h"
#include "sis/contentstree.h"
#include "sis/packageheader.h"

#include <QtEndian>

namespace {

// Loads, holds and saves a package as four header words and a contents object. The loaders all end
// in LoadFromStream, which works from an offset and accepts either a bare controller (a stub) or a
// header followed by contents; the working copy variants then attach two streams. UID3 is kept in
// step by a callback on the top-level controller, so whatever replaces that controller must
// install it again. Saving needs a source stream and chooses the stub or the full form by
// StubFlag.
QString encryptedMessage()
{
    return QStringLiteral("Encrypted packages are not supported");
}

} // namespace

TSISFile::TSISFile()
{
    // Contents() dereferences m_contents unchecked, so there must be contents from the start.
    NewPackage();
}

TSISFile::~TSISFile() = default;

std::unique_ptr<TSISPackageContents> TSISFile::freshContents() const
{
    auto contents = std::make_unique<TSISPackageContents>();
    // New packages come through here as well as loaded ones; contents already open keep the hook
    // they have.
    if (m_nameHook)
        contents->SetNameHook(m_nameHook);
    return contents;
}

// UID3 follows the package UID whenever it is set.
void TSISFile::followPackageUid()
{
    // Set after reading, so UID3 from a file's header stands until the package UID is next set.
    // The checksum is not updated here; SaveToStream computes it afresh.
    m_contents->Controller().Info.OnUidChanged = [this](quint32 uid) { m_uid3 = uid; };
}

void TSISFile::NewPackage()
{
    m_contents = freshContents();
    m_contents->ControllerCompression.algorithm = 1;
    followPackageUid();
    m_uid1 = kSISUid1;
    m_uid2 = 0;
    m_uid3 = m_contents->Controller().Info.UID();
    m_uidChecksum = UidChecksum(m_uid1, m_uid2, m_uid3);
}

// The package is read into new contents, which replace the old ones only once all went well: a
// file that cannot be opened leaves the open package as it was.
void TSISFile::LoadFromStream(QIODevice &stream, qint64 offset)
{
    if (IsEncryptedPackage(stream))
        throwError(encryptedMessage());
    // Seeking after the encryption check makes it irrelevant where that check left the stream.
    if (!stream.seek(offset))
        throwError(QStringLiteral("Stream read error"));
    std::unique_ptr<TSISPackageContents> contents = freshContents();
    contents->SetSourceStream(&stream);

    // A stub starts right at the Controller's type word with no 16-byte header, so its header
    // words are made up from the package UID.
    if (le::read<quint32>(stream) == FieldType::Controller) {
        contents->StubFlag = true;
        contents->ReadStubController(stream);
        // Taken before the move, after which contents is null.
        const quint32 uid = contents->Controller().Info.UID();
        m_contents = std::move(contents);
        setHeader(kSISUid1, 0, uid, UidChecksum(kSISUid1, 0, uid));
        followPackageUid();
        return;
    }
    // Goes back over the four bytes read to tell the two forms apart.
    stream.seek(offset);
    const QByteArray header = stream.read(16);
    if (header.size() != 16)
        throwError(QStringLiteral("Stream read error"));
    const quint32 uid1 = qFromLittleEndian<quint32>(header.constData());
    if (uid1 != kSISUid1)
        throwError(MessageText(120, QStringLiteral("SIS package is not supported")));
    // Without its Contents field the file is no package at all.
    if (le::read<quint32>(stream) != FieldType::Contents)
        throwError(kReadErrorMessage);
    contents->ReadFrom(stream, stream.pos());
    // A file with a full header but no data units counts as a stub too, except where isNGage says
    // otherwise.
    contents->StubFlag = !isNGage() && contents->Data().UnitCount() == 0;
    m_contents = std::move(contents);
    // The header is stored after the contents were read, so a failed load keeps the old words as
    // well. The checksum is taken as it stands in the file, without comparison.
    setHeader(uid1, qFromLittleEndian<quint32>(header.constData() + 4),
        qFromLittleEndian<quint32>(header.constData() + 8),
        qFromLittleEndian<quint32>(header.constData() + 12));
    followPackageUid();
}

void TSISFile::setHeader(quint32 uid1, quint32 uid2, quint32 uid3, quint32 checksum)
{
    m_uid1 = uid1;
    m_uid2 = uid2;
    m_uid3 = uid3;
    m_uidChecksum = checksum;
}

void TSISFile::RestoreState(
    quint32 uid1, quint32 uid2, quint32 uid3, quint32 checksum, std::unique_ptr<TSISController> controller)
{
    // The contents object and its streams stay; the old controller takes its UID callback with it,
    // hence followPackageUid below.
    m_contents->ReplaceController(std::move(controller));
    setHeader(uid1, uid2, uid3, checksum);
    followPackageUid();
}

void TSISFile::AttachStreams(QIODevice *workStreamA, QIODevice *workStreamB)
{
    // With either stream missing nothing changes, and a package just loaded keeps the stream it
    // was read from as its source.
    if (!workStreamA || !workStreamB)
        return;
    m_contents->SetSourceStream(workStreamA);
    m_contents->SetWorkStreams(workStreamA, workStreamB);
}

void TSISFile::LoadWorkingCopy(QIODevice *workStreamA, QIODevice *workStreamB)
{
    if (!workStreamA)
        throwError(QStringLiteral("Stream read error"));
    LoadFromStream(*workStreamA, 0);
    AttachStreams(workStreamA, workStreamB);
}

void TSISFile::LoadOviStore(QIODevice &stream)
{
    if (IsEncryptedPackage(stream))
        throwError(encryptedMessage());
    const qint64 offset = FindPackageHeader(stream, 0);
    // An offset of 0 is refused like a failed search: a package at the very start of the file has
    // no wrapper before it.
    if (offset <= 0)
        throwError(MessageText(123, QStringLiteral("Ovi Store file may be corrupted or not supported")));
    LoadFromStream(stream, offset);
}

void TSISFile::LoadOviStoreWorkingCopy(QIODevice *workStreamA, QIODevice *workStreamB)
{
    if (!workStreamA)
        throwError(QStringLiteral("Stream read error"));
    LoadOviStore(*workStreamA);
    AttachStreams(workStreamA, workStreamB);
}

void TSISFile::SaveToStream(QIODevice &stream)
{
    if (!m_contents->SourceStream())
        return;
    if (!stream.seek(0))
        throwError(kWriteErrorMessage);
    // Mirrors loading: a stub is written without the header, so the UID words are not saved for
    // it.
    if (m_contents->StubFlag) {
        m_contents->WriteStub(stream);
        return;
    }
    // UID3 may have changed through the callback since the checksum was last set.
    m_uidChecksum = UidChecksum(m_uid1, m_uid2, m_uid3);
    char header[16];
    qToLittleEndian<quint32>(m_uid1, header);
    qToLittleEndian<quint32>(m_uid2, header + 4);
    qToLittleEndian<quint32>(m_uid3, header + 8);
    qToLittleEndian<quint32>(m_uidChecksum, header + 12);
    if (stream.write(header, 16) != 16)
        throwError(QStringLiteral("Error writing file header"));
    m_contents->WriteTo(stream);
}

void TSISFile::SaveToFile(const QString &path)
{
    SaveFile(path, [this](QIODevice &file) { SaveToStream(file); });
}

bool HasNoFileData(TSISFile &package)
{
    TSISPackageContents &contents = package.Contents();
    if (contents.ControllerOnly)
        return true;
    const TSISData &data = contents.Data();
    // One unit with a single file in it settles the answer, before the costlier walk over all
    // controllers and their entries.
    for (int i = 0; i < data.UnitCount(); ++i)
        if (data.Unit(i).Count() > 0)
            return false;
    // A package whose entries need data it lost is no stub but damaged: it is extracted and
    // checked as one with data, and the missing data is reported.
    for (TSISController *controller : tree::SubtreeControllers(contents.Controller()))
        for (TSISFileDescription *entry : tree::ControllerEntries(*controller))
            if (NeedsFileData(*controller, *entry))
                return false;
    return true;
}
