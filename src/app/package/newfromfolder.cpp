// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/newfromfolder.h"

#include "app/package/identityedit.h"
#include "base/regularfile.h"
#include "base/tables.h"
#include "base/texts.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/editing.h"
#include "sis/filedescription.h"
#include "sis/filestore.h"
#include "sis/info.h"
#include "sis/packagecodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

void scanInto(const QString &folder, QStringList &files)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Links are not followed: a link to a parent would never end.
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            scanInto(entry.filePath(), files);
        else if (!entry.fileName().endsWith(QStringLiteral(".pkg")))
            files.append(entry.filePath());
    }
}

QString backslashed(QString path)
{
    return path.replace(u'/', u'\\');
}

bool hasDrive(const QString &target)
{
    return target.size() >= 2 && target.at(1) == u':';
}

} // namespace

quint32 ProposedFolderUid()
{
    return 0xE0000000u + QRandomGenerator::global()->bounded(0x0FFFFFFFu);
}

QStringList ScanSourceFolder(const QString &folder)
{
    QStringList files;
    scanInto(folder, files);
    return files;
}

QString FileListItemText(const QString &path, const QString &folder)
{
    const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(root) ? QStringLiteral("../") + path.mid(root.size()) : path;
}

QString TargetFromExtractedPath(const QString &path, const QString &sourceFolder)
{
    QString folder = backslashed(sourceFolder);
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    QString result = backslashed(path);
    if (result.startsWith(folder))
        result.remove(0, folder.size());
    else if (result.startsWith(u'\\'))
        result.remove(0, 1);
    else if (result.mid(1, 2) == QStringLiteral(":\\"))
        result.remove(0, 3);

    // A first folder "c_" or "c" names the drive the file came from.
    int k = result.indexOf(u'_') + 1;
    if (k == 0)
        k = result.indexOf(u'\\') + 1;
    if (k == 2) {
        const QChar first = result.at(0);
        const bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
        if (letter || first == u'!') {
            if (result.at(1) == u'\\')
                result.insert(1, u':');
            else
                result.replace(1, 1, QStringLiteral(":\\"));
        }
    }
    if (!hasDrive(result))
        result.prepend(QStringLiteral("!:\\"));

    // Folders in front of the first well-known one (the package's own folder) are dropped.
    const QString lower = result.toLower();
    for (const char *word : { "private", "resource", "sys", "system", "data" }) {
        const int at = lower.indexOf(QLatin1String(word));
        if (at < 0)
            continue;
        if (at > 3)
            result.remove(3, at - 3);
        return result;
    }
    const QString embedded = QStringLiteral("embedded components\\");
    const int at = lower.indexOf(embedded);
    if (at >= 0)
        result.remove(at, embedded.size());
    return result;
}

quint32 OperationForTarget(const QString &target)
{
    const bool inRoot
        = hasDrive(target) && target.size() > 3 && target.at(2) == u'\\' && target.indexOf(u'\\', 3) < 0;
    return inRoot && target.endsWith(QStringLiteral(".txt")) ? FileOperation::Text : FileOperation::Install;
}

QString TAddFilesResult::Report() const
{
    if (unreadable.isEmpty())
        return {};
    QStringList lines { CaptionText(140,
                            QStringLiteral("The following files were not added. They are not accessible or "
                                           "do not exist:")),
        QString() };
    for (const QString &path : unreadable)
        lines.append(QDir::toNativeSeparators(path));
    return lines.join(u'\n');
}

TAddFilesResult AddListedFiles(
    TSISPackageContents &contents, const TFileListStruct &list, qint64 freeSpace, TDataProgress *progress)
{
    RequireWorkStreams(contents);
    TAddFilesResult result;
    TSISInstallBlock &block = contents.Controller().InstallBlock;
    TDataProgress *previous = contents.Progress;
    if (progress)
        contents.Progress = progress;
    const auto finish = [&] {
        if (result.added > 0)
            contents.RebuildData();
        contents.Progress = previous;
    };
    // The files are read and compressed together, in parallel, once all are listed.
    TFileStoreBatch batch(contents);
    try {
        for (const QString &path : list.Files) {
            QFile file;
            // A FIFO or a device in the folder would block the open or never end.
            if (!OpenRegularFile(file, path).isEmpty()) {
                result.unreadable.append(path);
                continue;
            }
            if (freeSpace >= 0 && file.size() >= freeSpace) {
                result.outOfSpace = true;
                break;
            }
            file.close();
            QString target = TargetFromExtractedPath(path, list.SourceFolder);
            const quint32 operation = OperationForTarget(target);
            if (operation == FileOperation::Text)
                target.clear();
            batch.Add(block, target, operation, path);
            ++result.added;
        }
        batch.Store();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}

void ApplyFolderParameters(TSISController &controller, const TFileListStruct &list)
{
    TSISInfo &info = controller.Info;
    info.SetUID(list.UID ? list.UID : 1);
    if (info.Names.Count() == 0)
        info.Names.Add(list.PackageName);
    else
        info.Names.SetStrings(0, list.PackageName);
    // An index the list lacks makes an application.
    if (!ApplyInstallTypeChoice(list.InstallTypeIndex, info.InstallType, info.InstallFlags))
        ApplyInstallTypeChoice(0, info.InstallType, info.InstallFlags);
}
