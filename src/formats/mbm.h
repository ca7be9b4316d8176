// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TMBMEntries: the bitmaps of a multi-bitmap file (file store or ROM image), edited in place in
// the caller's read/write stream, which it does not own; the entry list mirrors the file.
// Failures raise "Wrong MBM file", the BMP source messages of bmpsource.h and the read and write
// errors; a failed edit leaves the stream as far as it got, and after a failed load (whose list
// keeps the bitmaps read so far) edits are refused.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

struct TMBMEntry
{
    QIODevice *Stream = nullptr;
    bool IsRom = false;
    // ROM prefix; ByteWidth is kept up to date for file stores too.
    qint32 RomUid = 0x10000040;
    qint32 DisplayMode = 0;
    qint32 Heap = 0;
    qint32 Pile = 0;
    qint32 ByteWidth = 0;
    // The two ROM words after the header.
    qint32 RomSpare = -1;
    qint32 RomDataOffset = 68;
    qint64 Offset = 0;
    // The bitmap header, in file order.
    qint32 BitmapSize = 0;
    qint32 HeaderLength = 40;
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 TwipsWidth = 0;
    qint32 TwipsHeight = 0;
    qint32 BitsPerPixel = 0;
    qint32 Colour = 0; // 0 grey, 1 colour, 2 and 3 colour with alpha
    qint32 PaletteEntries = 0;
    qint32 Compression = 0;

    bool IsColoured() const { return Colour != 0; }
    qint64 PixelDataOffset() const { return Offset + (IsRom ? RomDataOffset : HeaderLength); }
    qint64 PixelDataLength() const { return qint64(BitmapSize) - HeaderLength; }
    // Bytes the bitmap takes in the file.
    qint64 Span() const { return IsRom ? qint64(RomDataOffset) + PixelDataLength() : qint64(BitmapSize); }
    // Size of the bitmap exported as a 24-bit BMP.
    qint64 ExportedSize() const;
};

class TMBMEntries
{
public:
    void LoadFromStream(QIODevice *stream);

    int Count() const { return int(m_entries.size()); }
    const TMBMEntry &Entry(int index) const;
    bool IsRom() const { return m_isRom; }
    quint32 UID3() const { return m_uid3; }

    // A complete 24-bit BMP of the bitmap.
    QByteArray BmpBytes(int index) const;
    void ExportBitmap(int index, QIODevice &target, qint64 position) const;
    void ExportBitmap(int index, const QString &fileName) const;

    void ReplaceFromBmp(int index, QIODevice &bmpStream, int quality);
    void ReplaceFromBmp(int index, const QString &bmpFileName, int quality);
    const TMBMEntry &AddFromBmp(const QString &bmpFileName, int quality);
    const TMBMEntry &AddFromBmp(QIODevice &bmpStream, int quality);
    void DeleteEntry(int index);
    void SetBitsPerPixel(int index, int bitsPerPixel);
    void SetColoured(int index, bool on);

private:
    TMBMEntry ReadEntry(qint64 offset) const;
    void RequireEditable() const;
    TMBMEntry &At(int index);
    QIODevice &Stream() const;
    QByteArray PixelData(const TMBMEntry &entry) const;
    QByteArray Convert(TMBMEntry &entry, QByteArrayView bmpRows, int width, int height, int quality) const;
    void StoreEntry(int index, qint64 oldSpan, const QByteArray &pixels, bool rewriteTable = true);
    void MoveOffsets(qint64 from, qint64 delta, int except);
    void WriteHeader(const TMBMEntry &entry);
    void WriteTrailerOffset();
    void WriteTable();
    qint64 TablePosition() const { return m_isRom ? 4 : m_trailer; }

    QIODevice *m_stream = nullptr;
    bool m_isRom = false;
    quint32 m_uid3 = 0;
    qint64 m_trailer = 0; // the trailer (file store) or the count word (ROM, always 4)
    bool m_incomplete = false; // the last load failed
    std::vector<TMBMEntry> m_entries;
};
