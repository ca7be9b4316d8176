// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinimageexport.h"

#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/safefolder.h"
#include "base/savefile.h"
#include "base/texts.h"
#include "formats/imageexport.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace {

// Works in two stages: a selection of elements becomes a list of file names with MIF or MBM
// indices, then each listed file is written from the session. In the first stage an element yields
// bitmap IDs, and each ID leads to a MIF entry or to MBM bitmaps, directly or through a MIF link.
// The indices are positions in the session's MIF and MBM, so a list is good only while those stay
// unchanged.
struct TImageSource
{
    // Either an MBM index or the ID of a MIF icon; skinimage::IsMifID tells which.
    quint32 bitmapID = 0;
    quint32 maskID = skintype::kNoMask;
    QString itemName; // the database name, with prefix and frame suffix; "" when unknown
};

// An application icon is looked up by its UID among the applications, every other element by its
// major and minor ID. When nothing is found the name is "", which later selects the default file
// name.
QString databaseName(TSkinSession &session, const TSkinElement &element)
{
    const TSkinItemsDatabase *database = session.Database();
    if (!database)
        return {};
    if (const auto *icon = dynamic_cast<const TAppIcon *>(&element)) {
        const TSkinItem *app = database->Applications()->FindByMinor(icon->AppUID());
        return app ? app->Description : QString();
    }
    const TSkinItem *item = database->FindItem(element.MajorID(), element.MinorID());
    return item ? item->Description : QString();
}

// The pictures an element shows, as bitmap IDs of the skin.
QList<TImageSource> imageSources(TSkinSession &session, TSkinElement *element, bool names)
{
    TSkinElements &elements = session.Elements();
    QString name = names ? SkinItemFileName(databaseName(session, *element)) : QString();
    // Icons and animation frames refer to their picture by item ID, so the image entry must be
    // found first; a reference to no image adds no file.
    const auto ofImage = [&](TSkinItemID id, const QString &itemName) -> QList<TImageSource> {
        const TImageEntry *item = elements.FindImage(id);
        if (!item)
            return {};
        return { { item->BitmapID(), item->MaskID(), itemName } };
    };
    if (auto *item = dynamic_cast<TImageEntry *>(element)) {
        // An unknown item stays nameless, because a prefix alone would count as a name and
        // displace the default one.
        if (!name.isEmpty() && item->Collection() == &elements.LayAHImages())
            name.prepend(QStringLiteral("lay_ah_"));
        return { { item->BitmapID(), item->MaskID(), name } };
    }
    if (auto *icon = dynamic_cast<TAppIcon *>(element))
        return ofImage(icon->Image(), name);
    if (auto *animation = dynamic_cast<TBmpAnimItem *>(element)) {
        QList<TImageSource> frames;
        for (int i = 0; i < animation->FrameCount(); ++i) {
            // Frames are numbered from 1: two frames of "clock" become "clock_frame01" and
            // "clock_frame02", while a single frame stays "clock". Nameless frames stay nameless
            // so that each gets its default name.
            const QString frameName = name.isEmpty() || animation->FrameCount() < 2
                ? name
                : name + QString::asprintf("_frame%.2d", i + 1);
            frames += ofImage(animation->Frame(i)->Image, frameName);
        }
        return frames;
    }
    if (auto *scalable = dynamic_cast<TScalableItem *>(element)) {
        const qint64 bitmap = elements.ScalableItemImage(scalable);
        if (bitmap >= 0)
            return { { quint32(bitmap), skintype::kNoMask, name } };
    }
    return {};
}

QString stem(const QString &name)
{
    // Splits at the last dot, so "a.b.bmp" gives "a.b". A dot in first place does not count, and
    // ".bmp" is returned whole. The extension function splits by the same rule and keeps the dot,
    // so both parts joined give the name again.
    const int dot = int(name.lastIndexOf(u'.'));
    return dot > 0 ? name.left(dot) : name;
}

QString extension(const QString &name)
{
    const int dot = int(name.lastIndexOf(u'.'));
    return dot > 0 ? name.mid(dot) : QString();
}

// Hands out names that are unique among those taken from the same object, so one object must serve
// a whole list.
class TNames
{
public:
    // The preferred name, else with "_" and the default name, else numbered.
    QString Take(const QString &preferred, const QString &fallback)
    {
        QString name = preferred;
        // With "a.bmp" preferred and "7.bmp" as fallback, the names tried are "a.bmp", "a_7.bmp",
        // "a_2.bmp", "a_3.bmp" and so on until one is free.
        if (taken(name) && preferred != fallback)
            name = stem(preferred) + u'_' + fallback;
        for (int n = 2; taken(name); ++n)
            name = stem(preferred) + QStringLiteral("_%1").arg(n) + extension(preferred);
        m_names.insert(name.toLower());
        return name;
    }

private:
    bool taken(const QString &name) const { return m_names.contains(name.toLower()); }
    QSet<QString> m_names; // folded: file systems of the desktop may ignore case
};

void writeFile(TSkinSession &session, const TSkinExportFile &file, QIODevice &device)
{
    // The MIF index decides; the MBM index is read only when the MIF index is negative.
    if (file.mifIndex >= 0)
        session.Mif().ExtractEntry(file.mifIndex, device);
    else
        session.Mbm().ExportBitmap(file.mbmIndex, device, 0);
}

} // namespace

// Each character is replaced on its own, so "Clock: Face" becomes "clock__face". Dots are kept.
QString SkinItemFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString result = name.toLower();
    for (QChar &c : result)
        if (c.isSpace() || c.unicode() < 32 || forbidden.contains(c))
            c = u'_';
    return result;
}

QList<TSkinExportFile> SkinExportFiles(
    TSkinSession &session, const QList<TSkinElement *> &selection, bool namesAsItemNames)
{
    QList<TSkinExportFile> files;
    QSet<QString> written; // source and preferred name
    TNames names;
    const TMifEntries &mif = session.Mif();
    const TMBMEntries &mbm = session.Mbm();
    const auto add = [&](int mif, int mbm, const QString &fallback, const QString &preferred) {
        // The preferred name is part of the key, so one bitmap shown under two item names gives
        // two files. It stands last, where blanks in it cannot be confused with those between the
        // indices.
        const QString key = QStringLiteral("%1 %2 ").arg(mif).arg(mbm) + preferred;
        if (written.contains(key))
            return;
        written.insert(key);
        files.append({ names.Take(preferred, fallback), mif, mbm });
    };
    const auto addBitmaps = [&](int bitmap, int mask, const QString &fallback, const QString &itemName) {
        // An index outside the MBM drops the bitmap together with its mask. A bad mask index, or a
        // mask that is the bitmap itself, drops only the mask.
        if (bitmap < 0 || bitmap >= mbm.Count())
            return;
        add(-1, bitmap, fallback, itemName.isEmpty() ? fallback : itemName + QStringLiteral(".bmp"));
        if (mask >= 0 && mask < mbm.Count() && mask != bitmap) {
            const QString maskFallback = stem(fallback) + QStringLiteral("_mask.bmp");
            add(-1, mask, maskFallback,
                itemName.isEmpty() ? maskFallback : itemName + QStringLiteral("_mask.bmp"));
        }
    };
    for (TSkinElement *element : selection) {
        for (const TImageSource &source : imageSources(session, element, namesAsItemNames)) {
            if (!skinimage::IsMifID(source.bitmapID)) {
                // A bitmap of the MBM itself, with its mask when it names one.
                const int bitmap = int(source.bitmapID);
                const int mask = source.maskID == skintype::kNoMask ? -1 : int(source.maskID);
                addBitmaps(bitmap, mask, MbmDefaultName(bitmap), source.itemName);
                continue;
            }
            const int index = skinimage::MifIconIndex(source.bitmapID);
            if (index >= mif.Count())
                continue;
            const QString fallback = MifDefaultName(mif, index);
            const TMifEntry &entry = mif.Entry(index);
            // A link points to bitmaps in the MBM, so those are exported, with the name of the MIF
            // entry as their fallback.
            if (entry.IsLink) {
                addBitmaps(entry.BitmapIndex(), entry.MaskIndex(), fallback, source.itemName);
                continue;
            }
            // An item name has no extension of its own and takes that of the default name.
            add(index, -1, fallback,
                source.itemName.isEmpty() ? fallback : source.itemName + extension(fallback));
        }
    }
    return files;
}

void WriteSkinExportFile(TSkinSession &session, const TSkinExportFile &file, const QString &path)
{
    // QSaveFile collects the data in a temporary file. If writing raises an exception, the commit
    // is never reached and a file already at the path stays as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throwError(CannotWriteFileMessage(path, out.errorString()));
    writeFile(session, file, out);
    if (!CommitSaveFile(out))
        throwError(CannotWriteFileMessage(path, out.errorString()));
}

QStringList WriteSkinExportFiles(
    TSkinSession &session, const QList<TSkinExportFile> &files, const QString &folder)
{
    TSafeFolder target(folder);
    QStringList paths;
    for (const TSkinExportFile &file : files) {
        const std::unique_ptr<TSafeFile> out = target.Create(file.name);
        try {
            writeFile(session, file, out->Device());
        } catch (const QuillboxError &error) {
            // Files committed before this one stay in the folder, but the caller gets the
            // exception instead of their paths.
            throwError(out->Failure(error.message()));
        }
        out->Commit();
        paths << out->Path();
    }
    return paths;
}
