// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinresources.h"

#include "app/skin/skincategories.h"
#include "app/skin/skinsearch.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "formats/skinelements.h"
#include "formats/skinitems.h"

namespace {

[[noreturn]] void throwImageNotAdded()
{
    throwError(MessageText(27, QStringLiteral("Error: skin resource image was not added")));
}

[[noreturn]] void throwSameIDs()
{
    throwError(
        MessageText(26, QStringLiteral("Skin resource with the same Major & Minor IDs already exists")));
}

// The main chunk's element with these IDs that the tab would list as a resource.
TSkinElement *findResource(TSkinElements &elements, TSkinItemID id)
{
    if (TImageEntry *image = elements.FindImage(id))
        return image;
    if (TScalableItem *item = elements.FindScalableItem(id))
        return item;
    TBmpAnimations &animations = elements.Animations();
    for (int i = 0; i < animations.Count(); ++i)
        if (animations.At(i)->ID() == id)
            return animations.At(i);
    return nullptr;
}

QList<TSkinImages *> imageGroups(TSkinElements &elements)
{
    return { &elements.Images(), &elements.LegacyImages(), &elements.LayAHImages() };
}

// Another bitmap item shows the same picture.
bool bitmapShared(TSkinElements &elements, const TImageEntry &item)
{
    for (TSkinImages *images : imageGroups(elements))
        for (int i = 0; i < images->Count(); ++i)
            if (images->Item(i) != &item && images->Item(i)->BitmapID() == item.BitmapID())
                return true;
    return false;
}

bool shownByAppIcon(TSkinElements &elements, TSkinItemID id)
{
    TAppIcons &icons = elements.AppIcons();
    for (int i = 0; i < icons.Count(); ++i)
        if (icons.Item(i)->Image() == id)
            return true;
    return false;
}

// The picture behind a bitmap ID: a MIF entry or an MBM bitmap.
void setPicture(TSkinSession &session, TSkinResourceRow &row, qint64 bitmapID)
{
    if (bitmapID < 0)
        return;
    if (skinimage::IsMifID(quint32(bitmapID))) {
        const int index = skinimage::MifIconIndex(quint32(bitmapID));
        if (index < session.Mif().Count())
            row.mifIndex = index;
    } else if (bitmapID < session.Mbm().Count()) {
        row.mbmIndex = int(bitmapID);
    }
    row.imageName = session.MifEntryName(row.mifIndex);
}

TSkinResourceRow makeRow(
    TSkinSession &session, TSkinElement *element, TSkinResourceKind kind, bool layAH, bool showIDs)
{
    TSkinResourceRow row;
    row.element = element;
    row.kind = kind;
    row.layAH = layAH;
    row.databaseName = SkinItemName(session.Database(), element->ID());
    row.showIDs = showIDs || row.databaseName.isEmpty();
    row.majorText = QStringLiteral("MajorID: ") + UidText(element->MajorID());
    row.minorText = QString::asprintf("MinorID: 0x%.2X", element->MinorID());
    if (!row.databaseName.isEmpty())
        row.name = layAH ? row.databaseName + QStringLiteral(" Arabic-Hebrew") : row.databaseName;
    else if (!showIDs)
        row.name = CaptionText(91, QStringLiteral("<Unknown element>"));
    return row;
}

void addAnimationRows(
    TSkinSession &session, TBmpAnimations &animations, bool showIDs, QList<TSkinResourceRow> &rows)
{
    TSkinElements &elements = session.Elements();
    for (int i = 0; i < animations.Count(); ++i) {
        TBmpAnimItem *animation = animations.Item(i);
        TSkinResourceRow row = makeRow(session, animation, TSkinResourceKind::Animation, false, showIDs);
        if (animation->FrameCount() > 0)
            if (const TImageEntry *first = elements.FindImage(animation->Frame(0)->Image))
                setPicture(session, row, first->BitmapID());
        if (animation->FrameCount() > 1)
            row.imageName = QStringLiteral("%1 %2")
                                .arg(animation->FrameCount())
                                .arg(CaptionText(121, QStringLiteral("images")));
        rows << row;
    }
}

// The MIF entry that a file becomes: the item's own entry replaced in place when nothing else
// shows it, else a new entry.
int putFile(TSkinSession &session, TImageEntry *item, const QString &file)
{
    const int current = item ? BitmapItemMifIndex(session, *item) : -1;
    const bool replace = current >= 0 && !bitmapShared(session.Elements(), *item);
    int index = replace ? current : session.Mif().Count();
    if (!session.ImageOperation(replace, index, file))
        throwImageNotAdded();
    return index;
}

// The image of a new animation's first frame: the skin's own bitmap item showing the entry.
TSkinItemID animationImage(TSkinElements &elements, int mifIndex, bool reuse)
{
    const quint32 bitmapID = skinimage::MifBitmapID(mifIndex);
    if (reuse) {
        TSkinImages &images = elements.Images();
        for (int i = 0; i < images.Count(); ++i)
            if (images.Item(i)->MajorID() == skintype::kOwnImageMajor
                && images.Item(i)->BitmapID() == bitmapID)
                return images.Item(i)->ID();
    }
    return elements.AddImage(skintype::kOwnImageMajor, 0, bitmapID)->ID();
}

} // namespace

QString SkinItemName(const TSkinItemsDatabase *database, TSkinItemID id)
{
    const TSkinItem *item = database ? database->FindItem(id.Major, id.Minor) : nullptr;
    return item ? item->Description : QString();
}

QList<TSkinResourceRow> SkinResourceRows(TSkinSession &session, bool showIDs)
{
    QList<TSkinResourceRow> rows;
    TSkinElements &elements = session.Elements();
    TScalableItems &scalables = elements.ScalableItems();
    for (int i = 0; i < scalables.Count(); ++i) {
        const qint64 bitmapID = elements.ScalableItemImage(scalables.Item(i));
        if (bitmapID < 0)
            continue;
        TSkinResourceRow row
            = makeRow(session, scalables.Item(i), TSkinResourceKind::Scalable, false, showIDs);
        setPicture(session, row, bitmapID);
        rows << row;
    }
    for (TSkinImages *images : imageGroups(elements)) {
        const bool layAH = images == &elements.LayAHImages();
        for (int i = 0; i < images->Count(); ++i) {
            TImageEntry *item = images->Item(i);
            if (item->MajorID() == skintype::kOwnImageMajor || shownByAppIcon(elements, item->ID()))
                continue;
            TSkinResourceRow row = makeRow(session, item, TSkinResourceKind::Bitmap, layAH, showIDs);
            setPicture(session, row, item->BitmapID());
            rows << row;
        }
    }
    addAnimationRows(session, elements.Animations(), showIDs, rows);
    addAnimationRows(session, elements.LegacyAnimations(), showIDs, rows);
    return rows;
}

bool SkinResourceRowMatches(const TSkinResourceRow &row, const QString &filter)
{
    return MatchesSkinSearch(filter, QString::asprintf("0x%.2x", row.element->MinorID()), row.databaseName);
}

bool SkinResourceInCategory(const TSkinResourceRow &row, const TSkinCategoryTree &tree, int category)
{
    return category < 0 || tree.Contains(category, row.element->MajorID(), row.element->MinorID());
}

int BitmapItemMifIndex(TSkinSession &session, const TImageEntry &item)
{
    if (!skinimage::IsMifID(item.BitmapID()))
        return -1;
    const int index = skinimage::MifIconIndex(item.BitmapID());
    return index < session.Mif().Count() ? index : -1;
}

TSkinElement *AddSkinResource(TSkinSession &session, const TSkinResourceChoice &choice)
{
    TSkinElements &elements = session.Elements();
    const TSkinItemID id { choice.major, choice.minor };
    if (TSkinElement *existing = findResource(elements, id)) {
        TImageEntry *item = dynamic_cast<TImageEntry *>(existing);
        if (!item)
            throwSameIDs();
        EditBitmapResource(session, *item, choice);
        return item;
    }
    // The image goes in first, so a file that cannot be added leaves no element without a picture.
    int index = choice.mifIndex;
    if (!choice.file.isEmpty())
        index = putFile(session, nullptr, choice.file);
    TSkinElement *added = nullptr;
    switch (SkinResourceKind(id.Major, id.Minor)) {
    case TSkinResourceKind::Animation:
        added = elements.AddAnimation(id, animationImage(elements, index, choice.file.isEmpty()));
        break;
    case TSkinResourceKind::Scalable: {
        TScalableItem *item = elements.AddScalableItem(id);
        elements.AddBitmapEffect(item, skinimage::MifBitmapID(index), skintype::kNoMask, 1);
        added = item;
        break;
    }
    case TSkinResourceKind::Bitmap:
        added = elements.AddImage(id.Major, id.Minor, skinimage::MifBitmapID(index));
        break;
    }
    session.SaveSkin();
    return added;
}

void EditBitmapResource(TSkinSession &session, TImageEntry &item, const TSkinResourceChoice &choice)
{
    TSkinElements &elements = session.Elements();
    const TSkinItemID id { choice.major, choice.minor };
    // Two resources under one pair would hide one of them.
    if (id != item.ID())
        if (TSkinElement *other = findResource(elements, id); other && other != &item)
            throwSameIDs();
    int index = choice.mifIndex;
    if (!choice.file.isEmpty())
        index = putFile(session, &item, choice.file);
    if (id != item.ID()) {
        item.SetMajorID(id.Major);
        item.SetMinorID(id.Minor);
    }
    if (index >= 0)
        item.SetBitmapID(skinimage::MifBitmapID(index));
    session.SaveSkin();
}

bool DeleteSkinResources(TSkinSession &session, const QList<TSkinElement *> &elements)
{
    TSkinElements &root = session.Elements();
    // Deleting an animation may take bitmap items of the selection along, so each element is
    // looked up in its collection again before it is touched.
    QList<QPair<TSkinElement *, TElementCollection *>> selected;
    for (TSkinElement *element : elements)
        selected.append({ element, element->Collection() });
    bool kept = false;
    for (const auto &[element, collection] : std::as_const(selected)) {
        if (!collection || collection->IndexOf(element) < 0)
            continue;
        if (dynamic_cast<TImageEntry *>(element) && root.ImageUsers(element->ID()) > 0) {
            kept = true;
            continue;
        }
        root.DeleteElement(element);
    }
    session.SaveSkin();
    return !kept;
}
