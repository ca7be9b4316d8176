// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/imageexport.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "formats/vectoricon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <memory>

namespace {

// Exports the pictures of an MBM or MIF file into a folder and returns the paths written.
// ExportImages recognises the file by its first four bytes and hands it to ExportMbm or ExportMif,
// which load the entries and pass all indices to the functions that also serve a selection. MIF
// entries that are links hold no picture themselves, so their bitmaps come from an MBM file of the
// same base name beside the MIF. Failures of single MIF entries go into the caller's list when
// there is one, while write errors end the export.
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
    // The folder is listed and compared by name because a direct open would miss a different case
    // on a case-sensitive file system.
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.compare(dllName, Qt::CaseInsensitive) != 0)
            continue;
        auto dll = std::make_unique<QFile>();
        // An empty reason means the file opened. A match that cannot be opened is passed over, and
        // null is returned when none is left.
        if (OpenRegularFile(*dll, dir.filePath(name), kIndexDllBound).isEmpty())
            return dll;
    }
    return nullptr;
}

bool hasLinks(const TMifEntries &entries)
{
    for (int i = 0; i < entries.Count(); ++i)
        if (entries.Entry(i).IsLink)
            return true;
    return false;
}

QStringList ExportMif(QFile &file, const QString &folder, bool svg, QStringList *failures)
{
    TMifEntries entries;
    entries.LoadFromStream(&file);
    std::unique_ptr<QFile> dll;
    // The first load is needed to learn the version and the DLL's name; only then can the file be
    // loaded again with the DLL. If no DLL is found, the entries of the first load are used.
    if (entries.Version() == 3 && entries.IndexDllUid()) {
        dll = OpenIndexDll(file.fileName(), entries.IndexDllName());
        if (dll)
            entries.LoadFromStream(&file, dll.get());
    }
    TImageExportOptions options;
    options.Svg = svg;
    // Declared outside the block because options.LinkedBitmaps points to mbm until
    // ExtractMifEntries returns.
    QFile mbmFile;
    TMBMEntries mbm;
    if (hasLinks(entries)) {
        const QString mbmPath = CompanionMbmPath(file.fileName());
        const QString expected = QFileInfo(file.fileName()).completeBaseName() + QStringLiteral(".mbm");
        QString problem;
        if (mbmPath.isEmpty()) {
            problem = QStringLiteral("its bitmap is in %1, which is not beside the MIF file").arg(expected);
        } else {
            try {
                OpenForReading(mbmFile, mbmPath, kImageFileBound);
                mbm.LoadFromStream(&mbmFile);
                // Set only after the load succeeded. On any problem it stays null, and
                // ExtractMifEntries then skips the links while still exporting the data entries.
                options.LinkedBitmaps = &mbm;
            } catch (const QuillboxError &error) {
                problem = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(mbmPath), error.message());
            }
        }
        // Reported here for each link, since ExtractMifEntries passes over links without bitmaps
        // silently.
        if (!problem.isEmpty() && failures)
            for (int i = 0; i < entries.Count(); ++i)
                if (entries.Entry(i).IsLink)
                    failures->append(MifDefaultName(entries, i) + QStringLiteral(": ") + problem);
    }
    return ExtractMifEntries(entries, AllIndices(entries.Count()), folder, options, failures);
}

// Writes the bytes to path, replacing a file there only once they are complete.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    SaveFile(path, [&](QIODevice &device) {
        // A short write is raised inside the callback, so SaveFile does not take the file for
        // complete.
        if (device.write(bytes) != bytes.size())
            RaiseWriteFailure(device);
    });
}

QString stem(const QString &name)
{
    // Just the last suffix goes: "a.b.bmp" gives "a.b". A name whose only dot comes first is kept
    // whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// One entry: a link as its bitmaps, data as its bytes and, when asked, its SVG text beside.
void writeMifEntry(const TMifEntries &entries, int index, const QString &path,
    const TImageExportOptions &options, QStringList &written)
{
    const TMifEntry &e = entries.Entry(index);
    if (e.IsLink) {
        // LinkedBitmaps must not be null here; ExtractMifEntries filters out links when it is.
        written += ExportMifLink(entries, index, *options.LinkedBitmaps, path);
        return;
    }
    entries.ExtractEntry(index, path);
    // Recorded before the conversion, so the entry's own file is listed even if its SVG text
    // fails.
    written.append(path);
    if (!options.Svg || !HasSvgConversion(e.DataKind))
        return;
    // The entry is extracted a second time, into memory, as the converter takes its bytes.
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    entries.ExtractEntry(index, data);
    QByteArray svg;
    try {
        svg = VectorIconToSvg(data.data()).Text;
    } catch (const QuillboxError &error) {
        // The added words show that only the conversion failed; ExtractMifEntries puts the entry's
        // name in front.
        throwError(QStringLiteral("no SVG text: ") + error.message());
    }
    const QString svgPath = QFileInfo(path).dir().filePath(SvgConversionName(QFileInfo(path).fileName()));
    writeBytes(svgPath, svg);
    written.append(svgPath);
}

QStringList ExportMbm(QFile &file, const QString &folder)
{
    TMBMEntries entries;
    entries.LoadFromStream(&file);
    return ExportMbmEntries(entries, AllIndices(entries.Count()), folder);
}

} // namespace

// Numbers start at 1 and have at least two digits: index 0 gives Image01.bmp, index 99 gives
// Image100.bmp.
QString MbmDefaultName(int index)
{
    return QString::asprintf("Image%.2d.bmp", index + 1);
}

// A link is numbered by the bitmap it names, so it gets the name MbmDefaultName gives that bitmap;
// other entries are numbered by their own place. Two links to one bitmap therefore share a name.
QString MifDefaultName(const TMifEntries &entries, int index)
{
    const TMifEntry &e = entries.Entry(index);
    if (e.IsLink)
        return QString::asprintf("Image%.2d.bmp", e.BitmapIndex() + 1);
    return QString::asprintf("Entry%.2d", index + 1) + MifKindExtension(e.DataKind);
}

// There is no failures list here: the first bitmap that raises an error ends the call.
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

bool HasSvgConversion(quint8 kind)
{
    return kind == KindSvgBinary || kind == KindNvg;
}

QString SvgConversionName(const QString &entryName)
{
    return stem(entryName) + QStringLiteral(".svg");
}

QStringList ExportMifLink(
    const TMifEntries &entries, int index, const TMBMEntries &bitmaps, const QString &path)
{
    const TMifEntry &e = entries.Entry(index);
    // A link naming its bitmap as its mask has none of its own.
    const bool mask = e.MaskIndex() != e.BitmapIndex();
    // Both indices are checked before anything is written, so a bad mask index does not leave a
    // lone bitmap behind. The message counts from 1, as the file names do.
    for (int bitmap : { e.BitmapIndex(), mask ? e.MaskIndex() : e.BitmapIndex() })
        if (bitmap < 0 || bitmap >= bitmaps.Count())
            throwError(QStringLiteral("The multi-bitmap file holds no bitmap %1").arg(bitmap + 1));
    bitmaps.ExportBitmap(e.BitmapIndex(), path);
    QStringList written { path };
    if (mask) {
        const QFileInfo bitmapFile(path);
        // The mask goes beside the bitmap: Image03.bmp gets Image03_mask.bmp.
        const QString maskPath
            = bitmapFile.dir().filePath(stem(bitmapFile.fileName()) + QStringLiteral("_mask.bmp"));
        bitmaps.ExportBitmap(e.MaskIndex(), maskPath);
        written.append(maskPath);
    }
    return written;
}

QStringList ExtractMifEntries(const TMifEntries &entries, const QList<int> &indices, const QString &folder,
    const TImageExportOptions &options, QStringList *failures)
{
    QStringList written;
    QSet<QString> links; // two links that name one bitmap write it once
    const QDir dir(folder);
    for (int index : indices) {
        const TMifEntry &e = entries.Entry(index);
        const QString name = MifDefaultName(entries, index);
        // Names are compared in lower case, as some file systems treat names differing only in
        // case as one file.
        if (e.IsLink && (!options.LinkedBitmaps || links.contains(name.toLower())))
            continue;
        // Entered before the attempt, so a link that fails is not tried again through a second
        // link to the same bitmap.
        links.insert(name.toLower());
        try {
            writeMifEntry(entries, index, dir.filePath(name), options, written);
        } catch (const TWriteError &) {
            throw; // a full disk stops the export
        } catch (const QuillboxError &error) {
            const QString line = name + QStringLiteral(": ") + error.message();
            // Without a list the first failing entry ends the call; with one, its line is recorded
            // and the loop goes on.
            if (!failures)
                throwError(line);
            failures->append(line);
        }
    }
    return written;
}

// Only the last suffix is replaced, so "a.b.mif" looks for "a.b.mbm" in any case. The result is
// empty when no regular file matches.
QString CompanionMbmPath(const QString &mifPath)
{
    const QFileInfo mif(mifPath);
    const QString wanted = mif.completeBaseName() + QStringLiteral(".mbm");
    const QDir dir = mif.absoluteDir();
    for (const QString &name : dir.entryList(QDir::Files))
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && IsRegularFile(dir.filePath(name)))
            return dir.filePath(name);
    return {};
}

QStringList ExportImages(const QString &filePath, const QString &folder, bool svg, QStringList *failures)
{
    const QString shown = QDir::toNativeSeparators(filePath);
    QFile file;
    if (const QString reason = OpenRegularFile(file, filePath, kImageFileBound); !reason.isEmpty())
        throwError(QStringLiteral("Cannot open %1: %2").arg(shown, reason));
    const quint32 magic = le::read<quint32>(file);
    const bool mif = magic == kMifMagic;
    if (!mif && magic != kMbmFileStoreUid && magic != kMbmRomUid)
        throwError(QStringLiteral("%1 is neither an MBM nor a MIF file").arg(shown));
    // Made only after the file's type is accepted, so a wrong file does not leave an empty folder.
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throwError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    try {
        return mif ? ExportMif(file, folder, svg, failures) : ExportMbm(file, folder);
    } catch (const TWriteError &) {
        throw; // it names the file written, not the one read
    } catch (const QuillboxError &error) {
        // Adds the source file's name, since the errors raised further down may name just an entry
        // or a cause.
        throwError(QStringLiteral("%1: %2").arg(shown, error.message()));
    }
}
