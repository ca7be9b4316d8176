// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The read-only database of skin item names: item groups by major ID (the third group lists the
// applications by UID) and colour groups with default colours. Loading a damaged file raises
// kSkinItemsDatabaseMessage; the caller then goes on without names.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class ByteReader;
class TSkinItems;

inline const QString kSkinItemsDatabaseMessage
    = QStringLiteral("An error occured while loading database of skin items. File may be corrupted");

class TSkinItem
{
public:
    virtual ~TSkinItem() = default;
    quint32 MajorID() const;
    quint32 MinorID = 0;
    QString ID;
    QString AknSkinDescName;
    QString Description;
    TSkinItems *Group = nullptr;
};

class TSkinColorItem : public TSkinItem
{
public:
    quint32 DefaultColor = 0; // 0x00BBGGRR, as in skin colour tables
};

class TSkinItems
{
public:
    explicit TSkinItems(quint32 major = 0)
        : MajorID(major)
    {
    }
    virtual ~TSkinItems() = default;

    quint32 MajorID;
    int Count() const { return int(m_items.size()); }
    TSkinItem *Item(int index) const { return m_items.at(size_t(index)).get(); }
    TSkinItem *FindByMinor(quint32 minor) const;
    void Append(std::unique_ptr<TSkinItem> item);

protected:
    friend class TSkinItemsDatabase;
    virtual void ReadFrom(ByteReader &group);
    virtual std::unique_ptr<TSkinItem> readItem(ByteReader &record);
    std::vector<std::unique_ptr<TSkinItem>> m_items;
};

class TSkinColorItems : public TSkinItems
{
public:
    using TSkinItems::TSkinItems;
    quint32 ColorGroupMinorID = 0;
    QString AknSkinDescName;
    QString Description;

protected:
    friend class TSkinItemsDatabase;
    void ReadFrom(ByteReader &group) override;
    std::unique_ptr<TSkinItem> readItem(ByteReader &record) override;
};

class TSkinItemsDatabase
{
public:
    static constexpr quint32 kMagic = 0x1ACCEB1C;
    static constexpr quint32 kItemSectionMarker = 0x0000FFF1;
    static constexpr quint32 kColorSectionMarker = 0x0000FFF2;
    static constexpr quint16 kGroupMarker = 0xFFFF;
    static constexpr quint16 kItemsMarker = 0xFBFF;
    static constexpr quint16 kStringTag = 0xF0FF;
    static constexpr int kApplicationGroup = 2;

    // Seeds the nine item groups the skin pages rely on.
    TSkinItemsDatabase();

    void LoadFromFile(const QString &fileName);
    void LoadFromBytes(const QByteArray &bytes);

    quint32 Version() const { return m_version; }
    int GroupCount() const { return int(m_groups.size()); }
    TSkinItems *Group(int index) const { return m_groups.at(size_t(index)).get(); }
    int ColorGroupCount() const { return int(m_colorGroups.size()); }
    TSkinColorItems *ColorGroup(int index) const { return m_colorGroups.at(size_t(index)).get(); }
    // The application list: minor IDs are application UIDs, descriptions their names.
    TSkinItems *Applications() const { return Group(kApplicationGroup); }

    TSkinItem *FindItem(quint32 major, quint32 minor) const;
    TSkinColorItem *FindColorItem(quint32 major, quint32 colorGroupMinor, quint32 minor) const;
    TSkinItem *FindByMinor(int group, quint32 minor) const;

private:
    void readItemSection(ByteReader &reader, quint32 length);
    void readColorSection(ByteReader &reader, quint32 length);

    quint32 m_version = 0;
    std::vector<std::unique_ptr<TSkinItems>> m_groups;
    std::vector<std::unique_ptr<TSkinColorItems>> m_colorGroups;
};

// Reads a tagged string, skipping other tagged records before it.
QString ReadTaggedString(ByteReader &reader);
