// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Small SKN files built in memory for the skin tests, and a check that every position the element
// model holds agrees with a fresh read of the same bytes.

#include "base/stream.h"
#include "formats/aknskindesc.h"

#include <QtEndian>
#include <QtTest>
#include <memory>

namespace skinfixture {

// Appends the UTF-16 code units, two bytes each, with neither a count nor a terminator. Callers
// write size() in front of the text; the two agree because QString also counts code units, so a
// character stored as a surrogate pair counts as two.
inline void putText(QByteArray &out, const QString &text)
{
    for (QChar c : text)
        le::append<quint16>(out, c.unicode());
}

// A chunk: length word, type word, body, 0xF5.
inline QByteArray chunk(quint32 typeWord, const QByteArray &body)
{
    QByteArray out;
    // The 9 covers the length word, the type word and the closing byte, so the length counts
    // itself: the 16-byte body from attributes() gives 25, which is also the size of the returned
    // array.
    le::append<quint32>(out, quint32(body.size() + 9));
    le::append<quint32>(out, typeWord);
    out.append(body);
    le::append<quint8>(out, 0xF5);
    return out;
}

inline QByteArray attributes()
{
    return chunk(0x00020007, QByteArray(16, 0));
}

// Major goes before minor, straight after the type word. With these 8 bytes and the chunk's own 9,
// an element is always its payload plus 17 bytes.
inline QByteArray element(quint32 typeWord, quint32 major, quint32 minor, const QByteArray &payload)
{
    QByteArray body;
    le::append<quint32>(body, major);
    le::append<quint32>(body, minor);
    body.append(payload);
    return chunk(typeWord, body);
}

inline QByteArray image(quint32 major, quint32 minor, quint32 bitmap, quint32 mask)
{
    QByteArray p;
    le::append<quint32>(p, 1);
    le::append<quint32>(p, bitmap);
    le::append<quint32>(p, mask);
    // The attributes are a complete chunk nested in the payload, so they count towards the
    // element's length: 12 + 25 + 17 makes an image 54 bytes.
    p.append(attributes());
    return element(0x00010004, major, minor, p);
}

inline QByteArray imageList(quint32 major, quint32 minor, const QList<QPair<quint32, quint32>> &images)
{
    QByteArray p;
    // The count is a single byte, so callers must stay within 255: 300 images would be announced
    // as 44 while all 300 pairs followed. The same limit holds in colorTable() and animation().
    le::append<quint8>(p, quint8(images.size()));
    for (const auto &pair : images) {
        le::append<quint32>(p, pair.first);
        le::append<quint32>(p, pair.second);
    }
    p.append(attributes());
    return element(0x00010006, major, minor, p);
}

inline QByteArray colorTable(quint32 major, quint32 minor, const QList<quint32> &bgr)
{
    QByteArray p;
    le::append<quint8>(p, quint8(bgr.size()));
    for (quint32 c : bgr) {
        le::append<quint16>(p, 0xFFFF);
        le::append<quint32>(p, c);
    }
    p.append(attributes());
    return element(0x00010005, major, minor, p);
}

inline QByteArray animation(quint32 major, quint32 minor, const QList<QPair<quint32, quint32>> &frames)
{
    QByteArray p;
    le::append<quint16>(p, 160);
    le::append<quint16>(p, 1);
    le::append<quint8>(p, quint8(frames.size()));
    // Each frame takes a fixed 14 bytes, of which only the pair's two numbers vary.
    for (const auto &frame : frames) {
        le::append<quint32>(p, frame.first);
        le::append<quint32>(p, frame.second);
        le::append<quint32>(p, 125);
        le::append<quint16>(p, 0);
    }
    p.append(attributes());
    return element(0x00010008, major, minor, p);
}

inline QByteArray string(quint32 major, quint32 minor, const QString &text)
{
    QByteArray p;
    // Counts code units, not bytes: "ab" writes 2 and then four bytes of text. No attributes chunk
    // follows here, unlike in the image and colour builders.
    le::append<quint16>(p, quint16(text.size()));
    putText(p, text);
    return element(0x0001000C, major, minor, p);
}

inline QByteArray bitmapCommand(quint32 bitmap)
{
    QByteArray body;
    le::append<quint32>(body, 0x101F8748);
    body.append(QByteArray::fromHex("000100010008"));
    le::append<quint16>(body, 2);
    // 20 is the byte count from this word through the 1 after the two bitmap numbers; the 14 below
    // likewise runs from its own word to the final zero. Both include their text, so each code
    // unit added to "f" or "ms" raises the matching number by 2 and the count before the text by
    // 1.
    le::append<quint16>(body, 20);
    le::append<quint16>(body, 0x0200);
    le::append<quint16>(body, 1);
    putText(body, QStringLiteral("f"));
    le::append<quint32>(body, bitmap);
    le::append<quint32>(body, bitmap + 1);
    le::append<quint32>(body, 1);
    le::append<quint16>(body, 14);
    le::append<quint16>(body, 0);
    le::append<quint16>(body, 2);
    putText(body, QStringLiteral("ms"));
    le::append<quint32>(body, 0);
    return chunk(0x00010011, body);
}

// The commands must be finished chunks, such as bitmapCommand() returns, because they are appended
// unchanged behind a 16-bit count.
inline QByteArray scalable(
    quint32 major, quint32 minor, quint32 parentMajor, quint32 parentMinor, const QList<QByteArray> &commands)
{
    QByteArray p;
    le::append<quint32>(p, parentMajor);
    le::append<quint32>(p, parentMinor);
    p.append(QByteArray::fromHex("00010002"));
    le::append<quint32>(p, 0);
    le::append<quint16>(p, quint16(commands.size()));
    for (const QByteArray &command : commands)
        p.append(command);
    return element(0x00010010, major, minor, p);
}

// An empty list is still a whole chunk: 5 body bytes with a count of 0, 14 bytes in all.
// emptySkin() relies on this.
inline QByteArray list(const QList<QByteArray> &elements)
{
    QByteArray body;
    le::append<quint8>(body, 0);
    le::append<quint32>(body, quint32(elements.size()));
    for (const QByteArray &e : elements)
        body.append(e);
    return chunk(0x00010003, body);
}

// A legacy (2 extra header bytes) or mirrored-layout (4) group holding one list.
inline QByteArray group(quint32 typeWord, const QList<QByteArray> &elements)
{
    // Every type word other than 0x0001000D gets the 4-byte form. The wrong size would shift the
    // count and the list by two bytes.
    QByteArray body(typeWord == 0x0001000D ? 2 : 4, 0);
    le::append<quint32>(body, 1);
    body.append(list(elements));
    return chunk(typeWord, body);
}

inline QByteArray nameChunk(const QString &name)
{
    QByteArray body(2, 0);
    le::append<quint16>(body, quint16(name.size()));
    putText(body, name);
    return chunk(0x00010001, body);
}

// Unlike nameChunk(), this starts with 4 zero bytes instead of 2. Both file names share one type
// word, so their order in skin() matters: mbm first, then mif.
inline QByteArray fileNameChunk(const QString &name)
{
    QByteArray body(4, 0);
    le::append<quint16>(body, quint16(name.size()));
    putText(body, name);
    return chunk(0x00010002, body);
}

// The texts of a skin besides its name.
struct SkinTexts
{
    QString author;
    QString copyright;
    QString mbm = QStringLiteral("skin.mbm");
    QString mif = QStringLiteral("skin.mif");
};

// A whole SKN file around an element area.
inline QByteArray skin(const QByteArray &elementArea, const QString &name = QStringLiteral("ab"),
    quint32 id1 = 0x12345678, quint32 id2 = 0, const SkinTexts &texts = {})
{
    QByteArray out;
    // Holds the place of the file length, which is known only after everything else is appended.
    le::append<quint32>(out, 0);
    le::append<quint32>(out, 0x00010000);
    le::append<quint32>(out, id1);
    le::append<quint32>(out, id2);
    out.append(QByteArray(26, 0));
    QByteArray info(16, 0); // with the type word, the 20 carried bytes
    le::append<quint16>(info, quint16(texts.author.size()));
    putText(info, texts.author);
    le::append<quint16>(info, quint16(texts.copyright.size()));
    putText(info, texts.copyright);
    out.append(chunk(0x0002000B, info));
    out.append(nameChunk(name));
    out.append(fileNameChunk(texts.mbm));
    out.append(fileNameChunk(texts.mif));
    out.append(elementArea);
    le::append<quint8>(out, 0xF5);
    // The total counts itself and the closing 0xF5, as a chunk's length does. For emptySkin() it
    // is 42 header bytes + 29 + 17 + 31 + 31 + 14 + 1 = 165.
    qToLittleEndian<quint32>(quint32(out.size()), out.data());
    return out;
}

// A skin read from SKN bytes, for tests that edit its elements.
inline std::unique_ptr<TAknSkinDesc> loadedSkin(const QByteArray &bytes)
{
    QBuffer buffer;
    // setData() does nothing on an open buffer, so the bytes must go in before open().
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto desc = std::make_unique<TAknSkinDesc>();
    desc->LoadFromStream(buffer);
    return desc;
}

inline QByteArray emptySkin()
{
    return skin(list({}));
}

// Everything the model remembers about where things are, as text, so that two models compare.
inline QStringList describe(TSkinElements &elements)
{
    // Records places, lengths, ids, counts and the minor of a frame's image. Texts and colours are
    // absent, so a difference in those alone does not show up in verifyPositions().
    QStringList lines;
    lines << QStringLiteral("main %1 %2 %3")
                 .arg(elements.MainPosition())
                 .arg(elements.MainLength())
                 .arg(elements.ElementCount());
    for (TOtherItemsGroupHeader *header : { static_cast<TOtherItemsGroupHeader *>(&elements.LegacyHeader()),
             static_cast<TOtherItemsGroupHeader *>(&elements.LayAHHeader()) })
        lines << QStringLiteral("group %1 %2 %3 %4 %5")
                     .arg(header->GroupPosition())
                     .arg(header->GroupLength())
                     .arg(header->ListPosition())
                     .arg(header->ListLength())
                     .arg(header->ElementCount());
    // A collection left out of this list gets no lines of its own, so a wrong position inside it
    // would not be noticed.
    const QList<TElementCollection *> collections = { &elements.Images(), &elements.AppIcons(),
        &elements.Frames(), &elements.ColorTables(), &elements.Animations(), &elements.Strings(),
        &elements.ScalableItems(), &elements.LegacyImages(), &elements.LegacyFrames(),
        &elements.LegacyAnimations(), &elements.LayAHImages(), &elements.LayAHFrames() };
    for (TElementCollection *collection : collections) {
        lines << QStringLiteral("collection %1 %2").arg(collection->StartPosition()).arg(collection->Count());
        for (int i = 0; i < collection->Count(); ++i) {
            TSkinElement *e = collection->At(i);
            lines << QStringLiteral(" element %1 %2 %3 %4")
                         .arg(e->Position())
                         .arg(e->Length())
                         .arg(e->MajorID())
                         .arg(e->MinorID());
            // The cast tests the element itself, so frames are listed whichever collection holds
            // the animation.
            if (auto *anim = dynamic_cast<TBmpAnimItem *>(e))
                for (int f = 0; f < anim->FrameCount(); ++f)
                    lines << QStringLiteral("  frame %1 %2")
                                 .arg(anim->Frame(f)->Position)
                                 .arg(anim->Frame(f)->Image.Minor);
            if (auto *item = dynamic_cast<TScalableItem *>(e))
                for (int c = 0; c < item->CommandCount(); ++c) {
                    lines << QStringLiteral("  command %1 %2")
                                 .arg(item->Command(c)->Position())
                                 .arg(item->Command(c)->Length());
                    for (int p = 0; p < item->Command(c)->PropertyCount(); ++p)
                        lines << QStringLiteral("   property %1")
                                     .arg(item->Command(c)->Property(p)->Position());
                }
        }
    }
    return lines;
}

// The model after edits must hold exactly what a fresh read of its bytes gives.
inline void verifyPositions(TSkinElements &elements)
{
    QBuffer copy;
    // The fresh model reads its own copy; QByteArray detaches on write, so nothing done to this
    // buffer reaches the edited model's bytes.
    copy.setData(elements.Stream().data());
    copy.open(QIODevice::ReadWrite);
    TSkinElements fresh(copy);
    fresh.LoadFromStream(copy, elements.MainPosition());
    // A failed QCOMPARE returns from this helper only: the test is marked as failed, but the
    // calling function carries on with its next statement.
    QCOMPARE(describe(elements), describe(fresh));
}

} // namespace skinfixture
