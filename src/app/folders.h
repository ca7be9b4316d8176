#pragma once

// The folders and files the program works with, fixed once at start-up. Every folder path ends
// with "/". Shipped data is read from the program folder; files the program writes for itself go
// to the program folder when it is writable, else to the user's data folder.

#include <QString>

struct TAppFolders
{
    QString ProgramFolder; // folder of the running executable
    QString DataFolder; // where the program writes its own files
    QString TempRoot; // the user's local data folder + "Quillbox/"
    QString TempFolder; // TempRoot + eight upper-case hexadecimal digits
    QString LanguagesFolder; // ProgramFolder + "Depot/Languages/"
    QString PluginsFolder; // ProgramFolder + "Plugins/"
    QString SettingsFile; // DataFolder + "vellum.ini"
    QString ExecutableTranslator; // PluginsFolder + "petran" (see FindExecutableTranslator)
    QString KeyPairStore; // DataFolder + "Depot/certstore.dat"
    QString SkinItemsDatabase; // ProgramFolder + "Depot/skinitems.dat"
};

// Computes every path for a program folder, drawing the temporary folder's name from a freshly
// seeded generator. Creates nothing.
TAppFolders ComputeFolders(const QString &programFolder);

// The folders of this run; empty until SetAppFolders.
const TAppFolders &AppFolders();
void SetAppFolders(const TAppFolders &folders);

// The executable translation tool of the plug-ins folder, "petran" or "petran.exe", when one is
// there and can be run; empty otherwise (none is shipped).
QString FindExecutableTranslator(const TAppFolders &folders);

// Creates the temporary folder (and its missing parents), readable by the user only.
bool CreateTempFolder(const QString &folder);
// Removes the temporary folder when it is empty; a folder with files left in it stays.
void RemoveTempFolderWhenEmpty(const QString &folder);

// A folder path in the program's form: "/" separators, ending with "/".
QString FolderPath(const QString &path);
