// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The extraction engine of batch extraction (batchrun.h), which the main window's extract commands
// use too: a package extracted into a folder named by the folder-name format below the
// destination, with a PKG script for every extracted component.

#include "app/cli/command.h"
#include "base/workers.h"
#include "sis/contents.h"

#include <QStringList>
#include <functional>

class TSISFile;
class TDataProgress;

// The folder name for a package: characters a file name cannot hold are deleted ("/" too; a "\"
// names a sub-folder), then the first "%filename%", "%pkgname%", "%uid%" and "%pkgver%" are
// replaced. The result is a relative path with no empty, "." or ".." part, so the package folder
// always lies inside the destination; when nothing is left, the package file's name serves.
// Empty only for an empty format (the window then asks for a folder).
QString ExpandFolderFormat(const QString &format, const QString &packageFileName, TSISFile &package);
// What the placeholders stand for, for a package of either format.
struct TFolderFacts
{
    QString packageName;
    quint32 uid = 0;
    qint64 major = 0, minor = 0, build = 0;
};
QString ExpandFolderFormat(const QString &format, const QString &packageFileName, const TFolderFacts &facts);

// What a batch extraction asks for beyond the extraction settings.
struct TExtractChoices
{
    bool writePkg = true;
    int threads = WorkerThreads();
    QStringList includes; // --include patterns (TTargetPatterns); empty: every file
    bool keepExisting = false; // files already there are left as they are and counted
    // Told, on the calling thread and in order, each file, package file and script written.
    std::function<void(const QString &path)> written;
    // Told how many files and package files are about to be written.
    std::function<void(qsizetype count)> planned;
};

// Extracts the package (and the game package of an N-Gage file) into settings.path, below
// settings.root, then writes the PKG scripts when asked, together with a package file for every
// embedded component a script names, so that --build of a written script alone rebuilds the
// component. Names are unique over everything written, and planned before anything is left out
// (--include, -k), so the scripts always name the files as a whole extraction writes them. Goes
// on past every file that fails and raises TExtractionFailed with all failures at the end.
// Returns how many existing files were kept. Files are written on up to choices.threads threads
// (RunExtraction).
int ExtractSelected(TSISFile &package, const TSISDataExtractStruct &settings, const TExtractChoices &choices);
// ExtractSelected of every file, replacing what is there.
void ExtractAll(
    TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg, int threads = WorkerThreads());

// One script per extracted component, named after the component, UTF-8 with CR LF line ends,
// naming the files as ExtractAll writes them. Returns the paths written.
QStringList WritePkgScripts(TSISFile &package, const TSISDataExtractStruct &settings);

// Runs batch extraction for the whole command line (program name first; batchrun.h). Returns the
// exit status: 0 when every package was extracted, 1 when some failed, 2 for a wrong call.
// Packages are extracted in parallel (-j, else WorkerThreads()); what is printed, the folders
// written and the status do not depend on the thread count. Distinct packages whose folders would
// be the same get folders of their own, numbered in the order of the arguments (TBatchFolders).
int RunBatch(
    const QStringList &arguments, const QString &currentFolder, const QString &folderFormat, CommandIo &io);
