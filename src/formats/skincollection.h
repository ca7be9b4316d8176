// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Collections of skin elements of one class, each a run of chunks in the skin's stream, and the
// headers of the legacy and mirrored-layout groups that enclose some of them.

#include "formats/skineffect.h"
#include "formats/skinelement.h"

#include <functional>

class TOtherItemsGroupHeader;

class TElementCollection
{
public:
    explicit TElementCollection(TSkinElements *root)
        : m_root(root)
    {
    }
    virtual ~TElementCollection() = default;

    // Moves the start and every element position at or after from by delta; the start stays when
    // keepStart is set (an insertion at the start of this collection).
    virtual void ShiftPositions(qint64 from, qint64 delta, bool keepStart);

    // Reads elements from pos while they belong to this class; returns the position after them.
    qint64 ReadFrom(ByteReader &area, qint64 pos, qint64 end);

    int Count() const { return int(m_items.size()); }
    TSkinElement *At(int index) const { return m_items.at(size_t(index)).get(); }
    int IndexOf(const TSkinElement *element) const;
    qint64 StartPosition() const { return m_start; }
    // Where a new element goes: after the last one, or at the start.
    qint64 EndPosition() const { return m_items.empty() ? m_start : m_items.back()->End(); }
    TSkinElements *Root() const { return m_root; }
    // The group this collection lies in, or null for the main chunk.
    TOtherItemsGroupHeader *Group() const { return m_group; }

    virtual std::unique_ptr<TSkinElement> CreateElement() const = 0;

protected:
    friend class TSkinElements;
    void append(std::unique_ptr<TSkinElement> element);
    std::unique_ptr<TSkinElement> take(const TSkinElement *element);
    void clear();

    TSkinElements *m_root;
    TOtherItemsGroupHeader *m_group = nullptr;
    qint64 m_start = -1;
    std::vector<std::unique_ptr<TSkinElement>> m_items;
};

template <typename Element> class TTypedCollection : public TElementCollection
{
public:
    using TElementCollection::TElementCollection;
    Element *Item(int index) const { return static_cast<Element *>(At(index)); }
    std::unique_ptr<TSkinElement> CreateElement() const override { return std::make_unique<Element>(); }
};

class TSkinImages : public TTypedCollection<TImageEntry>
{
    using TTypedCollection::TTypedCollection;
};
class TLegacyImages : public TSkinImages
{
    using TSkinImages::TSkinImages;
};
class TLayAHImages : public TSkinImages
{
    using TSkinImages::TSkinImages;
};
class TAppIcons : public TTypedCollection<TAppIcon>
{
    using TTypedCollection::TTypedCollection;
};
class TSkinFrames : public TTypedCollection<TSkinFrame>
{
    using TTypedCollection::TTypedCollection;
};
class TLegacyFrames : public TSkinFrames
{
    using TSkinFrames::TSkinFrames;
};
class TLayAHFrames : public TSkinFrames
{
    using TSkinFrames::TSkinFrames;
};
class TColorTable : public TTypedCollection<TColorTableItem>
{
    using TTypedCollection::TTypedCollection;
};
class TBmpAnimations : public TTypedCollection<TBmpAnimItem>
{
    using TTypedCollection::TTypedCollection;
};
class TLegacyBmpAnimations : public TBmpAnimations
{
    using TBmpAnimations::TBmpAnimations;
};
class TPropertyValues : public TTypedCollection<TSkinString>
{
    using TTypedCollection::TTypedCollection;
};
class TScalableItems : public TTypedCollection<TScalableItem>
{
    using TTypedCollection::TTypedCollection;
};

// One legacy or mirrored-layout group chunk and the list chunk inside it.
class TOtherItemsGroupHeader
{
public:
    explicit TOtherItemsGroupHeader(quint32 typeWord, int extraHeaderBytes)
        : m_typeWord(typeWord)
        , m_extraHeaderBytes(extraHeaderBytes)
    {
    }
    virtual ~TOtherItemsGroupHeader() = default;

    // Moves the group's own positions; its collections are moved by the root.
    virtual void ShiftPositions(qint64 from, qint64 delta);

    bool IsPresent() const { return m_groupPosition >= 0; }
    bool HasList() const { return m_listPosition >= 0; }
    quint32 TypeWord() const { return m_typeWord; }
    qint64 GroupPosition() const { return m_groupPosition; }
    quint32 GroupLength() const { return m_groupLength; }
    qint64 ListPosition() const { return m_listPosition; }
    quint32 ListLength() const { return m_listLength; }
    quint8 Flags() const { return m_flags; }
    quint32 ElementCount() const { return m_elementCount; }
    int ExtraHeaderBytes() const { return m_extraHeaderBytes; }

protected:
    friend class TSkinElements;
    quint32 m_typeWord;
    int m_extraHeaderBytes;
    qint64 m_groupPosition = -1;
    quint32 m_groupLength = 0;
    qint64 m_listPosition = -1;
    quint32 m_listLength = 0;
    quint8 m_flags = 0;
    quint32 m_elementCount = 0;
};

class TLegacyItemsGroupHeader : public TOtherItemsGroupHeader
{
public:
    TLegacyItemsGroupHeader()
        : TOtherItemsGroupHeader(skintype::kLegacyGroup, 2)
    {
    }
};

class TLayAHItemsGroupHeader : public TOtherItemsGroupHeader
{
public:
    TLayAHItemsGroupHeader()
        : TOtherItemsGroupHeader(skintype::kLayAHGroup, 4)
    {
    }
};
