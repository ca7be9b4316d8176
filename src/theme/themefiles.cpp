// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "theme/themefiles.h"

#include "base/regularfile.h"
#include "formats/aknskindesc.h"
#include "pkg/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Locates the image files a skin names, settles the names they are installed under, and derives
// the name of a MIF file's index DLL from its header. Each search builds candidate paths under a
// folder and takes the first that is a file, giving an empty string when there is none. The
// folders are kept with a closing slash, since paths are joined and searched as plain text.
constexpr quint32 kMifMagic = 0x34232342;
constexpr qint64 kMifV3HeaderBytes = 20;

// The installed skins' import folder, relative to a drive root.
QString importFolder(const QString &installFolder)
{
    return QStringLiteral("private/10207114/import/") + installFolder + u'/';
}

QString existingFile(const QString &folder, const QString &relative)
{
    const QString path = ResolveSourcePath(folder, relative);
    return QFileInfo(path).isFile() ? path : QString();
}

QString findImageFile(const QString &folder, const QString &installFolder, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString skins = QStringLiteral("resource/skins/") + installFolder + u'/';
    const QString import = importFolder(installFolder);
    for (const QString &relative : { name, skins + name, import + name }) {
        const QString found = existingFile(folder, relative);
        if (!found.isEmpty())
            return found;
    }
    // The skin sits in an extracted package's import folder; the images lie in the same tree.
    const qsizetype at = folder.indexOf(import);
    // For example, with F as the install folder, /t/private/10207114/import/F/ becomes /t/ and the
    // file is sought as /t/resource/skins/F/name.
    if (at < 0)
        return {};
    QString root = folder;
    root.remove(at, import.size());
    return existingFile(root, skins + name);
}

} // namespace

TThemeImageFiles FindThemeImageFiles(const TAknSkinDesc &skin, const QString &skinPath)
{
    QString folder = QFileInfo(skinPath).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString installFolder = skin.InstallFolder();
    // Skins name their files as a Symbian path may; only the file name counts here.
    const auto fileName = [](const QString &name) { return SourceFileName(name); };
    return { findImageFile(folder, installFolder, fileName(skin.MIFFileName)),
        findImageFile(folder, installFolder, fileName(skin.MBMFileName)) };
}

TThemeInstallNames ThemeInstallNames(const TAknSkinDesc &skin, const QString &mifPath, const QString &mbmPath)
{
    const auto name = [](const QString &named, const QString &chosen) {
        // Without a chosen file there is nothing to install, even if the skin names one.
        if (chosen.isEmpty())
            return QString();
        const QString given = SourceFileName(named.trimmed());
        return given.isEmpty() ? QFileInfo(chosen).fileName() : given;
    };
    return { name(skin.MIFFileName, mifPath), name(skin.MBMFileName, mbmPath) };
}

TThemeImageFiles FindThemeImageFiles(const QString &skinPath)
{
    TAknSkinDesc skin;
    skin.LoadFromFile(skinPath);
    return FindThemeImageFiles(skin, skinPath);
}

QString MifIndexDllName(const QString &mifPath)
{
    QFile file;
    // A file of exactly 20 bytes is turned away too: it would be a header with nothing after it.
    if (!OpenRegularFile(file, mifPath).isEmpty() || file.size() <= kMifV3HeaderBytes)
        return {};
    const QByteArray header = file.read(kMifV3HeaderBytes);
    if (header.size() != kMifV3HeaderBytes)
        return {};
    const auto word = [&header](int at) { return qFromLittleEndian<quint32>(header.constData() + at); };
    // The third word is compared as signed, so 0xFFFFFFFF counts as -1 and fails like any value up
    // to 16.
    if (word(0) != kMifMagic || word(4) != 3 || qint32(word(8)) <= 16)
        return {};
    // Padded to eight digits: 0x1234 gives 00001234.dll.
    return QString::asprintf("%08X.dll", word(16));
}

QString FindMifIndexDll(const QString &mifPath)
{
    const QString name = MifIndexDllName(mifPath);
    if (name.isEmpty())
        return {};
    QString folder = QFileInfo(mifPath).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return existingFile(folder, name);
}
