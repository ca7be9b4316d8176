// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/mbm.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "formats/bitmapconvert.h"
#include "formats/bitmapstream.h"
#include "formats/bmpsource.h"

#include <QFile>

namespace {

// Keeps a list of bitmap entries that mirrors the headers and offsets of a multi-bitmap file, and
// edits that file in place. Loading reads the file header, the offset table and then each bitmap
// header, which is checked before it joins the list; pixels stay in the stream until they are
// wanted. Exports decode the stored pixels into BMP rows. Edits run the other way: Convert turns
// BMP rows into pixels and updates the entry in memory, then StoreEntry makes room in the file and
// writes both. Whatever moves bytes must also move the offsets in the list and rewrite the trailer
// word and table, or list and file disagree.
const QString kWrongMbmMessage = QStringLiteral("Wrong MBM file");

constexpr quint32 kFileStoreUid = 0x10000037;
constexpr quint32 kMbmUid2 = 0x10000042;
constexpr quint32 kMbmChecksum = 0x47396439;
constexpr quint32 kRomUid = 0x10000041;
constexpr qint64 kFileStoreHeader = 20;
constexpr qint64 kChunk = 32 * 1024;
constexpr int kMaxCompression = 6;
constexpr qint64 kMaxRleExpansion = 128;

[[noreturn]] void Wrong()
{
    throwError(kWrongMbmMessage);
}

// Raises on a short read, so a caller never works with a partly read word.
quint32 ReadWord(QIODevice &stream)
{
    quint32 value;
    if (!le::tryRead(stream, value))
        Wrong();
    return value;
}

// Checks what the pixel conversions rely on, so that no header can make them read past the data
// or allocate without bound.
void CheckEntry(const TMBMEntry &e, qint64 streamSize)
{
    // The bitmap must end before the last byte of the stream, not merely within it. With
    // BitmapSize at least 40, PixelDataLength cannot be negative in the checks below.
    if (e.HeaderLength != 40 || e.BitmapSize < e.HeaderLength || e.Offset + e.BitmapSize >= streamSize)
        Wrong();
    // 68 is the 20-byte ROM prefix, the 40-byte header and the two words behind it; pixels that
    // began earlier would overlap them.
    if (e.IsRom && (e.RomDataOffset < 68 || e.Offset + e.Span() > streamSize))
        Wrong();
    if (!TRGB::ValidDepth(e.BitsPerPixel) || !TRGB::ValidSize(e.Width, e.Height))
        Wrong();
    if (e.Compression < 0 || e.Compression > kMaxCompression || e.PaletteEntries != 0)
        Wrong();
    // Computed only once depth and size have passed their checks. For example, 10 bytes of
    // compressed data may stand for at most 128 * 10 + 128 = 1408 decoded bytes.
    const qint64 decoded = TRGB::RowLength(e.BitsPerPixel, e.Width) * e.Height;
    if (e.Compression == 0 && e.PixelDataLength() < decoded)
        Wrong();
    // A run gives at most 128 pixels for a count byte and one pixel, so no complete run-length
    // data expands more than this; a bitmap its data cannot nearly fill is damaged, and decoding
    // it would cost many times the file (a kilobyte claiming millions of pixels).
    if (e.Compression != 0 && decoded > kMaxRleExpansion * e.PixelDataLength() + kMaxRleExpansion)
        Wrong();
}

} // namespace

qint64 TMBMEntry::ExportedSize() const
{
    // 54 is the 14-byte BMP file header plus the 40-byte info header; BmpBytes adds no colour
    // table to 24-bit rows.
    return 54 + TRGB::BmpRowLength(Width) * Height;
}

void TMBMEntries::LoadFromStream(QIODevice *stream)
{
    m_entries.clear();
    m_stream = stream;
    m_isRom = false;
    m_uid3 = 0;
    m_trailer = 0;
    m_incomplete = false;
    if (!stream)
        return;
    const qint64 size = stream->size();
    // Too short to be an MBM: it lists as empty, but only an empty stream becomes a new file.
    m_incomplete = size > 0;
    // The file store header is five words, 20 bytes, so anything shorter cannot hold the trailer
    // offset.
    if (size <= 19)
        return;
    imagestream::Seek(*stream, 0);
    const quint32 uid1 = ReadWord(*stream);
    // A ROM image has its count word directly behind the first word, at 4, so the stream already
    // stands on it and needs no seek.
    if (uid1 == kRomUid) {
        m_isRom = true;
        m_trailer = 4;
    } else if (uid1 == kFileStoreUid) {
        const quint32 uid2 = ReadWord(*stream);
        m_uid3 = ReadWord(*stream);
        const quint32 checksum = ReadWord(*stream);
        m_trailer = ReadWord(*stream);
        if (uid2 != kMbmUid2 || checksum != kMbmChecksum || m_trailer >= size)
            Wrong();
        imagestream::Seek(*stream, m_trailer);
    } else {
        Wrong();
    }
    const quint32 count = ReadWord(*stream);
    std::vector<qint64> offsets;
    // A count larger than the table is cut off by the end of the stream, so a damaged count word
    // cannot make the list grow without bound. The offsets are all collected first because
    // ReadEntry seeks elsewhere in the same stream.
    for (quint32 i = 0; i < count && le::bytesLeft(*stream) >= 4; ++i)
        offsets.push_back(ReadWord(*stream));
    for (qint64 offset : offsets)
        m_entries.push_back(ReadEntry(offset));
    // Reached only when every entry was read; an exception on the way leaves the flag set, and
    // RequireEditable then refuses edits.
    m_incomplete = false;
}

// After a failed load the list holds only what was read so far; writing it back would lose the rest.
void TMBMEntries::RequireEditable() const
{
    if (m_incomplete)
        Wrong();
}

TMBMEntry TMBMEntries::ReadEntry(qint64 offset) const
{
    QIODevice &stream = Stream();
    const qint64 size = stream.size();
    if (offset >= size || !stream.seek(offset))
        Wrong();
    TMBMEntry e;
    e.Stream = m_stream;
    e.IsRom = m_isRom;
    e.Offset = offset;
    if (m_isRom) {
        e.RomUid = qint32(ReadWord(stream));
        e.DisplayMode = qint32(ReadWord(stream));
        e.Heap = qint32(ReadWord(stream));
        e.Pile = qint32(ReadWord(stream));
        e.ByteWidth = qint32(ReadWord(stream));
    }
    qint32 *fields[] = { &e.BitmapSize, &e.HeaderLength, &e.Width, &e.Height, &e.TwipsWidth, &e.TwipsHeight,
        &e.BitsPerPixel, &e.Colour, &e.PaletteEntries, &e.Compression };
    // Filled in file order, so the order of the array is the file format; WriteHeader lists the
    // same ten fields in the same order.
    for (qint32 *field : fields)
        *field = qint32(ReadWord(stream));
    if (m_isRom) {
        e.RomSpare = qint32(ReadWord(stream));
        e.RomDataOffset = qint32(ReadWord(stream));
    } else {
        // A file store has no such word, so it is derived from depth and width. CheckEntry has not
        // judged these yet, hence the clamp at 0.
        e.ByteWidth = qint32(std::max<qint64>(0, TRGB::RowLength(e.BitsPerPixel, e.Width)));
    }
    CheckEntry(e, size);
    return e;
}

const TMBMEntry &TMBMEntries::Entry(int index) const
{
    if (index < 0 || index >= Count())
        throwError(QString::asprintf("Image %d was not found", index + 1));
    return m_entries[size_t(index)];
}

TMBMEntry &TMBMEntries::At(int index)
{
    // The cast drops a const that only Entry adds: this method is not const, so the list itself is
    // modifiable.
    return const_cast<TMBMEntry &>(Entry(index));
}

QIODevice &TMBMEntries::Stream() const
{
    if (!m_stream)
        throwError(kReadErrorMessage);
    return *m_stream;
}

QByteArray TMBMEntries::PixelData(const TMBMEntry &e) const
{
    QIODevice &stream = Stream();
    imagestream::Seek(stream, e.PixelDataOffset());
    const QByteArray data = le::readBytesStrict(stream, e.PixelDataLength());
    const qint64 decoded = TRGB::RowLength(e.BitsPerPixel, e.Width) * e.Height;
    // Uncompressed data may be longer than the rows need, and the surplus is cut off. CheckEntry
    // has ruled out that it is shorter.
    if (e.Compression == 0)
        return data.left(decoded);
    return TRGB::DecodeRle(data, e.Compression, decoded);
}

QByteArray TMBMEntries::BmpBytes(int index) const
{
    const TMBMEntry &e = Entry(index);
    const QByteArray rows = TRGB::ToBmpRows(PixelData(e), e.BitsPerPixel, e.IsColoured(), e.Width, e.Height);
    return TRGB::BmpFile(e.Width, e.Height, rows);
}

void TMBMEntries::ExportBitmap(int index, QIODevice &target, qint64 position) const
{
    // The whole BMP is built before the target is touched, so a bitmap that cannot be decoded
    // leaves the target as it was.
    const QByteArray bmp = BmpBytes(index);
    if (!target.seek(position))
        throwError(kWriteErrorMessage);
    le::writeBytes(target, bmp);
}

void TMBMEntries::ExportBitmap(int index, const QString &fileName) const
{
    const QByteArray bmp = BmpBytes(index);
    SaveFile(fileName, [&bmp](QIODevice &file) { le::writeBytes(file, bmp); });
}

QByteArray TMBMEntries::Convert(
    TMBMEntry &e, QByteArrayView bmpRows, int width, int height, int quality) const
{
    // Runs before any field changes. BitmapSize and Offset are left alone here: StoreEntry sets
    // the size, and until then Span still gives the old length.
    const QByteArray pixels = TRGB::FromBmpRows(bmpRows, width, height, quality);
    e.Width = width;
    e.Height = height;
    e.BitsPerPixel = TRGB::QualityBitsPerPixel(quality);
    e.Colour = TRGB::QualityColoured(quality) ? 1 : 0;
    e.ByteWidth = qint32(TRGB::RowLength(e.BitsPerPixel, width));
    e.PaletteEntries = 0;
    // An edited bitmap is stored uncompressed, whatever its compression was before.
    e.Compression = 0;
    if (e.IsRom) {
        e.RomUid = 0x10000040;
        e.DisplayMode = TRGB::DisplayMode(e.BitsPerPixel, e.IsColoured());
        e.Heap = 0;
        e.Pile = 0;
    }
    return pixels;
}

// Every offset at or behind `from` (the trailer included) moves by delta; `except` is the entry
// being written, whose place does not change.
void TMBMEntries::MoveOffsets(qint64 from, qint64 delta, int except)
{
    for (int i = 0; i < Count(); ++i) {
        // When a bitmap at 20 grows from 140 to 180 bytes, `from` is 160 and delta 40: a bitmap at
        // 160 goes to 200, while the one at 20 stays.
        if (i != except && m_entries[size_t(i)].Offset >= from)
            m_entries[size_t(i)].Offset += delta;
    }
    if (!m_isRom && m_trailer >= from)
        m_trailer += delta;
}

void TMBMEntries::WriteHeader(const TMBMEntry &e)
{
    // Leaves the stream directly behind the header, 40 bytes on for a file store and 68 for a ROM
    // image. StoreEntry relies on this and writes the pixels without another seek.
    QIODevice &stream = Stream();
    imagestream::Seek(stream, e.Offset);
    if (e.IsRom) {
        for (qint32 word : { e.RomUid, e.DisplayMode, e.Heap, e.Pile, e.ByteWidth })
            le::write<qint32>(stream, word);
    }
    for (qint32 word : { e.BitmapSize, e.HeaderLength, e.Width, e.Height, e.TwipsWidth, e.TwipsHeight,
             e.BitsPerPixel, e.Colour, e.PaletteEntries, e.Compression })
        le::write<qint32>(stream, word);
    if (e.IsRom) {
        le::write<qint32>(stream, e.RomSpare);
        le::write<qint32>(stream, e.RomDataOffset);
    }
}

void TMBMEntries::WriteTrailerOffset()
{
    // A ROM image has its count word fixed at 4 and no word that points to it.
    if (m_isRom)
        return;
    imagestream::Seek(Stream(), 16);
    le::write<quint32>(Stream(), quint32(m_trailer));
}

// The count and every offset; the table must already have room for them.
void TMBMEntries::WriteTable()
{
    QIODevice &stream = Stream();
    imagestream::Seek(stream, TablePosition());
    le::write<quint32>(stream, quint32(Count()));
    for (const TMBMEntry &e : m_entries)
        le::write<quint32>(stream, quint32(e.Offset));
}

// Writes an entry whose fields Convert has set over the oldSpan bytes it took so far; 0 inserts it
// at its offset. The caller must take oldSpan before this call, because BitmapSize changes here.
void TMBMEntries::StoreEntry(int index, qint64 oldSpan, const QByteArray &pixels, bool rewriteTable)
{
    TMBMEntry &e = At(index);
    QIODevice &stream = Stream();
    // Tested before the entry or the file changes. 68 covers the largest fixed part written in
    // front of the pixels.
    if (pixels.size() > imagestream::kMaxFileSize - stream.size() - 68)
        throwError(kWriteErrorMessage);
    e.BitmapSize = qint32(pixels.size() + e.HeaderLength);
    // The pixels go straight behind the ROM words, so a larger gap from the loaded file is given
    // up.
    if (e.IsRom)
        e.RomDataOffset = 68;
    const qint64 oldEnd = e.Offset + oldSpan;
    // Replacing 100 pixel bytes with 60 in a file store takes the span from 140 to 100, so
    // everything behind the bitmap moves 40 bytes forward in the file.
    const qint64 delta = e.Span() - oldSpan;
    if (delta != 0) {
        imagestream::ShiftTail(stream, oldEnd, delta, kChunk);
        // The entry itself is excepted because with an oldSpan of 0 its own offset equals oldEnd
        // and would move along.
        MoveOffsets(oldEnd, delta, index);
        WriteTrailerOffset();
    }
    WriteHeader(e);
    le::writeBytes(stream, pixels);
    // With the span unchanged no offset has moved, and the table on disk still holds.
    if (delta != 0 && rewriteTable)
        WriteTable();
}

void TMBMEntries::ReplaceFromBmp(int index, QIODevice &bmpStream, int quality)
{
    RequireEditable();
    TMBMEntry &e = At(index);
    // Parsed before the entry changes, so a bad BMP leaves bitmap and file as they were.
    const TBmpSource source = ReadBmpSource(bmpStream);
    const qint64 oldSpan = e.Span();
    // A source without a size in twips keeps the one the bitmap had.
    if (source.TwipsWidth) {
        e.TwipsWidth = *source.TwipsWidth;
        e.TwipsHeight = *source.TwipsHeight;
    }
    const int resolved = TRGB::ResolveQuality(quality, source.BitCount);
    const QByteArray pixels = Convert(e, source.Rows, source.Width, source.Height, resolved);
    StoreEntry(index, oldSpan, pixels);
}

void TMBMEntries::ReplaceFromBmp(int index, const QString &bmpFileName, int quality)
{
    QFile file;
    OpenForReading(file, bmpFileName, kImageFileBound);
    ReplaceFromBmp(index, file, quality);
}

const TMBMEntry &TMBMEntries::AddFromBmp(const QString &bmpFileName, int quality)
{
    QFile file;
    OpenForReading(file, bmpFileName, kImageFileBound);
    return AddFromBmp(file, quality);
}

const TMBMEntry &TMBMEntries::AddFromBmp(QIODevice &bmpStream, int quality)
{
    RequireEditable();
    QIODevice &stream = Stream();
    // Read the source first, so that a bad BMP leaves the file untouched.
    const TBmpSource source = ReadBmpSource(bmpStream);
    // Six words make an empty file store of 24 bytes: the trailer offset is 20, and the count of 0
    // stands there.
    if (stream.size() == 0) {
        imagestream::Seek(stream, 0);
        for (quint32 word : { kFileStoreUid, kMbmUid2, 0u, kMbmChecksum, quint32(kFileStoreHeader), 0u })
            le::write<quint32>(stream, word);
        m_isRom = false;
        m_uid3 = 0;
        m_trailer = kFileStoreHeader;
    }
    const int oldCount = Count();
    TMBMEntry e;
    e.Stream = m_stream;
    e.IsRom = m_isRom;
    // The first ROM bitmap goes behind the count word, at 8, and later ones at the end. In a file
    // store a new bitmap takes the place of the trailer, which StoreEntry pushes back.
    if (m_isRom)
        e.Offset = oldCount == 0 ? 8 : stream.size();
    else
        e.Offset = oldCount == 0 ? kFileStoreHeader : m_trailer;
    e.TwipsWidth = source.TwipsWidth.value_or(0);
    e.TwipsHeight = source.TwipsHeight.value_or(0);
    const int resolved = TRGB::ResolveQuality(quality, source.BitCount);
    const QByteArray pixels = Convert(e, source.Rows, source.Width, source.Height, resolved);
    m_entries.push_back(e);
    try {
        // The table is not rewritten yet: the list already counts the new entry, so its offset
        // would run 4 bytes past the table, in a ROM image into the first bitmap.
        StoreEntry(oldCount, 0, pixels, false);
    } catch (...) {
        m_entries.pop_back();
        throw;
    }
    // Open the new slot at the end of the offset table.
    const qint64 slot = TablePosition() + 4 + 4 * qint64(oldCount);
    // The first bitmap of a ROM image shows why offsets move again: the slot opens at 4 + 4 = 8,
    // where that bitmap was just written, so it goes to 12.
    imagestream::ShiftTail(stream, slot, 4, kChunk);
    MoveOffsets(slot, 4, -1);
    WriteTrailerOffset();
    WriteTable();
    // The reference points into the vector and holds only until the list next grows or shrinks.
    return m_entries.back();
}

void TMBMEntries::DeleteEntry(int index)
{
    RequireEditable();
    const TMBMEntry e = Entry(index);
    QIODevice &stream = Stream();
    const qint64 end = e.Offset + e.Span();
    // Pulls all that lies behind the bitmap over it; the trailer moves too, so the table position
    // below must be computed after this.
    imagestream::ShiftTail(stream, end, -e.Span(), kChunk);
    MoveOffsets(end, -e.Span(), index);
    WriteTrailerOffset();
    const qint64 slot = TablePosition() + 4 + 4 * qint64(index);
    // Takes the entry's word out of the table. With the table at 160 and index 1, the slot is 168
    // and the bytes from 172 on move down by 4.
    imagestream::ShiftTail(stream, slot + 4, -4, kChunk);
    MoveOffsets(slot + 4, -4, index);
    m_entries.erase(m_entries.begin() + index);
    WriteTable();
}

void TMBMEntries::SetBitsPerPixel(int index, int bitsPerPixel)
{
    RequireEditable();
    TMBMEntry &e = At(index);
    if (e.BitsPerPixel == bitsPerPixel)
        return;
    // Through 24-bit rows, as if the bitmap had been exported and read back; its twips stay.
    const QByteArray rows = TRGB::ToBmpRows(PixelData(e), e.BitsPerPixel, e.IsColoured(), e.Width, e.Height);
    const qint64 oldSpan = e.Span();
    // The rows above were decoded with the old depth and compression, which Convert now
    // overwrites; the other order would misread the stored pixels.
    const int quality = TRGB::QualityForDepth(bitsPerPixel, e.IsColoured());
    const QByteArray pixels = Convert(e, rows, e.Width, e.Height, quality);
    StoreEntry(index, oldSpan, pixels);
}

void TMBMEntries::SetColoured(int index, bool on)
{
    RequireEditable();
    TMBMEntry &e = At(index);
    // Colour values 2 and 3 count as coloured too, so turning colour on leaves such a bitmap
    // untouched.
    if (e.IsColoured() == on)
        return;
    const QByteArray rows = TRGB::ToBmpRows(PixelData(e), e.BitsPerPixel, e.IsColoured(), e.Width, e.Height);
    const qint64 oldSpan = e.Span();
    // Depth and colour both come from the quality number, so the earlier depth is not kept.
    const QByteArray pixels = Convert(e, rows, e.Width, e.Height, on ? 8 : 3);
    StoreEntry(index, oldSpan, pixels);
}
