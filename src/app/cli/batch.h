// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Batch extraction: each package of the command line is opened read-only as its own source,
// extracted into a folder named by the folder-name format below the destination, with a PKG
// script for every extracted component. The main window's extract commands use the same engine.
// Every package that fails is reported with its path and the reason, and the run goes on.

#include "app/cli/batchargs.h"
#include "app/cli/command.h"
#include "base/workers.h"
#include "sis/contents.h"

class TSISFile;
class TDataProgress;

// The folder name for a package: characters a file name cannot hold are deleted ("/" too; a "\"
// names a sub-folder), then the first "%filename%", "%pkgname%", "%uid%" and "%pkgver%" are
// replaced. The result is a relative path with no empty, "." or ".." part, so the package folder
// always lies inside the destination; when nothing is left, the package file's name serves.
// Empty only for an empty format (the window then asks for a folder).
QString ExpandFolderFormat(const QString &format, const QString &packageFileName, TSISFile &package);

// Extracts the package (and the game package of an N-Gage file) into settings.path, below
// settings.root, then writes the PKG scripts when asked, together with a package file for every
// embedded component a script names, so that --build of a written script alone rebuilds the
// component. Names are unique over everything written. Goes on past every file that fails and
// raises TExtractionFailed with all failures at the end. Files are written on up to `threads`
// threads (RunExtraction).
void ExtractAll(
    TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg, int threads = WorkerThreads());

// One script per extracted component, named after the component, UTF-8 with CR LF line ends,
// naming the files as ExtractAll writes them. Returns the paths written.
QStringList WritePkgScripts(TSISFile &package, const TSISDataExtractStruct &settings);

// Runs batch extraction for the whole command line (program name first). Returns the exit
// status: 0 when every package was extracted, 1 when some failed, 2 for a wrong call. Packages
// are extracted in parallel (-j, else WorkerThreads()); what is printed, the folders written and
// the status do not depend on the thread count. Distinct packages whose folders would be the same
// get folders of their own, numbered in the order of the arguments (TBatchFolders).
int RunBatch(
    const QStringList &arguments, const QString &currentFolder, const QString &folderFormat, CommandIo &io);
