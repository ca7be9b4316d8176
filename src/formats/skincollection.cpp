// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skincollection.h"

#include <QtEndian>

// Keeps a run of adjacent chunks of one element class as owned objects that know their stream
// positions. ReadFrom checks the frame of each chunk, asks a fresh element whether it accepts the
// chunk and returns the offset of the first one refused, so reading can go on from there with
// another class. When bytes are inserted or removed, ShiftPositions has to bring the start and the
// items back in line with the stream.
void TElementCollection::ShiftPositions(qint64 from, qint64 delta, bool keepStart)
{
    if (!keepStart && m_start >= from)
        m_start += delta;
    for (auto &item : m_items)
        item->ShiftPositions(from, delta);
}

qint64 TElementCollection::ReadFrom(ByteReader &area, qint64 pos, qint64 end)
{
    m_start = pos;
    while (end - pos > 0) {
        // A chunk needs its header and final byte, all inside the enclosing chunk.
        if (end - pos < skintype::kHeaderSize + 1)
            throwError(kSkinFormatMessage);
        area.seek(pos);
        const quint32 length = area.read<quint32>();
        const quint32 typeWord = area.read<quint32>();
        const quint32 major = area.read<quint32>();
        if (length < skintype::kHeaderSize + 1 || length > end - pos
            || quint8(area.data()[pos + length - 1]) != skinio::kChunkEnd)
            throwError(kSkinFormatMessage);
        std::unique_ptr<TSkinElement> element = CreateElement();
        if (!element->Accepts(typeWord, major))
            break;
        // Set before the payload is read, because scalable items and animations work out the
        // positions of their commands and frames from m_position.
        element->m_position = pos;
        element->m_length = length;
        element->m_typeWord = typeWord;
        element->m_majorID = major;
        element->m_minorID = area.read<quint32>();
        ByteReader payload(
            area.data().sliced(pos + skintype::kHeaderSize, length - skintype::kHeaderSize - 1),
            kSkinFormatMessage);
        element->ReadFrom(payload);
        append(std::move(element));
        pos += length;
    }
    return pos;
}

int TElementCollection::IndexOf(const TSkinElement *element) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == element)
            return int(i);
    return -1;
}

void TElementCollection::append(std::unique_ptr<TSkinElement> element)
{
    element->m_collection = this;
    m_items.push_back(std::move(element));
}

// Hands ownership to the caller, or gives null for an element of another collection; the positions
// of the remaining elements do not change here.
std::unique_ptr<TSkinElement> TElementCollection::take(const TSkinElement *element)
{
    const int index = IndexOf(element);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TSkinElement> owned = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return owned;
}

void TElementCollection::clear()
{
    m_items.clear();
    m_start = -1;
}

// An absent chunk has position -1, which lies below a from of zero or more and so stays -1.
void TOtherItemsGroupHeader::ShiftPositions(qint64 from, qint64 delta)
{
    if (m_groupPosition >= from)
        m_groupPosition += delta;
    if (m_listPosition >= from)
        m_listPosition += delta;
}
