// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/skinelement.h"

#include "formats/skinelements.h"

#include <QtEndian>

// Turns elements into the bytes of their chunks and back, and patches single values in the stream.
// ToBytes frames what the virtual WritePayload appends, ReadFrom takes the same layout apart, and
// the append helpers write numbers low byte first. A setter returns early when nothing changes;
// otherwise it writes at a stored position plus a fixed offset and then updates the member.
// Setters need an element that is already in a collection, because stream() reaches the buffer
// through it, while ToBytes works without one.
void Append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void Append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QString ReadUtf16(ByteReader &reader, qsizetype count)
{
    const QByteArrayView bytes = reader.bytes(2 * count);
    QString text(count, Qt::Uninitialized);
    // Assembling each unit from its two bytes makes the result independent of the host's byte
    // order and of the data's alignment.
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
    return text;
}

// Writes no count and no terminator; the caller has to put the character count in front.
void AppendUtf16(QByteArray &out, const QString &text)
{
    for (QChar c : text)
        Append16(out, c.unicode());
}

void TAttributeBlock::ReadFrom(ByteReader &reader)
{
    Length = reader.read<quint32>();
    TypeWord = reader.read<quint32>();
    // Length counts the whole sub-chunk: 8 bytes already read, the content and the end byte.
    // Testing for 9 first keeps the content size below from going negative; the default 25 means
    // 16 content bytes.
    if (Length < 9 || !reader.canRead(qsizetype(Length) - 8))
        throwError(kSkinFormatMessage);
    Bytes = reader.bytes(qsizetype(Length) - 9).toByteArray();
    if (reader.read<quint8>() != skinio::kChunkEnd)
        throwError(kSkinFormatMessage);
}

void TAttributeBlock::WriteTo(QByteArray &out) const
{
    // Worked out from Bytes, not taken from the Length member, so the written length fits the
    // content.
    Append32(out, quint32(Bytes.size() + 9));
    Append32(out, TypeWord);
    out.append(Bytes);
    out.append(char(skinio::kChunkEnd));
}

// --- TSkinElement

TSkinElements *TSkinElement::Root() const
{
    return m_collection ? m_collection->Root() : nullptr;
}

QBuffer &TSkinElement::stream() const
{
    return Root()->Stream();
}

void TSkinElement::Delete()
{
    Root()->DeleteElement(this);
}

void TSkinElement::ShiftPositions(qint64 from, qint64 delta)
{
    if (m_position >= from)
        m_position += delta;
}

void TSkinElement::SetMajorID(quint32 value)
{
    if (value == m_majorID)
        return;
    // The header is four words: length at 0, type word at 4, major at 8 and minor at 12.
    skinio::write32(stream(), m_position + 8, value);
    m_majorID = value;
}

void TSkinElement::SetMinorID(quint32 value)
{
    if (value == m_minorID)
        return;
    skinio::write32(stream(), m_position + 12, value);
    m_minorID = value;
}

QByteArray TSkinElement::ToBytes() const
{
    QByteArray out;
    // Holds the place of the length, which is filled in once the size is known. A string of 3
    // characters gives 16 + 2 + 6 + 1 = 25.
    Append32(out, 0);
    Append32(out, m_typeWord);
    Append32(out, m_majorID);
    Append32(out, m_minorID);
    WritePayload(out);
    out.append(char(skinio::kChunkEnd));
    qToLittleEndian<quint32>(quint32(out.size()), out.data());
    return out;
}

// --- TImageEntry

TImageEntry::TImageEntry()
{
    m_typeWord = skintype::kImage;
}

void TImageEntry::WritePayload(QByteArray &out) const
{
    Append32(out, m_fileIndex);
    Append32(out, m_bitmapID);
    Append32(out, m_maskID);
    m_attributes.WriteTo(out);
}

void TImageEntry::ReadFrom(ByteReader &payload)
{
    m_fileIndex = payload.read<quint32>();
    m_bitmapID = payload.read<quint32>();
    m_maskID = payload.read<quint32>();
    m_attributes.ReadFrom(payload);
}

void TImageEntry::SetBitmapID(quint32 value)
{
    if (value == m_bitmapID)
        return;
    // The file index takes offsets 16 to 19, so the bitmap ID lies at 20 and the mask ID at 24.
    skinio::write32(stream(), m_position + 20, value);
    m_bitmapID = value;
    // The mask follows the bitmap, so 0x4004 gets mask 0x4005; kNoMask has to stay, or the item
    // would gain a mask.
    if (m_maskID != skintype::kNoMask) {
        skinio::write32(stream(), m_position + 24, value + 1);
        m_maskID = value + 1;
    }
}

// --- TImageListElement, TAppIcon

TImageListElement::TImageListElement()
{
    m_typeWord = skintype::kFrame;
}

void TImageListElement::WritePayload(QByteArray &out) const
{
    // The count is a single byte, so the list may hold at most 255 pairs.
    out.append(char(m_images.size()));
    for (const TSkinItemID &image : m_images) {
        Append32(out, image.Major);
        Append32(out, image.Minor);
    }
    m_attributes.WriteTo(out);
}

void TImageListElement::ReadFrom(ByteReader &payload)
{
    const int count = payload.read<quint8>();
    // Checked before the clear, so a count too large for the payload leaves the present list
    // alone.
    if (!payload.canRead(8 * qsizetype(count)))
        throwError(kSkinFormatMessage);
    m_images.clear();
    for (int i = 0; i < count; ++i) {
        const quint32 major = payload.read<quint32>();
        m_images.append({ major, payload.read<quint32>() });
    }
    m_attributes.ReadFrom(payload);
}

void TAppIcon::SetImage(TSkinItemID image)
{
    // Without an image the chunk has no pair at offset 17, and writing there would hit the
    // attribute block.
    if (m_images.isEmpty() || image == m_images.first())
        return;
    skinio::write32(stream(), m_position + 17, image.Major);
    skinio::write32(stream(), m_position + 21, image.Minor);
    m_images.first() = image;
}

// --- TColorTableItem

TColorTableItem::TColorTableItem()
{
    m_typeWord = skintype::kColorTable;
}

// Both forms take six bytes. Palette index 5 is written as 05 00 00 00 and a zero word, a direct
// colour as FF FF and its four-byte value. An index whose low half is 0xFFFF would be read back as
// a direct colour.
void TColorTableItem::writeColors(QByteArray &out, const QList<TSkinColor> &colors)
{
    for (const TSkinColor &color : colors) {
        if (color.IsPaletteIndex) {
            Append32(out, color.Value);
            Append16(out, 0);
        } else {
            Append16(out, 0xFFFF);
            Append32(out, color.Value);
        }
    }
}

void TColorTableItem::WritePayload(QByteArray &out) const
{
    out.append(char(m_colors.size()));
    writeColors(out, m_colors);
    m_attributes.WriteTo(out);
}

void TColorTableItem::ReadFrom(ByteReader &payload)
{
    const int count = payload.read<quint8>();
    if (!payload.canRead(6 * qsizetype(count)))
        throwError(kSkinFormatMessage);
    m_colors.clear();
    for (int i = 0; i < count; ++i) {
        ByteReader entry = payload.sub(6);
        if (entry.read<quint16>() == 0xFFFF) {
            m_colors.append({ entry.read<quint32>(), false });
            continue;
        }
        // Without the marker, the two bytes just read are the low half of a palette index, so the
        // entry is read again from its start.
        entry.seek(0);
        const quint32 index = entry.read<quint32>();
        if (entry.read<quint16>() != 0)
            throwError(kSkinFormatMessage);
        m_colors.append({ index, true });
    }
    m_attributes.ReadFrom(payload);
}

void TColorTableItem::SetColor(int index, QRgb colour)
{
    // The same colour stored in the other form is unchanged too.
    if (index < 0 || index >= m_colors.size() || m_colors[index].Rgb() == (colour | 0xFF000000u))
        return;
    const TSkinColor value = TSkinColor::FromRgb(colour);
    QList<TSkinColor> colors = m_colors;
    colors[index] = value;
    QByteArray bytes;
    writeColors(bytes, colors);
    // The table starts behind the header and the count byte. Its size stays the same even if an
    // entry changes from index to direct colour, so nothing behind it has to move.
    skinio::writeBytes(stream(), m_position + 17, bytes);
    m_colors = colors;
}

// --- TBmpAnimItem

void TAnimFrame::WriteTo(QByteArray &out) const
{
    Append32(out, Image.Major);
    Append32(out, Image.Minor);
    Append32(out, Time);
    Append16(out, Word);
}

TBmpAnimItem::TBmpAnimItem()
{
    m_typeWord = skintype::kAnimation;
}

void TBmpAnimItem::WritePayload(QByteArray &out) const
{
    Append16(out, m_defaultTime);
    Append16(out, m_playMode);
    out.append(char(m_frames.size()));
    for (const auto &frame : m_frames)
        frame->WriteTo(out);
    m_attributes.WriteTo(out);
}

void TBmpAnimItem::ReadFrom(ByteReader &payload)
{
    m_defaultTime = payload.read<quint16>();
    m_playMode = payload.read<quint16>();
    const int count = payload.read<quint8>();
    if (!payload.canRead(TAnimFrame::kSize * count))
        throwError(kSkinFormatMessage);
    m_frames.clear();
    for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<TAnimFrame>();
        // An item at 1000 has its third frame (i = 2) at 1000 + 21 + 28 = 1049, where 21 is the
        // header, two 2-byte fields and the count byte.
        frame->Position = m_position + kFramesOffset + TAnimFrame::kSize * i;
        frame->Image.Major = payload.read<quint32>();
        frame->Image.Minor = payload.read<quint32>();
        frame->Time = payload.read<quint32>();
        frame->Word = payload.read<quint16>();
        m_frames.push_back(std::move(frame));
    }
    m_attributes.ReadFrom(payload);
}

// Frames hold absolute positions of their own, so moving only the item would make the frame
// setters write at the old place.
void TBmpAnimItem::ShiftPositions(qint64 from, qint64 delta)
{
    TSkinElement::ShiftPositions(from, delta);
    for (auto &frame : m_frames)
        if (frame->Position >= from)
            frame->Position += delta;
}

QList<TSkinItemID> TBmpAnimItem::UsedImages() const
{
    QList<TSkinItemID> images;
    for (const auto &frame : m_frames)
        images.append(frame->Image);
    return images;
}

void TBmpAnimItem::SetPlayMode(quint16 mode)
{
    if (mode == m_playMode)
        return;
    // The default time takes offsets 16 and 17, in front of the play mode.
    skinio::write16(stream(), m_position + 18, mode);
    m_playMode = mode;
}

// Compares addresses, not contents, so two frames with the same image and time remain distinct.
int TBmpAnimItem::IndexOfFrame(const TAnimFrame *frame) const
{
    for (size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].get() == frame)
            return int(i);
    return -1;
}

quint32 TBmpAnimItem::EffectiveTime(const TAnimFrame &frame) const
{
    // With a default of 160, a stored 0xFFFF gives 160 while a stored 125 stays 125.
    return frame.Time == 0xFFFF ? m_defaultTime : frame.Time;
}

void TBmpAnimItem::SetFrameImage(TAnimFrame *frame, TSkinItemID image)
{
    // The lookup comes first so that a pointer that is not one of this item's frames is never
    // dereferenced.
    if (IndexOfFrame(frame) < 0 || frame->Image == image)
        return;
    skinio::write32(stream(), frame->Position, image.Major);
    skinio::write32(stream(), frame->Position + 4, image.Minor);
    frame->Image = image;
}

void TBmpAnimItem::SetFrameTime(TAnimFrame *frame, quint32 time)
{
    if (IndexOfFrame(frame) < 0 || frame->Time == time)
        return;
    // The time lies behind the 8-byte image pair.
    skinio::write32(stream(), frame->Position + 8, time);
    frame->Time = time;
}

// --- TSkinString

TSkinString::TSkinString()
{
    m_typeWord = skintype::kString;
}

void TSkinString::WritePayload(QByteArray &out) const
{
    // The count has 16 bits, so a value may have at most 65535 characters. Unlike the other
    // elements here, a string writes no attribute block.
    Append16(out, quint16(m_value.size()));
    AppendUtf16(out, m_value);
}

void TSkinString::ReadFrom(ByteReader &payload)
{
    // The count is read while the arguments are evaluated, which leaves the reader at the first
    // character when ReadUtf16 starts.
    m_value = ReadUtf16(payload, payload.read<quint16>());
}
