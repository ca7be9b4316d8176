// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The Data field of a package: one data unit per controller, in the depth-first order of the
// controllers. Reading records where each file's bytes lie and loads none of them; damage
// raises QuillboxError "Incorrect stream position".

#include "sis/dataunit.h"

#include <QString>
#include <functional>

class TSISController;
class TSISFileDescription;
class TDataProgress;
class TSafeFolder;
class TPositionalSource;

using TFileExtractionEvent = std::function<void(TSISFileDescription *entry, const QString &extractedName)>;

class TSISData
{
public:
    TSISData();

    int UnitCount() const { return int(m_units.size()); }
    TSISDataUnit &Unit(int index) { return *m_units.at(size_t(index)); }
    const TSISDataUnit &Unit(int index) const { return *m_units.at(size_t(index)); }
    bool HasUnit(quint32 index) const { return index < m_units.size(); }
    TSISDataUnit &InsertUnit(int index, std::unique_ptr<TSISDataUnit> unit = {});
    std::unique_ptr<TSISDataUnit> TakeUnit(int index);
    void DeleteUnit(int index);
    void ClearUnits() { m_units.clear(); }

    quint64 ContentLength() const;
    quint64 TotalSize() const; // with the type word
    quint64 StoredBytes() const;

    // The type word 30 has been read; the field ends no later than end.
    // cutShort: the file ends before the package does; lengths running past the end are cut.
    void ReadDataField(QIODevice &stream, qint64 end, bool cutShort = false);
    // Nothing without a source. crc, when given, gets the CRC-16 of the field as written.
    void WriteDataField(QIODevice *source, QIODevice &destination, bool updatePositions,
        TDataProgress *progress = nullptr, quint16 *crc = nullptr);
    // The given units, in that order, written as the Data field of a package of their own; each
    // file's stored bytes pass through the check made for (unit, file index), when one is made.
    void WriteUnits(QIODevice &source, QIODevice &destination, const std::vector<int> &units,
        const std::function<std::unique_ptr<TDataCheck>(int unit, int fileIndex)> &check = {});

    // Extracts file data k of the controller to relative below the folder. The bytes are checked
    // as they are written (TDataCheck: zlib stream, size, the SHA-1 digest of the entry that names
    // the file) and the file is put in place only when they are sound; damage raises "The data of
    // <target> is damaged", a failed write names the file. entry, when the caller knows it, is
    // the first entry of the install block with index k (what OnFileExtraction reports);
    // otherwise it is looked up. False when there was nothing to write (a stub's entry).
    bool ExtractFile(QIODevice &source, TSISController *controller, TSafeFolder &folder,
        const QString &relative, quint32 fileIndex, TSISFileDescription *entry = nullptr);
    // ExtractFile without calling OnFileExtraction, the source read positionally: several threads
    // may write different files of one folder at once (entry given or not, the model is only read).
    bool WriteFile(TPositionalSource &source, TSISController *controller, TSafeFolder &folder,
        const QString &relative, quint32 fileIndex, TSISFileDescription *entry = nullptr) const;
    // WriteFile without writing: raises the damage WriteFile would meet.
    void CheckFile(TPositionalSource &source, TSISController &controller, quint32 fileIndex,
        TSISFileDescription *entry = nullptr) const;
    // The same to a file path (its folder is the destination), or to a folder ending with "/" to
    // which the entry's name is appended.
    bool ExtractFile(QIODevice &source, TSISController *controller, const QString &destination,
        quint32 fileIndex, TSISFileDescription *entry = nullptr);

    // The file data k of the controller; none for an entry whose data the package need not hold
    // (NeedsFileData). Raises "The data of <label> is damaged" when data it needs is missing.
    const TSISFileData *FileDataOf(TSISController &controller, quint32 fileIndex,
        const TSISFileDescription *entry, const QString &label) const;

    // Called after a file has been put in place.
    TFileExtractionEvent OnFileExtraction;

private:
    quint64 arrayContentLength(const std::vector<int> *only) const;

    std::vector<std::unique_ptr<TSISDataUnit>> m_units;
};

// Whether the entry's bytes belong in its package, so that a package without them is damaged:
// not for null entries, entries that state an empty file, the files of pre-installed packages
// (they are on the device's media already) and the entries of a controller-only stub.
bool NeedsFileData(const TSISController &controller, const TSISFileDescription &entry);

// The digest the entry's file must have: its 20-byte SHA-1, or empty when it carries none.
QByteArray CheckedDigest(const TSISFileDescription *entry);

// Reads the stored bytes of the file data from the source through TDataCheck, writing the file's
// bytes to out when given; raises "The data of <label> is damaged" when they are not sound.
void CheckFileData(QIODevice &source, const TSISFileData &data, const TSISFileDescription *entry,
    QIODevice *out, const QString &label);
void CheckFileData(TPositionalSource &source, const TSISFileData &data, const TSISFileDescription *entry,
    QIODevice *out, const QString &label);
