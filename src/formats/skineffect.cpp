// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skineffect.h"

#include "formats/skinelements.h"

namespace {

// Parses, serializes and patches scalable items, whose payload nests commands and, inside them,
// properties. Reading goes from item to command to property, with each level confined to a reader
// over its own bytes and given an absolute stream position. The setters overwrite fixed-width
// values at those positions, so ShiftPositions must run after bytes move in the stream. A broken
// command frame raises an error, whereas a known property that cannot be read is left out.
constexpr qint64 kPropertyHeader = 4; // length and kind

// Reads one property of a known kind from its own bytes; a short one gives null.
std::unique_ptr<TEffectProperty> readKnownProperty(ByteReader &bytes, quint16 kind)
{
    try {
        const QString name = ReadUtf16(bytes, bytes.read<quint16>());
        if (kind == TEffectProperty::IntKind)
            return std::make_unique<TIntProperty>(name, bytes.read<qint32>());
        // Read in a statement of its own, since the order in which function arguments are
        // evaluated is not fixed and the mask ID must come second.
        const quint32 bitmapID = bytes.read<quint32>();
        auto property = std::make_unique<TBmpProperty>(name, bitmapID, bytes.read<quint32>());
        // The third word is read for its presence: a property that ends before it throws here and
        // comes back as null.
        bytes.read<quint32>();
        return property;
    } catch (const QuillboxError &) {
        return nullptr;
    }
}

} // namespace

void TEffectProperty::Rewrite(QBuffer &stream) const
{
    QByteArray bytes;
    WriteTo(bytes);
    skinio::writeBytes(stream, m_position, bytes);
}

// Serves the unknown kinds: m_raw holds all that followed the four header bytes, so such a
// property goes out as it came in.
void TEffectProperty::WriteTo(QByteArray &out) const
{
    Append16(out, m_length);
    Append16(out, m_kind);
    out.append(m_raw);
}

TIntProperty::TIntProperty(const QString &name, qint32 value)
    : m_value(value)
{
    m_kind = IntKind;
    m_name = name;
    // Length, kind and character count take 2 bytes each and the value 4, which makes 10; a name
    // of 5 characters gives 20.
    m_length = quint16(10 + 2 * name.size());
}

void TIntProperty::WriteTo(QByteArray &out) const
{
    Append16(out, m_length);
    Append16(out, m_kind);
    Append16(out, quint16(m_name.size()));
    AppendUtf16(out, m_name);
    Append32(out, quint32(m_value));
}

TBmpProperty::TBmpProperty(const QString &name, quint32 bitmapID, quint32 maskID)
    : m_bitmapID(bitmapID)
    , m_maskID(maskID)
{
    m_kind = BmpKind;
    m_name = name;
    // Three 2-byte fields and three 4-byte words make 18; a name of 4 characters gives 26.
    m_length = quint16(18 + 2 * name.size());
}

void TBmpProperty::WriteTo(QByteArray &out) const
{
    Append16(out, m_length);
    Append16(out, m_kind);
    Append16(out, quint16(m_name.size()));
    AppendUtf16(out, m_name);
    Append32(out, m_bitmapID);
    Append32(out, m_maskID);
    Append32(out, m_word);
}

// --- TEffectCommand

TBmpProperty *TEffectCommand::FirstBmpProperty() const
{
    for (const auto &property : m_properties)
        if (auto *bmp = dynamic_cast<TBmpProperty *>(property.get()))
            return bmp;
    return nullptr;
}

// The chunk spans the whole command with its final 0xF5, and position is its absolute offset in
// the stream. TScalableItem::ReadFrom has already made sure of kFixedSize bytes, which covers the
// fields up to the count.
void TEffectCommand::ReadFrom(ByteReader &chunk, qint64 position)
{
    m_position = position;
    m_length = chunk.read<quint32>();
    m_typeWord = chunk.read<quint32>();
    m_effectUID = chunk.read<quint32>();
    for (quint16 &pair : m_pairs) {
        // The high byte needs its own statement because the operands of | may be evaluated in
        // either order. Bytes 0x12 0x34 give 0x1234, unlike the little-endian fields around them.
        const quint8 high = chunk.read<quint8>();
        pair = quint16(high << 8 | chunk.read<quint8>());
    }
    const int count = chunk.read<quint16>();
    // Properties lie between here and the command's final 0xF5.
    const qsizetype end = chunk.size() - 1;
    m_properties.clear();
    // The stored count is only an upper limit; the loop also ends when too few bytes for another
    // property header are left.
    for (int i = 0; i < count && end - chunk.pos() >= kPropertyHeader; ++i) {
        const qsizetype start = chunk.pos();
        const quint16 length = chunk.read<quint16>();
        const quint16 kind = chunk.read<quint16>();
        if (length < kPropertyHeader || length > end - start)
            break; // nothing behind a property that overruns its command can be trusted
        // A reader over this property alone keeps a wrong name length from reaching into the next
        // property.
        ByteReader bytes = ByteReader(
            chunk.data().sliced(start + kPropertyHeader, length - kPropertyHeader), kSkinFormatMessage);
        // Moving on by the stored length, before the content is parsed, keeps the following
        // properties aligned even when this one is dropped.
        chunk.seek(start + length);
        std::unique_ptr<TEffectProperty> property;
        if (kind == TEffectProperty::IntKind || kind == TEffectProperty::BmpKind) {
            property = readKnownProperty(bytes, kind);
            if (!property)
                continue; // dropped, as it cannot be read completely
        } else {
            property = std::make_unique<TEffectProperty>();
            property->m_kind = kind;
            property->m_raw = bytes.data().toByteArray();
        }
        // Turns the offset within the command into a stream offset: a command at 1000 whose first
        // property starts at 20 gives 1020.
        property->m_position = position + start;
        property->m_length = length;
        m_properties.push_back(std::move(property));
    }
}

void TEffectCommand::WriteTo(QByteArray &out) const
{
    Append32(out, m_length);
    Append32(out, m_typeWord);
    Append32(out, m_effectUID);
    for (quint16 pair : m_pairs) {
        out.append(char(pair >> 8));
        out.append(char(pair & 0xFF));
    }
    Append16(out, quint16(m_properties.size()));
    for (const auto &property : m_properties)
        property->WriteTo(out);
    out.append(char(skinio::kChunkEnd));
}

// Each position is tested by itself, since a change inside the command leaves its start in place
// and moves just the properties behind it.
void TEffectCommand::ShiftPositions(qint64 from, qint64 delta)
{
    if (m_position >= from)
        m_position += delta;
    for (auto &property : m_properties)
        if (property->m_position >= from)
            property->m_position += delta;
}

// --- TScalableItem

TScalableItem::TScalableItem()
{
    m_typeWord = skintype::kScalable;
}

// Parent pair, four single bytes and one word take 16 bytes. Behind the 16-byte header this puts
// the count at kCountOffset (32) and the first command at kCommandsOffset (34).
void TScalableItem::WritePayload(QByteArray &out) const
{
    Append32(out, m_parent.Major);
    Append32(out, m_parent.Minor);
    for (quint8 byte : m_bytes)
        out.append(char(byte));
    Append32(out, m_word);
    Append16(out, quint16(m_queue.size()));
    for (const auto &command : m_queue)
        command->WriteTo(out);
}

void TScalableItem::ReadFrom(ByteReader &payload)
{
    m_parent.Major = payload.read<quint32>();
    m_parent.Minor = payload.read<quint32>();
    for (quint8 &byte : m_bytes)
        byte = payload.read<quint8>();
    m_word = payload.read<quint32>();
    const int count = payload.read<quint16>();
    m_queue.clear();
    for (int i = 0; i < count; ++i) {
        const qsizetype start = payload.pos();
        const quint32 length = payload.read<quint32>();
        // The length was only peeked at; the command's own reader has to begin with the length
        // word again.
        payload.seek(start);
        if (length < TEffectCommand::kFixedSize || !payload.canRead(qsizetype(length)))
            throwError(kSkinFormatMessage);
        ByteReader chunk = payload.sub(qsizetype(length));
        if (quint8(chunk.data().back()) != skinio::kChunkEnd)
            throwError(kSkinFormatMessage);
        auto command = std::make_unique<TEffectCommand>();
        // Here start counts from the payload, so the item's position and header are added: an item
        // at 100 has its first command at 100 + 16 + 18 = 134.
        command->ReadFrom(chunk, m_position + skintype::kHeaderSize + start);
        m_queue.push_back(std::move(command));
    }
}

void TScalableItem::ShiftPositions(qint64 from, qint64 delta)
{
    TSkinElement::ShiftPositions(from, delta);
    for (auto &command : m_queue)
        command->ShiftPositions(from, delta);
}

void TScalableItem::SetParent(TSkinItemID parent)
{
    if (parent == m_parent)
        return;
    // The parent pair opens the payload, directly behind the 16-byte header.
    skinio::write32(stream(), m_position + 16, parent.Major);
    skinio::write32(stream(), m_position + 20, parent.Minor);
    m_parent = parent;
}

TEffectCommand *TScalableItem::BitmapEffect() const
{
    for (const auto &command : m_queue)
        if (command->FEffectUID() == skintype::kBitmapEffectUID)
            return command.get();
    return nullptr;
}

void TScalableItem::SetBitmapProperty(TBmpProperty *property, quint32 bitmapID, quint32 maskID)
{
    if (property->m_bitmapID == bitmapID && property->m_maskID == maskID)
        return;
    // Skips length, kind and character count (6 bytes) and the name at 2 bytes a character. A
    // property at 200 with a 3-character name has its bitmap ID at 212 and its mask ID at 216.
    const qint64 at = property->m_position + 6 + 2 * property->m_name.size();
    skinio::write32(stream(), at, bitmapID);
    skinio::write32(stream(), at + 4, maskID);
    property->m_bitmapID = bitmapID;
    property->m_maskID = maskID;
}

void TScalableItem::SetIntValue(TIntProperty *property, qint32 value)
{
    if (property->m_value == value)
        return;
    // The value follows the name, as the bitmap ID does in a bitmap property. A negative number is
    // stored as its 32-bit pattern, so -1 becomes 0xFFFFFFFF.
    skinio::write32(stream(), property->m_position + 6 + 2 * property->m_name.size(), quint32(value));
    property->m_value = value;
}
