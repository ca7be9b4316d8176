// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The Contents field of a package (type 12): the top-level controller, the data, and the
// streams the file bytes are read from and rebuilt into. The streams belong to the caller.
// Reading raises QuillboxError ("Incorrect stream position" for damaged data); writing raises
// the write error.

#include "base/safefolder.h"
#include "sis/controller.h"
#include "sis/data.h"
#include "sis/field.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

class TDataProgress;

struct TSISDataExtractStruct
{
    quint32 dataIndex = 0;
    bool AsPackage = false;
    bool EmbeddedAsPackages = false;
    bool Subfolders = false;
    QString path;
    // The folder the user chose, at or above path. Links are followed up to it and never below
    // it; empty: path itself.
    QString root;
};

// The folder an extraction writes into: the chosen folder (settings.root, else settings.path)
// and the package folder below it (settings.path), made on construction.
class TExtractionTarget
{
public:
    explicit TExtractionTarget(const TSISDataExtractStruct &settings);
    TSafeFolder &Folder() { return m_folder; }
    // The package folder relative to Folder(): "" or ending with "/".
    const QString &Base() const { return m_base; }

private:
    TSafeFolder m_folder;
    QString m_base;
};

struct TControllerCompression
{
    quint64 length = 0;
    quint32 algorithm = 1;
    quint64 uncompressedSize = 0;
};

struct TChecksumField
{
    bool present = false;
    quint64 length = 2;
    quint16 value = 0;
};

class TSISPackageContents : public TSISField, public TSISContentsLink
{
public:
    TSISPackageContents();
    ~TSISPackageContents() override;

    TSISController &Controller() { return *m_controller; }
    const TSISController &Controller() const { return *m_controller; }
    TSISData &Data() { return m_data; }
    const TSISData &Data() const { return m_data; }

    QIODevice *SourceStream() const { return m_source; }
    QIODevice *WorkStreamA() const { return m_workA; }
    QIODevice *WorkStreamB() const { return m_workB; }
    void SetSourceStream(QIODevice *stream) { m_source = stream; }
    void SetWorkStreams(QIODevice *a, QIODevice *b);

    bool KeepDuplicates = false;
    bool StubFlag = false;
    // Read as a bare controller, or made one: the sizes its entries state are of files it never
    // carried, so none of them is missing. (StubFlag is also set for a package with a header
    // whose data has no units, which may well have lost them.)
    bool ControllerOnly = false;
    TChecksumField ControllerChecksum;
    TChecksumField DataChecksum;
    TControllerCompression ControllerCompression;
    // Progress of extraction, saving and rebuilding; may stay null.
    TDataProgress *Progress = nullptr;

    // The Contents field at the offset; the type word 12 has been read.
    void ReadFrom(QIODevice &stream, qint64 offset) override;
    // Reads a stub: a bare Controller field (type word consumed).
    void ReadStubController(QIODevice &stream);
    // The Contents field with its type word, data copied from SourceStream.
    void WriteTo(QIODevice &stream) override;
    void WriteStub(QIODevice &stream);

    // Name hook of every controller of the package; an empty hook gives MakeNameUnique over
    // this package's own controllers.
    void SetNameHook(TNameChangedHook hook);
    void InstallNameHook();

    // Data rebuilt into the work stream that is not SourceStream.
    void RebuildData();
    // Whether a rebuild would change anything but where the bytes lie: data brought in from
    // another stream, or bytes in the source stream that no file data uses. A package just built
    // holds its files' bytes in order in its working stream and needs none.
    bool DataNeedsRebuild() const;
    // When set, a rebuild hands the former source stream to it instead of emptying it; it must
    // leave the stream empty (an undo history may first move its bytes aside, for the steps that
    // still point into them).
    std::function<void(QIODevice &former)> OnSourceRetired;
    // Puts the controller in place of the top-level one (a state an undo step kept).
    void ReplaceController(std::unique_ptr<TSISController> controller);

    // Extraction. A whole component goes on past a file that fails and raises TExtractionFailed
    // with every failure at the end; names are unique over everything written (TExtractionPlan).
    // False when there was nothing to write (an entry without file data).
    bool ExtractFileData(TSISController &controller, quint32 fileIndex, const QString &path,
        TSISFileDescription *entry = nullptr);
    void ExtractPackage(const TSISDataExtractStruct &settings);
    void ExtractController(TSISController &controller, const TSISDataExtractStruct &settings);
    bool ExtractEntry(TSISFileDescription &entry, const QString &path);
    // The entries' files side by side in one folder under the last part of their names, unique
    // over the folder (language variants keep their language suffix). Goes on past failures and
    // raises TExtractionFailed at the end, or hands them over in failures when given; returns the
    // paths written.
    QStringList ExtractEntries(
        const QList<TSISFileDescription *> &entries, const QString &folder, QStringList *failures = nullptr);
    // Reads the entry's file data through the checks extraction makes, writing nothing; raises
    // "The data of <target> is damaged" when it is not sound.
    void CheckEntryData(const TSISFileDescription &entry);
    // Reads the data of every file of the package through the checks extraction makes, writing
    // nothing (on the worker threads; progress through Progress): one message per damaged file,
    // in the order extraction takes them; empty when every file is sound.
    QStringList CheckAllData();

    // New file bytes for an entry: hashed, deflated or stored, shared with an identical entry.
    bool SetFileContents(TSISFileDescription &entry, QIODevice *stream);
    bool SetFileContentsFromFile(TSISFileDescription &entry, const QString &fileName) override;
    // An embedded (or the top-level) controller as a package file of its own.
    void WriteAsPackage(TSISController &controller, QIODevice &stream);

    // The link the controller model uses.
    quint32 AddFileData(TSISController &controller) override;
    void OnOperationChanged(TSISFileDescription &entry, quint32 newOperation) override;

    // Sharing of file data between the entries of one controller.
    TSISFileDescription *FindSharingEntry(TSISFileDescription &entry);
    TSISFileDescription *FindIdenticalEntry(TSISFileDescription &entry);
    void ReleaseFileData(TSISFileDescription &entry);

    // The data unit of a controller, or null when the package has none for it.
    TSISDataUnit *UnitOf(TSISController &controller);

    // Turns the package into a controller-only stub.
    void MakeStub();
    // Removes an entry (and a branch it leaves empty); false when that failed.
    bool DeleteFileEntry(TSISFileDescription &entry);

private:
    void readCompressedController(QIODevice &stream, qint64 end);
    static std::unique_ptr<TSISController> readController(QIODevice &stream);
    QByteArray controllerBytes();

    std::unique_ptr<TSISController> m_controller;
    TSISData m_data;
    QIODevice *m_source = nullptr;
    QIODevice *m_workA = nullptr;
    QIODevice *m_workB = nullptr;
    void adoptController(std::unique_ptr<TSISController> controller);

    TNameChangedHook m_nameHook;
};
