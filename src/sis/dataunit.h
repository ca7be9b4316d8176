// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The file data of one controller: an owning list of TSISFileData, indexed by the file index of
// the controller's entries.

#include "sis/filedata.h"

#include <functional>
#include <memory>
#include <vector>

class TSISDataUnit
{
public:
    int Count() const { return int(m_files.size()); }
    TSISFileData &FileData(int index) { return *m_files.at(size_t(index)); }
    const TSISFileData &FileData(int index) const { return *m_files.at(size_t(index)); }
    // Appends an empty file (length 12, stored, size 0) and returns its index.
    int Add();
    void Delete(int index);
    void Clear() { m_files.clear(); }

    quint64 ArrayContentLength() const; // element type word and the items
    quint64 ContentLength() const; // the Array field with its type word
    quint64 ItemSize() const;
    quint64 StoredBytes() const;

    void ReadFrom(QIODevice &stream, qint64 end, bool cutShort = false);
    // check, when given, gives the check each file's stored bytes pass through (or none).
    void WriteTo(QIODevice &source, QIODevice &destination, bool updatePositions,
        const std::function<std::unique_ptr<TDataCheck>(int fileIndex)> &check = {});

private:
    std::vector<std::unique_ptr<TSISFileData>> m_files;
};
