// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/packageicon.h"

#include "app/contents/filekind.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/logo.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Application icons are a few kilobytes; a file that claims more is not read for one.
constexpr quint64 kMaxIconFile = 4 << 20;
// The second of two size checks: entryData compares the length the entry declares before
// extracting, and this bound goes with the read of the file that extraction really wrote.
constexpr TSizeBound kIconFileBound { qint64(kMaxIconFile), "an application icon" };

// The order of the values is the order of preference: ComponentIcon sorts its candidates by them,
// so moving one changes which icon wins. They must stay at 0 or above, because sourceOf returns -1
// for no match.
enum TSource { AifMif, AifMbm, AppsMif, Logo };

// The kind of icon file the target is, or -1.
int sourceOf(const QString &target, quint32 uid)
{
    // Targets are compared in lower case, which also fits the lower-case hex digits that "%08x"
    // gives for the UID below.
    const QString name = target.toLower();
    if (name.endsWith(u"_aif.mif"))
        return AifMif;
    if (name.endsWith(u"_aif.mbm"))
        return AifMbm;
    const QString file = name.mid(name.lastIndexOf(u'\\') + 1);
    // The UID may stand anywhere in the file's name, padded to eight digits: for 0x00ABCDEF,
    // "c:\resource\apps\game_00abcdef.mif" matches. The folder is looked for after a colon, so the
    // drive may be any.
    if (name.endsWith(u".mif") && name.contains(u":\\resource\\apps\\")
        && file.contains(QString::asprintf("%08x", uid)))
        return AppsMif;
    return -1;
}

// Returns the entry's bytes by extracting it to a file and reading that back. Empty bytes stand
// for every reason to pass the entry over, and ComponentIcon then goes on to the next candidate.
QByteArray entryData(TSISPackageContents &contents, TSISFileDescription &entry, const QString &tempFolder)
{
    if (entry.Operation == FileOperation::Null || entry.UncompressedLength > kMaxIconFile)
        return {};
    // Each call has a folder of its own, which QTemporaryDir deletes with its contents on every
    // way out, the exception included.
    QTemporaryDir dir(QDir(tempFolder).filePath(QStringLiteral("icon-XXXXXX")));
    if (!dir.isValid())
        return {};
    const QString path = dir.filePath(QStringLiteral("icon"));
    try {
        if (!contents.ExtractEntry(entry, path))
            return {};
        return ReadRegularFile(path, kIconFileBound);
    } catch (const QuillboxError &) {
        return {}; // damaged data: the next candidate
    }
}

// Reads a MIF or MBM from its bytes: the reader's message when that fails, else "".
template <class Entries> QString load(const QByteArray &bytes, QBuffer &stream, Entries &entries)
{
    // The buffer belongs to the caller because the entries may still read from it when they are
    // drawn, after this function has returned. Callers declare it before the entries, so it is
    // destroyed after them.
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        entries.LoadFromStream(&stream);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

TImagePicture drawMif(const QByteArray &bytes, int size)
{
    QBuffer stream;
    TMifEntries mif;
    if (const QString error = load(bytes, stream, mif); !error.isEmpty())
        return TImagePicture::Failed(error);
    // Entries are tried in file order and the first that draws is taken, so one entry that cannot
    // be drawn does not cost the package its icon.
    for (int i = 0; i < mif.Count(); ++i) {
        TImagePicture picture = DrawMifEntry(mif, i, nullptr, size);
        if (picture.Drawn())
            return picture;
    }
    return TImagePicture::Failed(QStringLiteral("The file holds no icon that draws"));
}

TImagePicture drawMbm(const QByteArray &bytes, int size)
{
    QBuffer stream;
    TMBMEntries mbm;
    if (const QString error = load(bytes, stream, mbm); !error.isEmpty())
        return TImagePicture::Failed(error);
    // Icon files pair each bitmap with its mask.
    return DrawMbmBitmap(&mbm, 0, mbm.Count() > 1 ? 1 : -1, size);
}

// Chooses the reader by the kind sourceOf found in the name; the logo has no such name, so its
// kind is told from its first bytes.
TImagePicture draw(int source, const QByteArray &bytes, int size)
{
    switch (source) {
    case AifMif:
    case AppsMif:
        return drawMif(bytes, size);
    case AifMbm:
        return drawMbm(bytes, size);
    default:
        // first() must not be asked for more bytes than there are, hence the minimum: a logo of 5
        // bytes is judged by 5, a longer one by 8.
        return DrawImageData(
            bytes, MifDataKind(QByteArrayView(bytes).first(std::min<qsizetype>(8, bytes.size()))), size);
    }
}

} // namespace

// Collects the candidates first and extracts them one at a time in order of preference, so that
// nothing after the first picture that draws is unpacked.
TPackageIcon ComponentIcon(
    TSISPackageContents &contents, TSISController &controller, const QString &tempFolder, int size)
{
    QList<QPair<int, TSISFileDescription *>> candidates;
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock))
        if (const int source = sourceOf(entry->Target.Text, controller.Info.UID()); source >= 0)
            candidates.append({ source, entry });
    if (controller.Logo)
        candidates.append({ Logo, &controller.Logo->FileDescription() });
    // The sort is stable, so candidates of the same kind keep the order of the install block:
    // kinds 2, 1, 3, 1 become 1, 1, 2, 3 with the earlier 1 still in front.
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[source, entry] : candidates) {
        const QByteArray bytes = entryData(contents, *entry, tempFolder);
        if (bytes.isEmpty())
            continue;
        TImagePicture picture = draw(source, bytes, size);
        if (picture.Drawn())
            return { picture, entry->Target.Text };
    }
    return { TImagePicture::Failed(QStringLiteral("The package has no icon")), {} };
}

TPackageIcon PackageIcon(TSISPackageContents &contents, const QString &tempFolder, int size)
{
    QList<TSISController *> components { &contents.Controller() };
    // The list is also the queue of a breadth-first walk: a component without an icon appends its
    // embedded ones at the end. It grows during the loop, so it is walked by index and its size is
    // read anew each time; iterators would not survive the appending.
    for (qsizetype i = 0; i < components.size(); ++i) {
        TPackageIcon icon = ComponentIcon(contents, *components.at(i), tempFolder, size);
        if (icon.Picture.Drawn())
            return icon;
        components += components.at(i)->EmbeddedControllers();
    }
    return { TImagePicture::Failed(QStringLiteral("The package has no icon")), {} };
}

QImage GenericPackagePicture(int size)
{
    QFile file(FileKindPicture(TFileKind::Package));
    file.open(QIODevice::ReadOnly);
    return DrawImageData(file.readAll(), KindSvg, size).Image;
}
