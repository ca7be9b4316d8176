// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A new package rebuilt from a folder that extraction wrote: the files found in the folder, the
// device target each one gets back from its path, and the adding of them to the top-level
// component. Host paths use "/"; targets are worked out on the backslash form of the path.

#include <QString>
#include <QStringList>

class TDataProgress;
class TSISController;
class TSISPackageContents;

// What the dialog hands to the main window.
struct TFileListStruct
{
    QString SourceFolder; // ends with "/" once the list was filled
    QString PackageName;
    quint32 UID = 0;
    quint8 InstallTypeIndex = 0; // in InstallTypeNames
    QStringList Files; // full paths, in scan order
};

// 0xE0000000 up to 0xEFFFFFFE, drawn at random.
quint32 ProposedFolderUid();

// Every file below the folder, hidden ones included, a folder's files where the folder is met
// (sorted by name within each folder), except those whose extension is exactly ".pkg".
QStringList ScanSourceFolder(const QString &folder);
// The check-list text: the path inside the folder after "../"; a path outside it whole.
QString FileListItemText(const QString &path, const QString &folder);

// The device target of an extracted file ("c_sys/bin/a.exe" gives "c:\sys\bin\a.exe",
// "pkg/sys/bin/b.exe" gives "!:\sys\bin\b.exe").
QString TargetFromExtractedPath(const QString &path, const QString &sourceFolder);
// 4 (show as text) for a ".txt" file right in its drive's root, else 1 (install).
quint32 OperationForTarget(const QString &target);

// What AddListedFiles could not do.
struct TAddFilesResult
{
    QStringList unreadable; // paths that could not be opened
    bool outOfSpace = false; // a file was at least as large as the free space: adding stopped
    int added = 0;
    // The report shown when files were unreadable: heading, empty line, the paths; empty if none.
    QString Report() const;
};

// Adds every listed file to the top-level install block. freeSpace below 0 means it is unknown
// and not tested. The data is rebuilt once at the end, also when the progress cancelled.
TAddFilesResult AddListedFiles(TSISPackageContents &contents, const TFileListStruct &list, qint64 freeSpace,
    TDataProgress *progress = nullptr);

// UID (1 for 0), first name and the install type with its ROM-upgrade flag from the list index.
void ApplyFolderParameters(TSISController &controller, const TFileListStruct &list);
