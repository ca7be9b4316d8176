// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The folders and files the program works with, fixed once at start-up. Every folder path ends
// with "/". Shipped data is read from the program folder (a build folder, or a copy of the program
// with its data beside it), else from the installed tree's share/quillbox/. The program writes its
// own files into the program folder when it runs from there and may write there; an installed
// program, or one in a folder it may not write, keeps its settings in the user's configuration
// folder and its other files in the user's data folder (XDG_CONFIG_HOME and XDG_DATA_HOME).

#include <QString>

struct TAppFolders
{
    QString ProgramFolder; // folder of the running executable
    QString ShareFolder; // where the shipped data lies: ProgramFolder, or share/quillbox/ when installed
    QString DataFolder; // where the program writes its own files
    QString ConfigFolder; // where the settings file lies
    QString TempRoot; // the user's cache folder + "quillbox/": the working folders of all runs
    QString TempFolder; // TempRoot + this process's mark (ProcessMark): working copies of this run
    QString LanguagesFolder; // ShareFolder + "Depot/Languages/"
    QString PluginsFolder; // ProgramFolder + "Plugins/"
    QString SettingsFile; // ConfigFolder + "vellum.ini"
    QString ExecutableTranslator; // PluginsFolder + "petran" (see FindExecutableTranslator)
    QString KeyPairStore; // DataFolder + "Depot/certstore.dat"
    QString SkinItemsDatabase; // ShareFolder + "Depot/skinitems.dat"
};

// Computes every path for a program folder; the temporary folder is named by this process's mark,
// so that a later run can tell that it was left by a run that ended without removing it. Creates
// nothing.
TAppFolders ComputeFolders(const QString &programFolder);

// The folders of this run; empty until SetAppFolders.
const TAppFolders &AppFolders();
void SetAppFolders(const TAppFolders &folders);

// The executable translation tool of the plug-ins folder, "petran" or "petran.exe", when one is
// there and can be run; empty otherwise (none is shipped).
QString FindExecutableTranslator(const TAppFolders &folders);

// Creates the temporary folder (and its missing parents), it and the folder of all runs above it
// readable by the user only.
bool CreateTempFolder(const QString &folder);
// Removes from the folder of all runs the working folders of processes that are gone (killed,
// crashed) with everything in them. Returns how many went.
int RemoveLeftFolders(const QString &root);
// Removes the temporary folder when it is empty; a folder with files left in it stays.
void RemoveTempFolderWhenEmpty(const QString &folder);

// A folder path in the program's form: "/" separators, ending with "/".
QString FolderPath(const QString &path);
