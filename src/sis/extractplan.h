// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Everything one extraction writes below its package folder, named before anything is written.
// Names are unique (without regard to case) over everything written into the folder: the files
// of every component, the embedded packages written as package files and the PKG scripts. A
// taken name gets "(d-k)" (data index, file index) before its extension, so that no written file
// replaces another and the scripts can name exactly the files that were written.

#include "base/workers.h"
#include "sis/extractnames.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TSISController;
class TSISFileDescription;
class TSISInstallBlock;
class TSafeFolder;
class TDataProgress;
struct TSISDataExtractStruct;

struct TPlannedFile
{
    TSISController *controller;
    TSISFileDescription *entry; // the first block entry with the index; none for the logo
    quint32 fileIndex;
    QString path; // relative to the package folder
    quint64 storedBytes;
};

struct TPlannedPackage
{
    TSISController *controller;
    QString path;
};

class TExtractionPlan
{
public:
    // What extracting the controller with the settings writes, below folder ("" or ending with
    // "/", relative to the package folder); settings.path is not used.
    void AddController(
        TSISController &controller, const TSISDataExtractStruct &settings, const QString &folder = {});
    // The controller written as a package file of its own into folder.
    void AddPackageFile(TSISController &controller, const QString &folder = {});
    // A PKG script for the controller in the package folder; returns its name.
    QString AddScript(TSISController &controller);

    const std::vector<TPlannedFile> &Files() const { return m_files; }
    const std::vector<TPlannedPackage> &Packages() const { return m_packages; }
    // Where the file data k of the controller is written; empty when it is not.
    QString FilePath(const TSISController *controller, quint32 fileIndex) const;
    // Where the controller is written as a package file; empty when it is not.
    QString PackagePath(const TSISController *controller) const;
    quint64 StoredBytes() const;
    // Leaves out the files and package files the predicates refuse; every name stays taken, so
    // the scripts still name all of them as a whole extraction would.
    void KeepOnly(const std::function<bool(const TPlannedFile &)> &keepFile,
        const std::function<bool(const TPlannedPackage &)> &keepPackage);

private:
    void addBlock(TSISController &controller, TSISInstallBlock &block, const QString &folder,
        const TSISDataExtractStruct &settings, QSet<quint32> &indexes);
    void addEntry(TSISController &controller, TSISFileDescription &entry, const QString &folder,
        QSet<quint32> &indexes);

    TNameSet m_names;
    std::vector<TPlannedFile> m_files;
    std::vector<TPlannedPackage> m_packages;
    QHash<QPair<const TSISController *, quint32>, QString> m_fileNames;
    QHash<const TSISController *, QString> m_packageNames;
};

// Writes the planned files and package files below base (relative to the folder: "" or ending
// with "/"). A file that fails is reported in failures (each message once) and the run goes on.
// Files are inflated and written on up to `threads` threads, each file by one of them, several
// folders side by side; OnFileExtraction and failures come on the calling thread in plan order,
// progress as the files end, exactly as with one thread. Package files follow, one by one.
void RunExtraction(const TExtractionPlan &plan, TSafeFolder &folder, const QString &base,
    TDataProgress *progress, QStringList &failures, int threads = WorkerThreads());

// Reads the data of every planned file through the checks extraction makes, writing nothing, on
// up to `threads` threads: the damage found, one message per file in plan order (empty: sound).
QStringList CheckPlannedData(
    const TExtractionPlan &plan, TDataProgress *progress, int threads = WorkerThreads());
