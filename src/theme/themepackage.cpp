// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "theme/themepackage.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/tables.h"
#include "formats/aknskindesc.h"
#include "formats/mif.h"
#include "sis/condition.h"
#include "sis/duplicatefiles.h"
#include "sis/editing.h"
#include "sis/sisfile.h"
#include "theme/themefiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr quint32 kS60ThirdEditionUid = 0x101F7961;
constexpr quint32 kThemeDevices[] = { kS60ThirdEditionUid, 0x1028315F, 0x20022E6D };

struct TThemeDependency
{
    quint32 Uid;
    const char *Name;
};
constexpr TThemeDependency kThemeDependencies[]
    = { { kPlatformPatchUid, "Series60SkinsSupport" }, { 0x10207113, "Series60ScalableSkinsSupport" } };

// A file that is there but no regular file (a FIFO, a device) is refused as such; a folder is
// no file at all.
void requireFile(const QString &path, const char *message)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || QFileInfo(path).isDir())
        throwError(QString::fromLatin1(message));
    if (!IsRegularFile(path))
        throwError(QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(path));
}

// The MIF with its index taken from the DLL, as version 2. A file of another version has its
// index inside and goes in as it is: reading it with a DLL's index would mix up its icons.
QByteArray convertedMif(const QString &mifPath, const QString &dllPath)
{
    QByteArray bytes = ReadRegularFile(mifPath, kImageFileBound);
    if (MifIndexDllName(mifPath).isEmpty())
        return bytes;
    QBuffer mif(&bytes);
    mif.open(QIODevice::ReadWrite);
    QFile dll;
    OpenForReading(dll, dllPath, kIndexDllBound);
    TMifEntries entries;
    entries.LoadFromStream(&mif, &dll);
    entries.ConvertToVersion2();
    mif.close();
    return bytes;
}

QString vendorOf(const TAknSkinDesc &skin)
{
    if (!skin.Author().isEmpty())
        return skin.Author();
    if (!skin.Copyright().isEmpty())
        return skin.Copyright();
    return QStringLiteral("Unknown Vendor");
}

// Replaces the first string and leaves later ones alone; an empty array gets the text as its first
// entry.
void setFirst(TSISStringArray &array, const QString &text)
{
    if (array.Count() == 0)
        array.Add(text);
    else
        array.SetStrings(0, text);
}

struct TThemeImages
{
    const QByteArray *ConvertedMif; // null: the MIF file goes in as it is
    QString MifPath;
    QString MbmPath;
    TThemeInstallNames Names;
};

// A file entry of bytes made here rather than read from a file.
void addBytes(
    TSISPackageContents &contents, TSISInstallBlock &block, const QString &target, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    AddFileEntry(contents, block, target, &buffer, FileOperation::Install, TDataRebuild::Deferred);
}

void addImages(
    TSISPackageContents &contents, TSISInstallBlock &block, const QString &folder, const TThemeImages &images)
{
    const QString mifTarget = folder + images.Names.Mif;
    if (images.ConvertedMif)
        addBytes(contents, block, mifTarget, *images.ConvertedMif);
    else
        AddFileEntryFromDisk(
            contents, block, mifTarget, images.MifPath, FileOperation::Install, TDataRebuild::Deferred);
    AddFileEntryFromDisk(contents, block, folder + images.Names.Mbm, images.MbmPath, FileOperation::Install,
        TDataRebuild::Deferred);
}

// The skin's bytes naming the image files by the names they are installed under; empty when the
// skin names them already (it then goes in as it is).
QByteArray skinNamingImages(TAknSkinDesc &skin, const TThemeInstallNames &names)
{
    bool named = false;
    for (auto [name, installed] :
        { std::pair { &skin.MIFFileName, names.Mif }, std::pair { &skin.MBMFileName, names.Mbm } })
        if (name->trimmed().isEmpty()) {
            *name = installed;
            named = true;
        }
    if (!named)
        return {};
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    skin.SaveToStream(bytes);
    return bytes.data();
}

} // namespace

void BuildThemePackage(const QString &sknPath, const QString &mifPath, TSISFile &package,
    const QString &mbmPath, const QString &dllPath)
{
    requireFile(sknPath, "Skin file not found");
    requireFile(mifPath, "Multi-image file not found");
    if (!dllPath.isEmpty())
        requireFile(dllPath, "MifIndex DLL specified but not found");
    requireFile(mbmPath, "Multi-bitmap file not found");

    TSISPackageContents &contents = package.Contents();
    RequireWorkStreams(contents);
    QByteArray mif;
    if (!dllPath.isEmpty())
        mif = convertedMif(mifPath, dllPath);

    TAknSkinDesc skin;
    skin.LoadFromFile(sknPath);
    const QString installFolder = skin.InstallFolder();
    if (installFolder.isEmpty())
        throwError(QStringLiteral("Error reading skin file"));
    const QString vendor = vendorOf(skin);
    const TThemeInstallNames names = ThemeInstallNames(skin, mifPath, mbmPath);
    const QByteArray namingSkin = skinNamingImages(skin, names);

    TSISController &top = contents.Controller();
    TSISInfo &info = top.Info;
    info.SetUID(kPlatformPatchUid);
    setFirst(info.Names, skin.Name());
    info.VendorUniqueName.Set(vendor);
    setFirst(info.VendorNames, vendor);
    info.InstallType = InstallType::SP;
    info.Version.Major = 1;
    info.Version.Minor = 0;
    info.Version.Build = 0;

    TSISPrerequisites &prerequisites = top.Prerequisites;
    prerequisites.TargetDevices.Clear();
    for (quint32 uid : kThemeDevices) {
        TSISDependency &device = prerequisites.TargetDevices.Add();
        device.UID = uid;
        device.Names.Add(DeviceName(uid));
    }
    prerequisites.Dependencies.Clear();
    for (const TThemeDependency &dependency : kThemeDependencies) {
        TSISDependency &item = prerequisites.Dependencies.Add();
        item.UID = dependency.Uid;
        item.Names.Add(QString::fromLatin1(dependency.Name));
    }

    // The platform patch UID: identical files of the two branches share their data.
    contents.KeepDuplicates = false;
    const QString import = QStringLiteral("!:\\private\\10207114\\import\\") + installFolder + u'\\';
    AddFileEntry(contents, top.InstallBlock, import + installFolder + QStringLiteral(".ini"), nullptr,
        FileOperation::Null, TDataRebuild::Deferred);
    const QString skinTarget = import + QFileInfo(sknPath).fileName();
    if (namingSkin.isEmpty())
        AddFileEntryFromDisk(
            contents, top.InstallBlock, skinTarget, sknPath, FileOperation::Install, TDataRebuild::Deferred);
    else
        addBytes(contents, top.InstallBlock, skinTarget, namingSkin);

    const TThemeImages images { dllPath.isEmpty() ? nullptr : &mif, mifPath, mbmPath, names };
    TSISIf &branch = top.InstallBlock.Ifs.Add();
    branch.Expression.Operator = ExprOperator::Package;
    branch.Expression.LeftOperand
        = std::make_unique<TSISExpression>(ExprOperator::Number, qint32(kS60ThirdEditionUid));
    addImages(contents, branch.InstallBlock, import, images);

    TSISElseIf &otherwise = branch.ElseIfs.Add();
    otherwise.Expression.MakeElse();
    addImages(contents, otherwise.InstallBlock,
        QStringLiteral("!:\\resource\\skins\\") + installFolder + u'\\', images);
    contents.RebuildData();
}
