// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TMifEntries: the icons of a multi-image file (versions 1, 2 and 3), edited in place in the
// caller's read/write stream, which it does not own; the entry list mirrors the file.
// Failures raise the MIF messages ("Wrong MIF file", "MIF file is too small", ...) and the read and
// write errors; after a failed load the list is empty, a failed edit leaves the stream as far as it got.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>
#include <vector>

// Data kinds, derived from the first bytes of an icon's data.
enum TMifDataKind : quint8 {
    KindSvg = 1,
    KindSvgBinary = 2,
    KindSvgz = 3,
    KindNvg = 4,
    KindPng = 5,
    KindOther = 6,
    KindBitmapLink = 7,
};

struct TMifEntry
{
    bool IsLink = false;
    qint32 RecordVersion = 1;
    qint64 Offset = 0; // record offset, or -bitmap index for a link
    qint64 MaskOffset = 0; // or -mask index
    qint32 DataOffset = 32;
    qint64 RecordLength = 0;
    qint32 DataLength = 0;
    quint8 DataKind = KindOther;
    qint32 Type = 1;
    qint32 ColourDepth = 7;
    qint32 MaskDepth = 0;
    bool Animated = false;

    int BitmapIndex() const { return int(-Offset); }
    int MaskIndex() const { return int(-MaskOffset); }
};

quint8 MifDataKind(QByteArrayView firstBytes);
// ".svg", ".svgb", ..., ".mbm link".
QString MifKindExtension(quint8 kind);

class TMifEntries
{
public:
    // `indexDll` (may be null) is the index DLL of a version 3 file.
    void LoadFromStream(QIODevice *stream, QIODevice *indexDll = nullptr);

    int Count() const { return int(m_entries.size()); }
    const TMifEntry &Entry(int index) const;
    int Version() const { return m_version; }
    int RecordsPerIcon() const { return m_recordsPerIcon; }
    // The UID of a version 3 file's index DLL and the DLL's file name, when the file names one.
    std::optional<quint32> IndexDllUid() const { return m_extraWord; }
    QString IndexDllName() const;

    const TMifEntry &AddImage(QIODevice &source, qint64 position, qint64 length);
    const TMifEntry &AddImage(const QString &fileName);
    const TMifEntry &AddBitmapLink(int bitmapIndex, int maskIndex);
    void DeleteEntry(int index);
    void ExtractEntry(int index, QIODevice &target) const;
    void ExtractEntry(int index, const QString &fileName) const;
    void ReplaceData(int index, QIODevice &source, qint64 position, qint64 length);
    void ReplaceData(int index, const QString &fileName);
    void SetColourDepth(int index, int depth);
    void SetMaskDepth(int index, int depth);
    void SetAnimated(int index, bool animated);
    bool ConvertToVersion2();

private:
    bool Load(QIODevice &stream, QIODevice *indexDll);
    void ReadIndex(QIODevice &source, QIODevice *dll, qint64 iconCount);
    bool ReadRecords(QIODevice &stream, qint64 iconCount, bool haveIndex);
    TMifEntry &At(int index);
    QIODevice &Stream() const;
    void RequireEditable() const;
    void WriteFreshHeader();
    void WriteWord(qint64 position, qint64 value);
    void WriteIndex();
    void WriteRecordHeader(const TMifEntry &entry);
    qint64 IndexSlot(int index) const { return m_offset + qint64(index) * m_recordsPerIcon * 8; }
    void OpenIndexSlot(int index);
    void ShiftFrom(qint64 from, qint64 delta, int except, bool moveIndex = true);
    void Fill(int index, QIODevice &source, qint64 position, qint64 length);

    QIODevice *m_stream = nullptr;
    int m_version = 2;
    int m_recordsPerIcon = 2;
    qint64 m_offset = 16; // the index (versions 1 and 2) or the first icon record (version 3)
    qint64 m_indexLength = 0;
    std::optional<quint32> m_extraWord;
    // Set when a load failed or gave up on a broken icon record: the list does not mirror the
    // file, so editing it would overwrite what could not be read.
    bool m_unreadable = false;
    std::vector<TMifEntry> m_entries;
};
