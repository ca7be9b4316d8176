// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skinelements.h"

#include <QtEndian>

namespace {

// Reads the element area of a stream into collections and keeps their positions true when bytes
// move. LoadFromStream checks the main chunk, lets the first seven collections read it one after
// another, then hands the chunks behind it to readGroup, which passes a group's list on to
// readGroupList. Stored positions are offsets from the start of the stream, not from the enclosing
// chunk. The order given by fileOrder governs both the reading of the main chunk and
// ShiftPositions.
constexpr qint64 kListHeader = 13; // length, type word, flag byte, element count
constexpr quint32 kFirstAllocatedMinor = 4096;

[[noreturn]] void refuse()
{
    throwError(kSkinFormatMessage);
}

// There is no range check here. Callers test the length earlier in the same condition, so the
// order of those tests must stay.
quint8 byteAt(const ByteReader &area, qint64 pos)
{
    return quint8(area.data()[pos]);
}

} // namespace

// Just the address is kept, so the buffer must outlive its use here. Until a load sets the main
// position it is -1, and insertElement refuses to add anything.
TSkinElements::TSkinElements(QBuffer &stream)
    : m_stream(&stream)
{
}

TSkinElements::~TSkinElements() = default;

// Within a chunk this is the order of the bytes. The first seven entries belong to the main chunk
// and LoadFromStream picks them by number, so another main collection would change that number
// too.
QList<TElementCollection *> TSkinElements::fileOrder() const
{
    auto *self = const_cast<TSkinElements *>(this);
    return { &self->m_images, &self->m_appIcons, &self->m_frames, &self->m_colorTables, &self->m_animations,
        &self->m_strings, &self->m_scalableItems, &self->m_legacyImages, &self->m_legacyFrames,
        &self->m_legacyAnimations, &self->m_layAHImages, &self->m_layAHFrames };
}

QList<TElementCollection *> TSkinElements::groupCollections(const TOtherItemsGroupHeader &header) const
{
    auto *self = const_cast<TSkinElements *>(this);
    // The header is recognised by its address, so it must be the member itself and not a copy.
    if (&header == &m_legacyHeader)
        return { &self->m_legacyImages, &self->m_legacyFrames, &self->m_legacyAnimations };
    return { &self->m_layAHImages, &self->m_layAHFrames };
}

void TSkinElements::clear()
{
    for (TElementCollection *collection : fileOrder())
        collection->clear();
    m_legacyHeader = TLegacyItemsGroupHeader();
    m_layAHHeader = TLayAHItemsGroupHeader();
    m_mainPosition = -1;
    m_mainLength = 0;
    m_flags = 0;
    m_elementCount = 0;
}

void TSkinElements::LoadFromStream(QBuffer &stream, qint64 offset)
{
    clear();
    m_stream = &stream;
    ByteReader area(stream.data(), kSkinFormatMessage);
    const qint64 size = area.size();
    area.seek(offset);
    m_mainPosition = offset;
    m_mainLength = area.read<quint32>();
    const quint32 typeWord = area.read<quint32>();
    // The length must exceed the 13 header bytes and fit in what is left of the stream. Both tests
    // have to come before byteAt looks at the last byte.
    if (m_mainLength <= kListHeader || m_mainLength > size - offset
        || byteAt(area, offset + m_mainLength - 1) != skinio::kChunkEnd || typeWord != skintype::kList)
        refuse();
    m_flags = area.read<quint8>();
    m_elementCount = area.read<quint32>();
    qint64 pos = offset + kListHeader;
    const qint64 end = offset + m_mainLength - 1;
    // Each collection begins where the one before it stopped; end leaves out the closing byte of
    // the chunk.
    for (TElementCollection *collection : fileOrder().mid(0, 7))
        pos = collection->ReadFrom(area, pos, end);

    pos = offset + m_mainLength;
    // The area ends when fewer than 4 bytes are left or when the next word is nothing but the end
    // mark.
    while (size - pos >= 4) {
        area.seek(pos);
        if (area.read<quint32>() == skinio::kChunkEnd)
            break;
        // readGroup reads the length again from pos. It returns a place at least 9 bytes further
        // on, so the loop moves forward.
        pos = readGroup(area, pos);
    }
}

qint64 TSkinElements::readGroup(ByteReader &area, qint64 pos)
{
    area.seek(pos);
    const quint32 length = area.read<quint32>();
    const quint32 typeWord = area.read<quint32>();
    // The shortest group has two 4-byte words and the end byte, which makes 9.
    if (length < 9 || length > area.size() - pos || byteAt(area, pos + length - 1) != skinio::kChunkEnd)
        refuse();
    TOtherItemsGroupHeader *header = typeWord == skintype::kLegacyGroup
        ? static_cast<TOtherItemsGroupHeader *>(&m_legacyHeader)
        : typeWord == skintype::kLayAHGroup ? &m_layAHHeader
                                            : nullptr;
    if (!header)
        return pos + length; // a group kind this program does not edit
    // A skin may repeat a group; the first one that holds elements is the one edited, and the
    // elements of later ones stay untouched in the stream.
    for (TElementCollection *collection : groupCollections(*header))
        if (collection->Count() > 0)
            return pos + length;

    // The end byte is left out, so the header fields cannot be read from beyond the group.
    ByteReader group(area.data().sliced(pos, length - 1), kSkinFormatMessage);
    group.seek(8 + header->m_extraHeaderBytes);
    const quint32 itemCount = group.read<quint32>();
    // A later group of the same kind also gets here if the earlier ones held no elements, and then
    // replaces what they had set.
    for (TElementCollection *collection : groupCollections(*header)) {
        collection->clear();
        collection->m_group = header;
    }
    header->m_groupPosition = pos;
    header->m_groupLength = length;
    // This stays -1 when the item count is 0, as no list chunk is read then.
    header->m_listPosition = -1;
    header->m_listLength = 0;
    header->m_flags = 0;
    header->m_elementCount = 0;
    // The position in the group reader is relative, so pos is added to turn it back into a stream
    // offset.
    if (itemCount != 0)
        readGroupList(area, *header, pos + group.pos());
    return pos + length;
}

void TSkinElements::readGroupList(ByteReader &area, TOtherItemsGroupHeader &header, qint64 pos)
{
    const qint64 groupEnd = header.m_groupPosition + header.m_groupLength - 1;
    // A list chunk needs its 13 header bytes and an end byte, so at least 14 bytes must be left in
    // the group.
    if (groupEnd - pos < kListHeader + 1)
        refuse();
    area.seek(pos);
    const quint32 length = area.read<quint32>();
    const quint32 typeWord = area.read<quint32>();
    // These are the tests of the main chunk, except that the list has to end inside its group and
    // not just inside the stream.
    if (length <= kListHeader || length > groupEnd - pos
        || byteAt(area, pos + length - 1) != skinio::kChunkEnd || typeWord != skintype::kList)
        refuse();
    header.m_listPosition = pos;
    header.m_listLength = length;
    header.m_flags = area.read<quint8>();
    header.m_elementCount = area.read<quint32>();
    qint64 at = pos + kListHeader;
    for (TElementCollection *collection : groupCollections(header))
        at = collection->ReadFrom(area, at, pos + length - 1);
}

// from is compared with the positions as they were before the move. Lengths and counts are left to
// adjustEnclosing.
void TSkinElements::ShiftPositions(qint64 from, qint64 delta, const TElementCollection *keepStart)
{
    if (m_mainPosition >= from)
        m_mainPosition += delta;
    // Collections up to the one that grew at its start keep their starts.
    bool keep = keepStart != nullptr;
    for (TElementCollection *collection : fileOrder()) {
        // keep is still set for keepStart itself and is dropped afterwards, so later collections
        // that start at the same place do move.
        collection->ShiftPositions(from, delta, keep);
        if (collection == keepStart)
            keep = false;
    }
    m_legacyHeader.ShiftPositions(from, delta);
    m_layAHHeader.ShiftPositions(from, delta);
}

// --- lookups

TImageEntry *TSkinElements::FindImage(TSkinItemID id) const
{
    for (int i = 0; i < m_images.Count(); ++i)
        if (m_images.Item(i)->ID() == id)
            return m_images.Item(i);
    return nullptr;
}

TImageEntry *TSkinElements::FindImageByBitmapID(quint32 bitmapID) const
{
    for (int i = 0; i < m_images.Count(); ++i)
        if (m_images.Item(i)->BitmapID() == bitmapID)
            return m_images.Item(i);
    return nullptr;
}

TAppIcon *TSkinElements::FindAppIcon(quint32 appUID) const
{
    for (int i = 0; i < m_appIcons.Count(); ++i)
        if (m_appIcons.Item(i)->AppUID() == appUID)
            return m_appIcons.Item(i);
    return nullptr;
}

// AddColours takes null as the sign that it must create a table.
TColorTableItem *TSkinElements::FindColorTable(TSkinItemID id) const
{
    for (int i = 0; i < m_colorTables.Count(); ++i)
        if (m_colorTables.Item(i)->ID() == id)
            return m_colorTables.Item(i);
    return nullptr;
}

TScalableItem *TSkinElements::FindScalableItem(TSkinItemID id) const
{
    for (int i = 0; i < m_scalableItems.Count(); ++i)
        if (m_scalableItems.Item(i)->ID() == id)
            return m_scalableItems.Item(i);
    return nullptr;
}

// With 3 items at most 4 are visited, so two items that name each other as parent end in -1. The
// 64-bit result keeps -1 apart from every 32-bit bitmap ID.
qint64 TSkinElements::ScalableItemImage(const TScalableItem *item) const
{
    // A chain longer than the items there are has a loop.
    for (int steps = 0; item && steps <= m_scalableItems.Count(); ++steps) {
        // The nearest item with a bitmap effect decides. If that effect has no bitmap property the
        // answer is -1, and the parents are not asked.
        if (const TEffectCommand *command = item->BitmapEffect()) {
            const TBmpProperty *property = command->FirstBmpProperty();
            return property ? qint64(property->BitmapID()) : -1;
        }
        const TSkinItemID parent = item->Parent();
        // A parent major of 0 or 0xFFFFFFFF ends the chain.
        if (parent.Major == 0 || parent.Major == 0xFFFFFFFF)
            break;
        item = FindScalableItem(parent);
    }
    return -1;
}

// With minors 10 and 5000 in use under the major the result is 5001; with 10 alone it is 4096.
quint32 TSkinElements::AllocateMinorID(quint32 major) const
{
    qint64 minor = kFirstAllocatedMinor;
    for (const TSkinImages *images : { &m_images, static_cast<const TSkinImages *>(&m_legacyImages),
             static_cast<const TSkinImages *>(&m_layAHImages) })
        for (int i = 0; i < images->Count(); ++i)
            if (images->At(i)->MajorID() == major)
                minor = std::max<qint64>(minor, qint64(images->At(i)->MinorID()) + 1);
    // Counting in 64 bits keeps 0xFFFFFFFF + 1 from wrapping to 0; the result is capped at
    // 0xFFFFFFFF.
    return quint32(std::min<qint64>(minor, 0xFFFFFFFF));
}
