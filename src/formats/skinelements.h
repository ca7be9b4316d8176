// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The root of a skin's element area: the main list chunk with its collections, and the legacy and
// mirrored-layout groups. Every edit is applied to the stream at once and every stored position,
// length and count is corrected. Loading raises kSkinFormatMessage; block moves raise the read and
// write errors.

#include "formats/skincollection.h"

#include <QBuffer>
#include <QList>

class TSkinElements
{
public:
    explicit TSkinElements(QBuffer &stream);
    ~TSkinElements();
    TSkinElements(const TSkinElements &) = delete;
    TSkinElements &operator=(const TSkinElements &) = delete;

    void LoadFromStream(QBuffer &stream, qint64 offset);
    QBuffer &Stream() const { return *m_stream; }

    qint64 MainPosition() const { return m_mainPosition; }
    quint32 MainLength() const { return m_mainLength; }
    quint8 Flags() const { return m_flags; }
    quint32 ElementCount() const { return m_elementCount; }

    TSkinImages &Images() { return m_images; }
    TAppIcons &AppIcons() { return m_appIcons; }
    TSkinFrames &Frames() { return m_frames; }
    TColorTable &ColorTables() { return m_colorTables; }
    TBmpAnimations &Animations() { return m_animations; }
    TPropertyValues &Strings() { return m_strings; }
    TScalableItems &ScalableItems() { return m_scalableItems; }
    TLegacyItemsGroupHeader &LegacyHeader() { return m_legacyHeader; }
    TLegacyImages &LegacyImages() { return m_legacyImages; }
    TLegacyFrames &LegacyFrames() { return m_legacyFrames; }
    TLegacyBmpAnimations &LegacyAnimations() { return m_legacyAnimations; }
    TLayAHItemsGroupHeader &LayAHHeader() { return m_layAHHeader; }
    TLayAHImages &LayAHImages() { return m_layAHImages; }
    TLayAHFrames &LayAHFrames() { return m_layAHFrames; }

    // Lookups in the main chunk.
    TImageEntry *FindImage(TSkinItemID id) const;
    TImageEntry *FindImageByBitmapID(quint32 bitmapID) const;
    TAppIcon *FindAppIcon(quint32 appUID) const;
    TColorTableItem *FindColorTable(TSkinItemID id) const;
    TScalableItem *FindScalableItem(TSkinItemID id) const;
    // The bitmap ID shown by a scalable item, following its parents; -1 when there is none.
    qint64 ScalableItemImage(const TScalableItem *item) const;
    // How many times elements show the image pair (an animation once per frame).
    int ImageUsers(TSkinItemID image) const { return imageUsers(image); }
    // 1 + the largest minor used with this major by any bitmap item, and at least 4096.
    quint32 AllocateMinorID(quint32 major) const;

    // Additions append at the end of their collection (the main chunk's unless another is given).
    TImageEntry *AddImage(quint32 major, quint32 minor, quint32 bitmapID, TSkinImages *into = nullptr);
    TAppIcon *AddAppIcon(quint32 appUID, TSkinItemID image);
    TColorTableItem *AddColours(TSkinItemID id, const QList<QRgb> &colours);
    TBmpAnimItem *AddAnimation(TSkinItemID id, TSkinItemID firstImage);
    TAnimFrame *AddFrame(TBmpAnimItem *animation, TSkinItemID image, quint32 time);
    TScalableItem *AddScalableItem(TSkinItemID id);
    TEffectCommand *AddBitmapEffect(TScalableItem *item, quint32 bitmapID, quint32 maskID, qint32 mode);

    // Deletions free the objects; application icons and animations take along the bitmap items
    // that nothing else shows.
    void DeleteElement(TSkinElement *element);
    void DeleteFrame(TAnimFrame *frame);

    // Moves every position at or after from by delta (the bytes have moved already).
    void ShiftPositions(qint64 from, qint64 delta, const TElementCollection *keepStart = nullptr);

private:
    friend class TSkinElement;
    QList<TElementCollection *> fileOrder() const;
    void clear();
    qint64 readGroup(ByteReader &area, qint64 pos);
    void readGroupList(ByteReader &area, TOtherItemsGroupHeader &header, qint64 pos);
    QList<TElementCollection *> groupCollections(const TOtherItemsGroupHeader &header) const;

    TSkinElement *insertElement(TElementCollection &collection, std::unique_ptr<TSkinElement> element);
    void growElement(TSkinElement &element, qint64 pos, const QByteArray &bytes);
    void adjustEnclosing(const TElementCollection &collection, qint64 delta, int countDelta);
    void removeImageIfUnused(TSkinItemID image, const TElementCollection &user);
    int imageUsers(TSkinItemID image) const;

    QBuffer *m_stream;
    qint64 m_mainPosition = -1;
    quint32 m_mainLength = 0;
    quint8 m_flags = 0;
    quint32 m_elementCount = 0;
    TSkinImages m_images { this };
    TAppIcons m_appIcons { this };
    TSkinFrames m_frames { this };
    TColorTable m_colorTables { this };
    TBmpAnimations m_animations { this };
    TPropertyValues m_strings { this };
    TScalableItems m_scalableItems { this };
    TLegacyItemsGroupHeader m_legacyHeader;
    TLegacyImages m_legacyImages { this };
    TLegacyFrames m_legacyFrames { this };
    TLegacyBmpAnimations m_legacyAnimations { this };
    TLayAHItemsGroupHeader m_layAHHeader;
    TLayAHImages m_layAHImages { this };
    TLayAHFrames m_layAHFrames { this };
};
