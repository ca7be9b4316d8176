// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/imageexport.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "formats/mbm.h"
#include "formats/mif.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

constexpr quint32 kMbmFileStoreUid = 0x10000037;
constexpr quint32 kMbmRomUid = 0x10000041;
constexpr quint32 kMifMagic = 0x34232342;

QList<int> AllIndices(int count)
{
    QList<int> indices;
    for (int i = 0; i < count; ++i)
        indices.append(i);
    return indices;
}

// The index DLL named by a version 3 file, looked up case-insensitively in the file's folder.
std::unique_ptr<QFile> OpenIndexDll(const QString &mifPath, const QString &dllName)
{
    const QDir dir = QFileInfo(mifPath).absoluteDir();
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.compare(dllName, Qt::CaseInsensitive) != 0)
            continue;
        auto dll = std::make_unique<QFile>();
        if (OpenRegularFile(*dll, dir.filePath(name), kIndexDllBound).isEmpty())
            return dll;
    }
    return nullptr;
}

QStringList ExportMif(QFile &file, const QString &folder)
{
    TMifEntries entries;
    entries.LoadFromStream(&file);
    std::unique_ptr<QFile> dll;
    if (entries.Version() == 3 && entries.IndexDllUid()) {
        dll = OpenIndexDll(file.fileName(), entries.IndexDllName());
        if (dll)
            entries.LoadFromStream(&file, dll.get());
    }
    return ExtractMifEntries(entries, AllIndices(entries.Count()), folder);
}

QStringList ExportMbm(QFile &file, const QString &folder)
{
    TMBMEntries entries;
    entries.LoadFromStream(&file);
    return ExportMbmEntries(entries, AllIndices(entries.Count()), folder);
}

} // namespace

QString MbmDefaultName(int index)
{
    return QString::asprintf("Image%.2d.bmp", index + 1);
}

QString MifDefaultName(const TMifEntries &entries, int index)
{
    const TMifEntry &e = entries.Entry(index);
    if (e.IsLink)
        return QString::asprintf("Image%.2d.bmp", e.BitmapIndex() + 1);
    return QString::asprintf("Entry%.2d", index + 1) + MifKindExtension(e.DataKind);
}

QStringList ExportMbmEntries(const TMBMEntries &entries, const QList<int> &indices, const QString &folder)
{
    QStringList written;
    const QDir dir(folder);
    for (int index : indices) {
        const QString path = dir.filePath(MbmDefaultName(index));
        entries.ExportBitmap(index, path);
        written.append(path);
    }
    return written;
}

QStringList ExtractMifEntries(const TMifEntries &entries, const QList<int> &indices, const QString &folder)
{
    QStringList written;
    const QDir dir(folder);
    for (int index : indices) {
        if (entries.Entry(index).IsLink)
            continue;
        const QString path = dir.filePath(MifDefaultName(entries, index));
        entries.ExtractEntry(index, path);
        written.append(path);
    }
    return written;
}

QStringList ExportImages(const QString &filePath, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(filePath);
    QFile file;
    if (const QString reason = OpenRegularFile(file, filePath, kImageFileBound); !reason.isEmpty())
        throwError(QStringLiteral("Cannot open %1: %2").arg(shown, reason));
    const quint32 magic = le::read<quint32>(file);
    const bool mif = magic == kMifMagic;
    if (!mif && magic != kMbmFileStoreUid && magic != kMbmRomUid)
        throwError(QStringLiteral("%1 is neither an MBM nor a MIF file").arg(shown));
    if (!QDir().mkpath(folder))
        throwError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    try {
        return mif ? ExportMif(file, folder) : ExportMbm(file, folder);
    } catch (const TWriteError &) {
        throw; // it names the file written, not the one read
    } catch (const QuillboxError &error) {
        throwError(QStringLiteral("%1: %2").arg(shown, error.message()));
    }
}
