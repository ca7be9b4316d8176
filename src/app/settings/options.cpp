// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/options.h"

#include "app/cli/batchargs.h"
#include "app/settings/folders.h"
#include "app/settings/inifile.h"
#include "app/settings/languageid.h"
#include "base/savefile.h"
#include "base/tables.h"
#include "base/workers.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kAppFolder = QStringLiteral("%appfolder%");

// The boolean keys of section "Settings" and whether a run writes them back.
struct BoolOption
{
    const char *key;
    bool TOptions::*member;
    bool writtenBack;
};

constexpr BoolOption kBoolOptions[] = {
    { "ExtractComponentsToSubdirs", &TOptions::ExtractComponentsToSubdirs, true },
    { "UncompressExecutables", &TOptions::UncompressExecutables, true },
    { "AllowDuplicateFiles", &TOptions::AllowDuplicateFiles, true },
    { "EditModeByDefault", &TOptions::EditModeByDefault, true },
    { "AlertOfStubs", &TOptions::AlertOfStubs, false },
    { "ConfirmationOnDelete", &TOptions::ConfirmationOnDelete, false },
    { "ShowMajorMinorIDs", &TOptions::ShowMajorMinorIDs, false },
    { "ShowComponentColors", &TOptions::ShowComponentColors, false },
    { "MifAdvancedTasks", &TOptions::MifAdvancedTasks, false },
    { "ImageFileNameAsSkinItemName", &TOptions::ImageFileNameAsSkinItemName, true },
};

bool readBool(const TIniFile &ini, const QString &key, bool fallback)
{
    const std::optional<QString> text = ini.Value(kSection, key);
    if (!text)
        return fallback;
    bool ok = false;
    const int number = text->toInt(&ok);
    return ok ? number != 0 : fallback;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool ensureFolder(const QString &folder)
{
    return !folder.isEmpty() && QDir().mkpath(folder);
}

// The extraction folder: the configured one when it exists or can be made, else the user's
// documents folder + "Quillbox", else the program folder. Without create nothing is made, and a
// folder that would be made is taken as it is.
QString resolveUnpackedPath(QString value, const QString &programFolder, bool create)
{
    // Settings files written on Windows name their folders with backslashes.
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = ExpandAppFolder(value, programFolder);
    if (value.startsWith(kAppFolder, Qt::CaseInsensitive) && !path.isEmpty()
        && (!create || ensureFolder(path)))
        return FolderPath(path);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return FolderPath(path);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        const QString folder = JoinPath({ documents, QStringLiteral("Quillbox") });
        if (!create || ensureFolder(folder))
            return folder;
    }
    return programFolder;
}

} // namespace

TOptions &Options()
{
    static TOptions options;
    return options;
}

QByteArray DefaultSettingsFile()
{
    // Linux programs keep their settings as UTF-8 text, which grep and any editor read; a comment
    // first says whose file it is.
    return QByteArrayLiteral("; Settings of Quillbox, the editor of Symbian OS 9 installation packages\n"
                             "[RecentFiles]\n");
}

void WriteDefaultSettingsWhenMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(DefaultSettingsFile());
        CommitSaveFile(file);
    }
}

quint16 ParseLanguageId(const QString &text, quint16 fallback)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    uint value = 0;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toUInt(&ok, 16);
    else
        value = trimmed.toUInt(&ok, 10);
    return ok && value <= 0xFFFF ? quint16(value) : fallback;
}

QString ExpandAppFolder(const QString &value, const QString &programFolder)
{
    if (!value.startsWith(kAppFolder, Qt::CaseInsensitive))
        return value;
    return JoinPath({ programFolder, value.mid(kAppFolder.size()) });
}

QString FoldAppFolder(const QString &value, const QString &programFolder)
{
    if (programFolder.isEmpty() || !value.startsWith(programFolder, Qt::CaseSensitive))
        return value;
    return JoinPath({ kAppFolder, value.mid(programFolder.size()) });
}

void LoadSettings(const QString &path, bool createFolders)
{
    TIniFile ini;
    ini.Load(path); // an unreadable file reads as empty: every default
    TOptions &o = Options();
    o = TOptions();
    o.UILanguageID
        = ParseLanguageId(ini.Value(kSection, QStringLiteral("UILanguageID"), {}), SystemLanguageId());
    o.UnpackedPath = resolveUnpackedPath(
        ini.Value(kSection, QStringLiteral("UnpackedPath"), {}), AppFolders().ProgramFolder, createFolders);
    o.ExtractionDirFormat = ini.Value(kSection, QStringLiteral("ExtractionDirFormat"), o.ExtractionDirFormat);
    for (const BoolOption &option : kBoolOptions)
        o.*option.member = readBool(ini, QLatin1String(option.key), o.*option.member);
    // A count that is not one means the default, as for every other key.
    o.WorkerThreads
        = std::max(0, ParseThreadCount(ini.Value(kSection, QStringLiteral("WorkerThreads"), {}).trimmed()));
    SetWorkerThreads(o.WorkerThreads);
}

void SaveSettings(const QString &path)
{
    TIniFile ini;
    // Writing over a file that exists but cannot be read would lose what the user wrote in it.
    if (!ini.Load(path)) {
        if (QFileInfo::exists(path))
            return;
        ini.LoadBytes(DefaultSettingsFile());
    }
    const TOptions &o = Options();
    ini.SetValue(kSection, QStringLiteral("UILanguageID"), QString::number(o.UILanguageID));
    ini.SetValue(
        kSection, QStringLiteral("UnpackedPath"), FoldAppFolder(o.UnpackedPath, AppFolders().ProgramFolder));
    ini.SetValue(kSection, QStringLiteral("ExtractionDirFormat"), o.ExtractionDirFormat);
    for (const BoolOption &option : kBoolOptions)
        if (option.writtenBack)
            ini.SetValue(kSection, QLatin1String(option.key), boolText(o.*option.member));
    ini.Save(path);
}
