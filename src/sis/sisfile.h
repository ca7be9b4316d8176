// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// An open package file: the 16-byte header and the contents. Loading raises QuillboxError with
// the container's messages; saving raises the write errors and writes nothing when the package
// has no streams.

#include "sis/contents.h"

#include <QIODevice>
#include <memory>

class TSISFile
{
public:
    TSISFile();
    virtual ~TSISFile();

    quint32 UID1() const { return m_uid1; }
    quint32 UID2() const { return m_uid2; }
    quint32 UID3() const { return m_uid3; }
    quint32 UIDChecksum() const { return m_uidChecksum; }
    TSISPackageContents &Contents() { return *m_contents; }
    const TSISPackageContents &Contents() const { return *m_contents; }

    void NewPackage();
    void LoadFromStream(QIODevice &stream, qint64 offset);
    void AttachStreams(QIODevice *workStreamA, QIODevice *workStreamB);
    void LoadWorkingCopy(QIODevice *workStreamA, QIODevice *workStreamB);
    void LoadOviStore(QIODevice &stream);
    void LoadOviStoreWorkingCopy(QIODevice *workStreamA, QIODevice *workStreamB);
    void SaveToStream(QIODevice &stream);
    // Saves through QSaveFile: the file is replaced only once the whole package is written.
    void SaveToFile(const QString &path);
    bool IsStubPackage() const { return m_contents->StubFlag; }
    void MakeStub() { m_contents->MakeStub(); }

    // Puts back the header words and the top-level controller of a state an undo step kept; UID3
    // follows the new controller's package UID from then on.
    void RestoreState(quint32 uid1, quint32 uid2, quint32 uid3, quint32 checksum,
        std::unique_ptr<TSISController> controller);

    // A name hook used instead of the contents' own for every package loaded later.
    void SetNameHook(TNameChangedHook hook) { m_nameHook = std::move(hook); }

protected:
    virtual bool isNGage() const { return false; }

private:
    std::unique_ptr<TSISPackageContents> freshContents() const;
    void followPackageUid();
    void setHeader(quint32 uid1, quint32 uid2, quint32 uid3, quint32 checksum);

    quint32 m_uid1 = 0x10201A7A;
    quint32 m_uid2 = 0;
    quint32 m_uid3 = 0;
    quint32 m_uidChecksum = 0;
    std::unique_ptr<TSISPackageContents> m_contents;
    TNameChangedHook m_nameHook;
};

// True for a stub and for a package whose data units hold no file data and whose entries need
// none (NeedsFileData): its scripts name no sources and there is nothing to extract.
bool HasNoFileData(TSISFile &package);
