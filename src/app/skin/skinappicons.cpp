// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinappicons.h"

#include "app/skin/skinsearch.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"

#include <QBuffer>

namespace {

[[noreturn]] void throwImageNotAdded()
{
    throwError(MessageText(24, QStringLiteral("Graphics resource was not found. Icon cannot not added")));
}

// Another bitmap item shows the same picture: replacing it in place would change that item too.
bool bitmapShared(TSkinElements &elements, const TImageEntry &item)
{
    for (TSkinImages *images : { &elements.Images(), static_cast<TSkinImages *>(&elements.LegacyImages()),
             static_cast<TSkinImages *>(&elements.LayAHImages()) })
        for (int i = 0; i < images->Count(); ++i) {
            const TImageEntry *other = images->Item(i);
            if (other != &item && other->BitmapID() == item.BitmapID())
                return true;
        }
    return false;
}

// The bitmap item the icon shows after the file went into the MIF: its own item with the MIF
// entry replaced, or a new item over a new entry when it had none or shares it.
TSkinItemID fileImage(TSkinSession &session, TAppIcon *icon, const QString &file)
{
    TSkinElements &elements = session.Elements();
    TImageEntry *item = icon ? elements.FindImage(icon->Image()) : nullptr;
    const int current = icon ? AppIconMifIndex(session, *icon) : -1;
    if (item && current >= 0 && elements.ImageUsers(icon->Image()) == 1 && !bitmapShared(elements, *item)) {
        int index = current;
        if (!session.ImageOperation(true, index, file))
            throwImageNotAdded();
        item->SetBitmapID(skinimage::MifBitmapID(index));
        return item->ID();
    }
    int index = session.Mif().Count();
    if (!session.ImageOperation(false, index, file))
        throwImageNotAdded();
    return elements.AddImage(skintype::kOwnImageMajor, 0, skinimage::MifBitmapID(index))->ID();
}

} // namespace

int AppIconMifIndex(TSkinSession &session, const TAppIcon &icon)
{
    const TImageEntry *item = session.Elements().FindImage(icon.Image());
    if (!item || !skinimage::IsMifID(item->BitmapID()))
        return -1;
    const int index = skinimage::MifIconIndex(item->BitmapID());
    return index < session.Mif().Count() ? index : -1;
}

QString ApplicationName(const TSkinItemsDatabase *database, quint32 uid)
{
    const TSkinItem *item = database ? database->Applications()->FindByMinor(uid) : nullptr;
    return item ? item->Description : QString();
}

QList<TAppIconRow> AppIconRows(TSkinSession &session)
{
    QList<TAppIconRow> rows;
    TAppIcons &icons = session.Elements().AppIcons();
    for (int i = 0; i < icons.Count(); ++i) {
        TAppIconRow row;
        row.icon = icons.Item(i);
        row.uidText = QStringLiteral("UID: ") + UidText(row.icon->AppUID());
        row.mifIndex = AppIconMifIndex(session, *row.icon);
        row.imageName = session.MifEntryName(row.mifIndex);
        row.appName = ApplicationName(session.Database(), row.icon->AppUID());
        rows << row;
    }
    return rows;
}

bool AppIconRowMatches(const TAppIconRow &row, const QString &filter)
{
    return MatchesSkinSearch(filter, QString::asprintf("0x%.8x", row.icon->AppUID()), row.appName);
}

QByteArray SkinImageBytes(TSkinSession &session, int mifIndex, quint8 &kind)
{
    kind = KindOther;
    if (mifIndex < 0 || mifIndex >= session.Mif().Count())
        return {};
    try {
        const TMifEntry &entry = session.Mif().Entry(mifIndex);
        if (entry.IsLink) {
            const int bitmap = entry.BitmapIndex();
            return bitmap >= 0 && bitmap < session.Mbm().Count() ? session.Mbm().BmpBytes(bitmap)
                                                                 : QByteArray();
        }
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        session.Mif().ExtractEntry(mifIndex, out);
        kind = entry.DataKind;
        return out.data();
    } catch (const QuillboxError &) {
        return {}; // a picture that cannot be read is shown as none
    }
}

TAppIcon *ApplyAppIconChoice(TSkinSession &session, TAppIcon *icon, const TAppIconChoice &choice)
{
    TSkinElements &elements = session.Elements();
    TAppIcon *target = icon ? icon : elements.FindAppIcon(choice.uid);
    TSkinItemID image = target ? target->Image() : TSkinItemID {};
    if (!choice.fromFile && choice.existing)
        image = choice.existing->Image();
    else if (choice.fromFile && !choice.file.isEmpty())
        image = fileImage(session, target, choice.file);
    if (!target) {
        target = elements.AddAppIcon(choice.uid, image);
    } else {
        if (target->AppUID() != choice.uid)
            target->SetMinorID(choice.uid);
        target->SetImage(image);
    }
    session.SaveSkin();
    return target;
}

void DeleteAppIcons(TSkinSession &session, const QList<TAppIcon *> &icons)
{
    for (TAppIcon *icon : icons)
        session.Elements().DeleteElement(icon);
    session.SaveSkin();
}
