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
    void WriteDataField(
        QIODevice *source, QIODevice &destination, bool updatePositions, TDataProgress *progress = nullptr);
    // The given units, in that order, written as the Data field of a package of their own.
    void WriteUnits(QIODevice &source, QIODevice &destination, const std::vector<int> &units);

    // Extracts file data k of the controller to the destination (a file path, or a folder ending
    // with "/" to which the entry's name is appended). entry, when the caller knows it, is the
    // first entry of the install block with index k (what OnFileExtraction reports); otherwise it
    // is looked up. Returns the stored bytes handled.
    qint64 ExtractFile(QIODevice &source, TSISController *controller, const QString &destination,
        quint32 fileIndex, TSISFileDescription *entry = nullptr);

    TFileExtractionEvent OnFileExtraction;

private:
    quint64 arrayContentLength(const std::vector<int> *only) const;

    std::vector<std::unique_ptr<TSISDataUnit>> m_units;
};
