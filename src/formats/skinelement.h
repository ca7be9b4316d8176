// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The elements of a skin: each remembers where its chunk lies in the skin's stream and rewrites its
// own bytes there when a setter changes a value. Elements are owned by their collection; reading a
// malformed chunk raises kSkinFormatMessage.

#include "base/stream.h"
#include "formats/skinpalette.h"
#include "formats/skinstream.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TElementCollection;
class TSkinElements;

// A skin item's identity: the (major, minor) pair.
struct TSkinItemID
{
    quint32 Major = 0;
    quint32 Minor = 0;
    bool operator==(const TSkinItemID &other) const = default;
};

namespace skintype {
inline constexpr quint32 kList = 0x00010003;
inline constexpr quint32 kImage = 0x00010004;
inline constexpr quint32 kColorTable = 0x00010005;
inline constexpr quint32 kFrame = 0x00010006;
inline constexpr quint32 kAttributes = 0x00020007;
inline constexpr quint32 kAnimation = 0x00010008;
inline constexpr quint32 kString = 0x0001000C;
inline constexpr quint32 kLegacyGroup = 0x0001000D;
inline constexpr quint32 kLayAHGroup = 0x0001000F;
inline constexpr quint32 kScalable = 0x00010010;
inline constexpr quint32 kEffectCommand = 0x00010011;
inline constexpr quint32 kAppIconMajor = 0x101F84B6;
// The major of the bitmap items behind application icons and animation frames (-4).
inline constexpr quint32 kOwnImageMajor = 0xFFFFFFFC;
inline constexpr quint32 kBitmapEffectUID = 0x101F8748;
inline constexpr quint32 kNoMask = 0xFFFFFFFF;
inline constexpr qint64 kHeaderSize = 16;
} // namespace skintype

// Bitmap IDs of skin items: below 0x4000 a bitmap of the skin's MBM, from 0x4000 on icon
// (ID - 0x4000) / 2 of its MIF, whose mask is the next ID.
namespace skinimage {
inline constexpr quint32 kFirstMifID = 0x4000;
inline bool IsMifID(quint32 bitmapID)
{
    return bitmapID >= kFirstMifID;
}
inline int MifIconIndex(quint32 bitmapID)
{
    return int((bitmapID - kFirstMifID) / 2);
}
inline quint32 MifBitmapID(int icon)
{
    return kFirstMifID + 2 * quint32(icon);
}
} // namespace skinimage

// The attribute sub-chunk at the end of most elements, kept as read.
struct TAttributeBlock
{
    quint32 Length = 25;
    quint32 TypeWord = skintype::kAttributes;
    QByteArray Bytes = QByteArray(16, 0);

    void ReadFrom(ByteReader &reader);
    void WriteTo(QByteArray &out) const;
};

class TSkinElement
{
public:
    virtual ~TSkinElement() = default;

    // Appends the bytes between the 16-byte header and the final 0xF5.
    virtual void WritePayload(QByteArray &out) const = 0;
    // Reads the payload; the reader spans exactly the bytes after the header up to the final 0xF5.
    virtual void ReadFrom(ByteReader &payload) = 0;
    // Removes the element (with what it alone used) from its skin.
    virtual void Delete();

    virtual bool Accepts(quint32 typeWord, quint32 major) const = 0;
    // Adds delta to every stored position at or after from.
    virtual void ShiftPositions(qint64 from, qint64 delta);
    // The image pairs this element shows.
    virtual QList<TSkinItemID> UsedImages() const { return {}; }

    qint64 Position() const { return m_position; }
    qint64 End() const { return m_position + m_length; }
    quint32 Length() const { return m_length; }
    quint32 TypeWord() const { return m_typeWord; }
    quint32 MajorID() const { return m_majorID; }
    quint32 MinorID() const { return m_minorID; }
    TSkinItemID ID() const { return { m_majorID, m_minorID }; }
    const TAttributeBlock &Attributes() const { return m_attributes; }
    TElementCollection *Collection() const { return m_collection; }
    TSkinElements *Root() const;

    void SetMajorID(quint32 value);
    void SetMinorID(quint32 value);
    // The whole chunk of a new element, with its length word filled in.
    QByteArray ToBytes() const;

protected:
    friend class TElementCollection;
    friend class TSkinElements;
    QBuffer &stream() const;

    qint64 m_position = 0;
    quint32 m_length = 0;
    quint32 m_typeWord = 0;
    quint32 m_majorID = 0;
    quint32 m_minorID = 0;
    TAttributeBlock m_attributes;
    TElementCollection *m_collection = nullptr;
};

class TImageEntry : public TSkinElement
{
public:
    TImageEntry();
    void WritePayload(QByteArray &out) const override;
    void ReadFrom(ByteReader &payload) override;
    bool Accepts(quint32 typeWord, quint32) const override { return typeWord == skintype::kImage; }

    quint32 FileIndex() const { return m_fileIndex; }
    quint32 BitmapID() const { return m_bitmapID; }
    quint32 MaskID() const { return m_maskID; }
    // Also sets the mask to the next ID, unless the item has no mask.
    void SetBitmapID(quint32 value);

private:
    friend class TSkinElements;
    quint32 m_fileIndex = 1;
    quint32 m_bitmapID = 0;
    quint32 m_maskID = 1;
};

// An element that shows a list of image pairs: skin frames and, with one image, application icons.
class TImageListElement : public TSkinElement
{
public:
    TImageListElement();
    void WritePayload(QByteArray &out) const override;
    void ReadFrom(ByteReader &payload) override;
    QList<TSkinItemID> UsedImages() const override { return m_images; }
    const QList<TSkinItemID> &Images() const { return m_images; }

protected:
    friend class TSkinElements;
    QList<TSkinItemID> m_images;
};

class TAppIcon : public TImageListElement
{
public:
    bool Accepts(quint32 typeWord, quint32 major) const override
    {
        return typeWord == skintype::kFrame && major == skintype::kAppIconMajor;
    }
    // The application UID is the minor ID.
    quint32 AppUID() const { return m_minorID; }
    TSkinItemID Image() const { return m_images.value(0); }
    void SetImage(TSkinItemID image);
};

class TSkinFrame : public TImageListElement
{
public:
    bool Accepts(quint32 typeWord, quint32 major) const override
    {
        return typeWord == skintype::kFrame && major != skintype::kAppIconMajor;
    }
};

class TColorTableItem : public TSkinElement
{
public:
    TColorTableItem();
    void WritePayload(QByteArray &out) const override;
    void ReadFrom(ByteReader &payload) override;
    bool Accepts(quint32 typeWord, quint32) const override { return typeWord == skintype::kColorTable; }

    const QList<TSkinColor> &Colors() const { return m_colors; }
    // Rewrites the whole table; nothing when the stored colour is the same.
    void SetColor(int index, QRgb colour);

private:
    friend class TSkinElements;
    static void writeColors(QByteArray &out, const QList<TSkinColor> &colors);
    QList<TSkinColor> m_colors; // the colour group
};

struct TAnimFrame
{
    qint64 Position = 0;
    TSkinItemID Image;
    quint32 Time = 125;
    quint16 Word = 0;

    static constexpr qint64 kSize = 14;
    void WriteTo(QByteArray &out) const;
};

class TBmpAnimItem : public TSkinElement
{
public:
    static constexpr quint16 kDefaultFrameTime = 160;
    static constexpr qint64 kFramesOffset = 21;

    TBmpAnimItem();
    void WritePayload(QByteArray &out) const override;
    void ReadFrom(ByteReader &payload) override;
    bool Accepts(quint32 typeWord, quint32) const override { return typeWord == skintype::kAnimation; }
    void ShiftPositions(qint64 from, qint64 delta) override;
    QList<TSkinItemID> UsedImages() const override;

    quint16 DefaultFrameTime() const { return m_defaultTime; }
    quint16 PlayMode() const { return m_playMode; }
    void SetPlayMode(quint16 mode);
    int FrameCount() const { return int(m_frames.size()); }
    TAnimFrame *Frame(int index) { return m_frames.at(index).get(); }
    int IndexOfFrame(const TAnimFrame *frame) const;
    // The time a frame is shown, with 0xFFFF standing for the default time.
    quint32 EffectiveTime(const TAnimFrame &frame) const;
    void SetFrameImage(TAnimFrame *frame, TSkinItemID image);
    void SetFrameTime(TAnimFrame *frame, quint32 time);

private:
    friend class TSkinElements;
    quint16 m_defaultTime = kDefaultFrameTime;
    quint16 m_playMode = 0;
    std::vector<std::unique_ptr<TAnimFrame>> m_frames; // the animation frames
};

class TSkinString : public TSkinElement
{
public:
    TSkinString();
    void WritePayload(QByteArray &out) const override;
    void ReadFrom(ByteReader &payload) override;
    bool Accepts(quint32 typeWord, quint32) const override { return typeWord == skintype::kString; }
    const QString &Value() const { return m_value; }

private:
    QString m_value;
};

// Reads n UTF-16 characters; the count is checked against the reader's bytes first.
QString ReadUtf16(ByteReader &reader, qsizetype count);
void AppendUtf16(QByteArray &out, const QString &text);
void Append16(QByteArray &out, quint16 value);
void Append32(QByteArray &out, quint32 value);
