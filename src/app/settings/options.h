// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TOptions, the settings record: one global instance read from the settings file at start and
// partly written back at exit. Reading never fails: what cannot be read keeps its default.

#include <QString>

struct TOptions
{
    quint16 UILanguageID = 2057; // replaced by the system's language when settings are loaded
    QString UnpackedPath;
    QString ExtractionDirFormat = QStringLiteral("%filename%");
    bool ExtractComponentsToSubdirs = true;
    bool UncompressExecutables = false;
    bool AllowDuplicateFiles = true;
    bool EditModeByDefault = true;
    bool AlertOfStubs = true;
    bool ConfirmationOnDelete = true;
    bool ShowMajorMinorIDs = false;
    bool ShowComponentColors = false;
    bool MifAdvancedTasks = false;
    bool ImageFileNameAsSkinItemName = true;
    // Threads for extracting and building ("WorkerThreads"): 0 is one per core. Loading the
    // settings applies it (SetWorkerThreads); -j overrides it for one run.
    int WorkerThreads = 0;
};

TOptions &Options();

// The default settings file: a comment naming the program and "[RecentFiles]", UTF-8.
QByteArray DefaultSettingsFile();
// Writes the default settings file when none exists; write failures are ignored.
void WriteDefaultSettingsWhenMissing(const QString &path);

// Reads the global options from the file; "%appfolder%" in "UnpackedPath" stands for the program
// folder of AppFolders(). A file that cannot be read gives the defaults. The extraction folder is
// made when missing only with createFolders (the window's run: console verbs make nothing).
void LoadSettings(const QString &path, bool createFolders = true);
// Writes back the keys kept across runs, replacing values in place and keeping everything else,
// in the file's own encoding; a new file starts as DefaultSettingsFile. Failures are ignored, and
// a file that exists but cannot be read is left alone.
void SaveSettings(const QString &path);

// Value forms used by the settings file.
quint16 ParseLanguageId(const QString &text, quint16 fallback);
QString ExpandAppFolder(const QString &value, const QString &programFolder);
QString FoldAppFolder(const QString &value, const QString &programFolder);
