/*
 * Holds the program's settings in one shared object and moves them between it and an ini file.
 * LoadSettings resets the object to defaults and then lays over it the values the file has, each
 * parser falling back to the default for text it cannot use. SaveSettings reads the file first and
 * sets its keys in what was read, so it starts from the existing content. A path under the program
 * folder is stored with a placeholder, which loading expands and saving puts back.
 */
#include "app/options.h"

#include "app/folders.h"
#include "app/inifile.h"
#include "app/languageid.h"
#include "base/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kAppFolder = QStringLiteral("%appfolder%");

// A missing key and text that is not a number both give the fallback. Any number but zero is true:
// "2" and "-1" are true, "0" is false, "yes" is the fallback.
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
    // mkpath also succeeds for a folder that exists already; the empty path is refused first.
    return !folder.isEmpty() && QDir().mkpath(folder);
}

// The extraction folder: the configured one when it exists or can be made, else the user's
// documents folder + "Quillbox", else the program folder.
QString resolveUnpackedPath(const QString &value, const QString &programFolder)
{
    QString path = ExpandAppFolder(value, programFolder);
    // Only a value under the placeholder is created when missing. Any other path must exist as a
    // folder, or the choice moves on to the documents folder.
    if (value.startsWith(kAppFolder, Qt::CaseInsensitive))
        ensureFolder(path);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return FolderPath(path);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        const QString folder = JoinPath({ documents, QStringLiteral("Quillbox") });
        if (ensureFolder(folder))
            return folder;
    }
    return programFolder;
}

} // namespace

TOptions &Options()
{
    // Built on the first call and shared by every caller, so changes made through the reference
    // are seen everywhere.
    static TOptions options;
    return options;
}

QByteArray DefaultSettingsFile()
{
    const QString text = QStringLiteral("[RecentFiles]");
    // UTF-16 with its byte order mark, low byte first: "[" becomes 5B 00. The 13 characters give
    // 28 bytes with the mark.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

void WriteDefaultSettingsWhenMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    // QSaveFile does not create missing folders. It puts the file in place only on commit, and a
    // failure here is silent.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(DefaultSettingsFile());
        file.commit();
    }
}

// Takes decimal or 0x-prefixed text: "1033" and "0x0409" give the same id. Empty text, as from a
// missing key, gives the fallback.
quint16 ParseLanguageId(const QString &text, quint16 fallback)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    uint value = 0;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toUInt(&ok, 16);
    else
        value = trimmed.toUInt(&ok, 10);
    // The range is tested before narrowing; otherwise 65536 would be cut to 0 instead of giving
    // the fallback.
    return ok && value <= 0xFFFF ? quint16(value) : fallback;
}

QString ExpandAppFolder(const QString &value, const QString &programFolder)
{
    if (!value.startsWith(kAppFolder, Qt::CaseInsensitive))
        return value;
    // The placeholder counts only at the start, in any letter case, and its 11 characters are cut
    // off before joining.
    return JoinPath({ programFolder, value.mid(kAppFolder.size()) });
}

QString FoldAppFolder(const QString &value, const QString &programFolder)
{
    // Every string starts with the empty one, so without this test an unknown program folder would
    // put the placeholder before any path.
    if (programFolder.isEmpty() || !value.startsWith(programFolder, Qt::CaseSensitive))
        return value;
    return JoinPath({ kAppFolder, value.mid(programFolder.size()) });
}

void LoadSettings(const QString &path)
{
    TIniFile ini;
    ini.Load(path); // an unreadable file reads as empty: every default
    TOptions defaults;
    defaults.UILanguageID = SystemLanguageId();
    TOptions &o = Options();
    // Starting from the defaults keeps values of an earlier load from surviving when the new file
    // lacks their keys.
    o = defaults;
    const QString programFolder = AppFolders().ProgramFolder;
    o.UILanguageID = ParseLanguageId(ini.Value(kSection, QStringLiteral("UILanguageID"), {}), o.UILanguageID);
    // This can create a folder, so loading the settings may touch the disk.
    o.UnpackedPath
        = resolveUnpackedPath(ini.Value(kSection, QStringLiteral("UnpackedPath"), {}), programFolder);
    o.ExtractionDirFormat = ini.Value(kSection, QStringLiteral("ExtractionDirFormat"), o.ExtractionDirFormat);
    o.ExtractComponentsToSubdirs
        = readBool(ini, QStringLiteral("ExtractComponentsToSubdirs"), o.ExtractComponentsToSubdirs);
    o.UncompressExecutables = readBool(ini, QStringLiteral("UncompressExecutables"), o.UncompressExecutables);
    o.AllowDuplicateFiles = readBool(ini, QStringLiteral("AllowDuplicateFiles"), o.AllowDuplicateFiles);
    o.EditModeByDefault = readBool(ini, QStringLiteral("EditModeByDefault"), o.EditModeByDefault);
    o.AlertOfStubs = readBool(ini, QStringLiteral("AlertOfStubs"), o.AlertOfStubs);
    o.ConfirmationOnDelete = readBool(ini, QStringLiteral("ConfirmationOnDelete"), o.ConfirmationOnDelete);
    o.ShowMajorMinorIDs = readBool(ini, QStringLiteral("ShowMajorMinorIDs"), o.ShowMajorMinorIDs);
    o.ShowComponentColors = readBool(ini, QStringLiteral("ShowComponentColors"), o.ShowComponentColors);
    o.MifAdvancedTasks = readBool(ini, QStringLiteral("MifAdvancedTasks"), o.MifAdvancedTasks);
    o.ImageFileNameAsSkinItemName
        = readBool(ini, QStringLiteral("ImageFileNameAsSkinItemName"), o.ImageFileNameAsSkinItemName);
}

void SaveSettings(const QString &path)
{
    TIniFile ini;
    // Writing over a file that exists but cannot be read would lose what the user wrote in it.
    if (!ini.Load(path) && QFileInfo::exists(path))
        return;
    const TOptions &o = Options();
    ini.SetValue(kSection, QStringLiteral("UILanguageID"), QString::number(o.UILanguageID));
    // Stored relative to the placeholder, the folder still resolves after the program folder has
    // moved.
    ini.SetValue(
        kSection, QStringLiteral("UnpackedPath"), FoldAppFolder(o.UnpackedPath, AppFolders().ProgramFolder));
    ini.SetValue(kSection, QStringLiteral("ExtractionDirFormat"), o.ExtractionDirFormat);
    ini.SetValue(
        kSection, QStringLiteral("ExtractComponentsToSubdirs"), boolText(o.ExtractComponentsToSubdirs));
    ini.SetValue(kSection, QStringLiteral("UncompressExecutables"), boolText(o.UncompressExecutables));
    ini.SetValue(kSection, QStringLiteral("AllowDuplicateFiles"), boolText(o.AllowDuplicateFiles));
    ini.SetValue(kSection, QStringLiteral("EditModeByDefault"), boolText(o.EditModeByDefault));
    ini.SetValue(
        kSection, QStringLiteral("ImageFileNameAsSkinItemName"), boolText(o.ImageFileNameAsSkinItemName));
    ini.Save(path);
}
