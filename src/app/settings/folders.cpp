// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/folders.h"

#include "base/leftovers.h"
#include "base/processmark.h"
#include "base/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

TAppFolders &folders()
{
    static TAppFolders value;
    return value;
}

bool folderWritable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// The program folder when the data lies beside the program, else the installed tree's data folder
// when that holds it; the program folder again when neither does (the start-up then says what is
// missing there).
QString shareFolder(const QString &programFolder)
{
    if (QFileInfo(programFolder + QStringLiteral("Depot")).isDir())
        return programFolder;
    const QString installed
        = FolderPath(QDir::cleanPath(programFolder + QStringLiteral(QUILLBOX_SHARE_FROM_BIN)));
    if (QFileInfo(installed + QStringLiteral("Depot")).isDir())
        return installed;
    return programFolder;
}

QString userFolder(QStandardPaths::StandardLocation location, const QString &fallback)
{
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? fallback : FolderPath(folder);
}

} // namespace

QString FolderPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    QString result = QDir::fromNativeSeparators(path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

TAppFolders ComputeFolders(const QString &programFolder)
{
    TAppFolders f;
    f.ProgramFolder = FolderPath(programFolder);
    f.ShareFolder = shareFolder(f.ProgramFolder);
    f.DataFolder = f.ProgramFolder;
    f.ConfigFolder = f.ProgramFolder;
    // An installed program never writes beside itself, even where it could (run by root).
    if (f.ShareFolder != f.ProgramFolder || !folderWritable(f.ProgramFolder)) {
        f.DataFolder = userFolder(QStandardPaths::AppDataLocation, f.ProgramFolder);
        f.ConfigFolder = userFolder(QStandardPaths::AppConfigLocation, f.DataFolder);
    }
    // Working copies are as large as the packages (a gigabyte and more): the cache folder is on
    // disk, where the runtime folder is a small tmpfs.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    f.TempRoot = cache.isEmpty() ? JoinPath({ f.ProgramFolder, QStringLiteral("Temp") })
                                 : JoinPath({ cache, QStringLiteral("quillbox") });
    f.TempFolder = JoinPath({ f.TempRoot, ProcessMark() });
    f.LanguagesFolder = JoinPath({ f.ShareFolder, QStringLiteral("Depot"), QStringLiteral("Languages") });
    f.PluginsFolder = JoinPath({ f.ProgramFolder, QStringLiteral("Plugins") });
    f.SettingsFile = f.ConfigFolder + QStringLiteral("vellum.ini");
    f.ExecutableTranslator = f.PluginsFolder + QStringLiteral("petran");
    f.KeyPairStore = JoinPath({ f.DataFolder, QStringLiteral("Depot") }) + QStringLiteral("certstore.dat");
    f.SkinItemsDatabase
        = JoinPath({ f.ShareFolder, QStringLiteral("Depot") }) + QStringLiteral("skinitems.dat");
    return f;
}

const TAppFolders &AppFolders()
{
    return folders();
}

void SetAppFolders(const TAppFolders &value)
{
    folders() = value;
}

QString FindExecutableTranslator(const TAppFolders &folders)
{
    for (const QString &name : { QStringLiteral("petran"), QStringLiteral("petran.exe") }) {
        const QFileInfo info(folders.PluginsFolder + name);
        if (info.isFile() && info.isExecutable())
            return info.filePath();
    }
    return {};
}

bool CreateTempFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    // Working copies of packages land here: nobody else needs to see them, nor the folders of
    // the other runs beside it. Another run may make the folder above at the same time.
    const QString root = QFileInfo(QDir::cleanPath(folder)).path();
    const QFileDevice::Permissions owner
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QDir().mkpath(QFileInfo(root).path());
    if (!QFileInfo(root).isDir())
        QDir().mkdir(root, owner);
    QDir().mkdir(folder, owner);
    return QFileInfo(folder).isDir();
}

int RemoveLeftFolders(const QString &root)
{
    return root.isEmpty() ? 0 : RemoveStaleProcessFolders(root);
}

void RemoveTempFolderWhenEmpty(const QString &folder)
{
    if (!folder.isEmpty())
        QDir().rmdir(folder); // fails, as wanted, while files remain
}
