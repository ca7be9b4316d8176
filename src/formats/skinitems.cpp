// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skinitems.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/stream.h"

#include <QFile>
#include <QtEndian>

namespace {

// Parses the skin item database into item groups and colour groups and finds items by their
// numbers. Section, group, item list and record each get a reader cut to their stated length, so a
// read stays within its own part and bytes left over in a record are passed over. LoadFromBytes
// runs through the two sections, and TSkinItems::ReadFrom reads the records of both kinds of
// group. The numbers below provide groups that exist before a file is loaded.
constexpr quint32 kSeedMajors[] = { 0x10005A26, 0x100056C6, 0x101F84B6, 0x101F84B7, 0x101F84B8, 0x101F86E3,
    0x101F8553, 0x10005901, 0x1000590B };

[[noreturn]] void refuse()
{
    throwError(kSkinItemsDatabaseMessage);
}

// The bytes of one group: after its marker and length, which must fit in what is left.
ByteReader readGroupBytes(ByteReader &section)
{
    if (section.read<quint16>() != TSkinItemsDatabase::kGroupMarker)
        refuse();
    const quint32 length = section.read<quint32>();
    // The comparison is made in 64 bits, so a large unsigned length cannot turn negative and pass.
    if (qint64(length) > section.remaining())
        refuse();
    // Taking the part also moves the section past it, which brings the callers' loops to their
    // end.
    return section.sub(qsizetype(length));
}

} // namespace

// An entry is a 2-byte tag, a 4-byte length and that many bytes. Entries with other tags are
// passed over, and the reader is left behind the string, so successive calls give successive
// strings.
QString ReadTaggedString(ByteReader &reader)
{
    for (;;) {
        const quint16 tag = reader.read<quint16>();
        const quint32 length = reader.read<quint32>();
        if (!reader.canRead(qsizetype(length)))
            refuse();
        const QByteArrayView bytes = reader.bytes(qsizetype(length));
        if (tag != TSkinItemsDatabase::kStringTag)
            continue;
        // Text is stored in 2-byte units: 10 bytes give 5 characters. The test follows the tag
        // check, so entries that are passed over may have an odd length.
        if (length % 2 != 0)
            refuse();
        QString text(length / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
        return text;
    }
}

// An item knows its major number through its group alone, and without one the answer is 0.
quint32 TSkinItem::MajorID() const
{
    return Group ? Group->MajorID : 0;
}

TSkinItem *TSkinItems::FindByMinor(quint32 minor) const
{
    for (const auto &item : m_items)
        if (item->MinorID == minor)
            return item.get();
    return nullptr;
}

void TSkinItems::Append(std::unique_ptr<TSkinItem> item)
{
    // This is a plain back pointer, so a group must stay at its address. The database holds its
    // groups through unique_ptr, which lets its lists grow without moving them.
    item->Group = this;
    m_items.push_back(std::move(item));
}

void TSkinItems::ReadFrom(ByteReader &group)
{
    if (group.read<quint16>() != TSkinItemsDatabase::kItemsMarker)
        refuse();
    const quint32 length = group.read<quint32>();
    if (!group.canRead(qsizetype(length)))
        refuse();
    ByteReader records = group.sub(qsizetype(length));
    // The old items are dropped after the marker and length of the new list have passed their
    // tests.
    m_items.clear();
    while (!records.atEnd()) {
        const quint32 size = records.read<quint32>();
        if (!records.canRead(qsizetype(size)))
            refuse();
        ByteReader record = records.sub(qsizetype(size));
        // readItem decides what a record contains, so colour groups share this loop for their
        // longer records.
        Append(readItem(record));
    }
}

// The order of the reads is the record layout; the strings carry nothing else that tells them
// apart.
std::unique_ptr<TSkinItem> TSkinItems::readItem(ByteReader &record)
{
    auto item = std::make_unique<TSkinItem>();
    item->MinorID = record.read<quint32>();
    item->ID = ReadTaggedString(record);
    item->AknSkinDescName = ReadTaggedString(record);
    item->Description = ReadTaggedString(record);
    return item;
}

void TSkinColorItems::ReadFrom(ByteReader &group)
{
    // The colour group's own fields lie in front of the item list, so they must be read before the
    // base class takes over.
    ColorGroupMinorID = group.read<quint32>();
    AknSkinDescName = ReadTaggedString(group);
    Description = ReadTaggedString(group);
    TSkinItems::ReadFrom(group);
}

std::unique_ptr<TSkinItem> TSkinColorItems::readItem(ByteReader &record)
{
    auto item = std::make_unique<TSkinColorItem>();
    item->MinorID = record.read<quint32>();
    item->ID = ReadTaggedString(record);
    item->AknSkinDescName = ReadTaggedString(record);
    item->Description = ReadTaggedString(record);
    item->DefaultColor = record.read<quint32>();
    return item;
}

// --- the database

TSkinItemsDatabase::TSkinItemsDatabase()
{
    // These groups hold no items yet, so FindItem returns null for their majors until a load fills
    // them.
    for (quint32 major : kSeedMajors)
        m_groups.push_back(std::make_unique<TSkinItems>(major));
}

void TSkinItemsDatabase::LoadFromFile(const QString &fileName)
{
    QFile file;
    // A non-empty result means the file could not be opened as required; the caller gets the
    // database message whatever the cause.
    if (!OpenRegularFile(file, fileName, kSkinItemsBound).isEmpty())
        refuse();
    LoadFromBytes(file.readAll());
}

void TSkinItemsDatabase::LoadFromBytes(const QByteArray &bytes)
{
    // The magic, the version and the marker and length of the item section take 16 bytes. Data
    // with nothing beyond that is ignored without an error, and the groups stay as they are.
    if (bytes.size() <= 16)
        return;
    ByteReader reader(bytes, kSkinItemsDatabaseMessage);
    if (reader.read<quint32>() != kMagic)
        refuse();
    m_version = reader.read<quint32>();
    if (reader.read<quint32>() != kItemSectionMarker)
        refuse();
    readItemSection(reader, reader.read<quint32>());
    // The colour section is optional: its marker and length need 8 bytes, and with fewer left the
    // load ends normally.
    if (reader.remaining() < 8)
        return;
    if (reader.read<quint32>() != kColorSectionMarker)
        refuse();
    readColorSection(reader, reader.read<quint32>());
}

void TSkinItemsDatabase::readItemSection(ByteReader &reader, quint32 length)
{
    if (!reader.canRead(qsizetype(length)))
        refuse();
    ByteReader section = reader.sub(qsizetype(length));
    // The position in the file counts, not the major number. On a new database, 3 groups replace
    // the first 3 of the 9 seeded ones and leave 6 empty, while 11 groups replace all 9 and append
    // 2.
    for (size_t index = 0; !section.atEnd(); ++index) {
        ByteReader group = readGroupBytes(section);
        auto items = std::make_unique<TSkinItems>(group.read<quint32>());
        items->ReadFrom(group);
        // The file's groups take the places of the seeded ones in order.
        if (index < m_groups.size())
            m_groups[index] = std::move(items);
        else
            m_groups.push_back(std::move(items));
    }
}

void TSkinItemsDatabase::readColorSection(ByteReader &reader, quint32 length)
{
    if (!reader.canRead(qsizetype(length)))
        refuse();
    ByteReader section = reader.sub(qsizetype(length));
    // Nothing is seeded here, so the former colour groups are freed, and with them the items that
    // FindColorItem returned earlier.
    m_colorGroups.clear();
    while (!section.atEnd()) {
        ByteReader group = readGroupBytes(section);
        auto items = std::make_unique<TSkinColorItems>(group.read<quint32>());
        items->ReadFrom(group);
        m_colorGroups.push_back(std::move(items));
    }
}

// The first group with the major decides; a later one with the same major is not searched, even if
// the minor is missing from the first.
TSkinItem *TSkinItemsDatabase::FindItem(quint32 major, quint32 minor) const
{
    for (const auto &group : m_groups)
        if (group->MajorID == major)
            return group->FindByMinor(minor);
    return nullptr;
}

TSkinColorItem *TSkinItemsDatabase::FindColorItem(quint32 major, quint32 colorGroupMinor, quint32 minor) const
{
    for (const auto &group : m_colorGroups)
        if (group->MajorID == major && group->ColorGroupMinorID == colorGroupMinor)
            return static_cast<TSkinColorItem *>(group->FindByMinor(minor));
    return nullptr;
}

// Here group is an index into the list of groups, not a major number; an index out of range gives
// null.
TSkinItem *TSkinItemsDatabase::FindByMinor(int group, quint32 minor) const
{
    if (group < 0 || group >= GroupCount())
        return nullptr;
    return Group(group)->FindByMinor(minor);
}
