// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/startup.h"

#include "app/settings/folders.h"
#include "app/settings/inifile.h"
#include "app/settings/languagefile.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/tables.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whether the settings read at start named a UI language; until they are read nothing is chosen
// for the user.
bool &uiLanguageChosen()
{
    static bool chosen = true;
    return chosen;
}

} // namespace

QMap<quint32, QString> ReadLanguageNames(const QString &path)
{
    QMap<quint32, QString> names;
    TIniFile file;
    if (!file.Load(path))
        return names;
    QString key, value;
    for (const QString &line : file.SectionLines(QStringLiteral("SISLanguages"))) {
        bool ok = false;
        if (SplitIniLine(line, &key, &value)) {
            const quint32 number = key.toUInt(&ok);
            if (ok && !names.contains(number))
                names.insert(number, value);
        }
    }
    return names;
}

void InitializeModule(const QString &programFolder)
{
    SetAppFolders(ComputeFolders(programFolder));
    const TAppFolders &folders = AppFolders();
    const QString namesFile = folders.LanguagesFolder + QStringLiteral("english.txt");
    if (QFileInfo::exists(namesFile))
        SetLanguageNames(ReadLanguageNames(namesFile));
    PkgLanguageTable(); // read from the built-in data once, before anything needs it
    // What killed runs left goes at every start, as it never comes back by itself; this makes
    // nothing.
    RemoveLeftFolders(folders.TempRoot);
}

bool PrepareTempFolder()
{
    const QString &folder = AppFolders().TempFolder;
    return !folder.isEmpty() && CreateTempFolder(folder);
}

void LoadProgramSettings(TRunKind run)
{
    const QString &path = AppFolders().SettingsFile;
    if (run == TRunKind::Window)
        WriteDefaultSettingsWhenMissing(path);
    LoadSettings(path, run == TRunKind::Window);
    TIniFile ini;
    ini.Load(path);
    uiLanguageChosen()
        = ParseLanguageId(ini.Value(QStringLiteral("Settings"), QStringLiteral("UILanguageID"), {}), 0) != 0;
}

QString MissingLanguagesFolderMessage()
{
    const QString folder = AppFolders().LanguagesFolder;
    if (QFileInfo(folder).isDir())
        return {};
    return QString::asprintf("%s directory not found. %s cannot work. Please, reinstall application.",
        qUtf8Printable(QDir::toNativeSeparators(folder)), "Quillbox");
}

void LoadUILanguages(const QStringList &preferred)
{
    TLngCollection &collection = LanguageCollection();
    collection.ScanLanguages(AppFolders().LanguagesFolder);
    if (!uiLanguageChosen()) {
        const TUILanguage *start = collection.FindForLocales(preferred);
        Options().UILanguageID = start ? start->Id : kFallbackLanguageId;
    }
    TUILanguage *fallback = collection.FindLanguage(kFallbackLanguageId);
    if (!fallback)
        return;
    try {
        LoadLanguage(*fallback);
        MakeCurrent(*fallback);
    } catch (const QuillboxError &) {
        // A damaged English file leaves the built-in English texts, which say the same.
    }
}

TUILanguage *ApplyUILanguage(quint16 id, const QList<QObject *> &roots)
{
    TUILanguage *language = LanguageOrFallback(id);
    if (!language)
        return nullptr;
    SelectUILanguage(*language, roots);
    Options().UILanguageID = language->Id;
    return language;
}

void SaveProgramSettings()
{
    if (!AppFolders().SettingsFile.isEmpty())
        SaveSettings(AppFolders().SettingsFile);
}

void ShutDown()
{
    RemoveTempFolderWhenEmpty(AppFolders().TempFolder);
}
