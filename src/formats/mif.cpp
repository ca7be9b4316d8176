// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/mif.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "formats/bitmapstream.h"

#include <QFile>
#include <algorithm>

namespace {

// Lists the icons of a MIF file and edits them in place in the caller's stream. Loading checks the
// header, takes the index from the file or from a version 3 index DLL, and then visits each icon's
// record; without an index the records are walked one after another. An edit shifts the bytes
// behind the change, corrects the offsets in the list through ShiftFrom, writes the record and
// ends with WriteIndex, which brings the header and index on disk back in line. Links have no
// record: their offsets hold negated bitmap numbers, so code that moves or writes records has to
// pass them by.
constexpr qint32 kMifMagic = 0x34232342;
constexpr qint32 kRecordMagic = 0x34232343;
constexpr qint64 kHeaderSize = 16;
constexpr qint64 kRecordHeaderSize = 32;
constexpr qint64 kChunk = 16 * 1024;
// An index DLL is a small executable; anything larger is not searched.
constexpr qint64 kMaxIndexDllSize = 64 * 1024 * 1024;

const QString kWrongMifMessage = QStringLiteral("Wrong MIF file");
const QString kTooSmallMessage = QStringLiteral("MIF file is too small");

// Counted from 1, as the image list shows entries ("Entry 01").
QString WrongLength(int index)
{
    return QString::asprintf("Entry %d has a wrong length", index + 1);
}

// Where the index of a version 3 file starts inside its index DLL, if the DLL has one.
qint64 FindDllIndex(QIODevice &dll)
{
    // The whole DLL is read into memory for the search, which is why its size is bounded first.
    if (dll.size() > kMaxIndexDllSize || !dll.seek(0))
        return -1;
    const QByteArray bytes = dll.readAll();
    static const QByteArray marker("M\0i\0f\0H\0e\0a\0d\0e\0r\0", 18); // UTF-16LE
    const qsizetype at = bytes.indexOf(marker);
    // The index starts 38 bytes behind the 18-byte marker, so a marker at 1000 gives 1056. The
    // result may lie past the end of the DLL; Load and ReadIndex deal with that.
    return at < 0 ? -1 : at + marker.size() + 38;
}

} // namespace

// Tells the kind by the first bytes alone. Eight are enough, since the longest prefix is the
// 3-byte UTF-8 mark with "<?xml"; the callers here pass no more. Shorter data simply fails the
// longer tests.
quint8 MifDataKind(QByteArrayView b)
{
    auto starts = [&](const char *prefix, qsizetype n) { return b.startsWith(QByteArrayView(prefix, n)); };
    // The first byte may be any of four values, so this test cannot be a plain prefix; the size
    // check guards the access to b[0] and the slice.
    if (b.size() >= 4 && uchar(b[0]) >= 0xCC && uchar(b[0]) <= 0xCF
        && b.sliced(1, 3) == QByteArrayView("\x56\xFA\x03", 3))
        return KindSvgBinary;
    if (starts("\x1F\x8B\x08\x00", 4))
        return KindSvgz;
    if (starts("\x89PNG", 4))
        return KindPng;
    if (starts("nvg", 3))
        return KindNvg;
    if (starts("<?xml", 5) || starts("\xEF\xBB\xBF<?xml", 8) || starts("<svg", 4))
        return KindSvg;
    return KindOther;
}

QString MifKindExtension(quint8 kind)
{
    switch (kind) {
    case KindSvg:
        return QStringLiteral(".svg");
    case KindSvgBinary:
        return QStringLiteral(".svgb");
    case KindSvgz:
        return QStringLiteral(".svgz");
    case KindNvg:
        return QStringLiteral(".nvg");
    case KindPng:
        return QStringLiteral(".png");
    case KindBitmapLink:
        // Not a suffix to save under: a link has no data of its own in the file.
        return QStringLiteral(".mbm link");
    default:
        return QStringLiteral(".dat");
    }
}

QString TMifEntries::IndexDllName() const
{
    // The word is padded to eight digits, so 0xABC gives "00000ABC.dll". It is set only for a
    // version 3 file with room for it in front of its records; otherwise the name is empty.
    return m_extraWord ? QString::asprintf("%08X.dll", *m_extraWord) : QString();
}

const TMifEntry &TMifEntries::Entry(int index) const
{
    if (index < 0 || index >= Count())
        throwError(QString::asprintf("Image %d was not found", index + 1));
    return m_entries[size_t(index)];
}

TMifEntry &TMifEntries::At(int index)
{
    return const_cast<TMifEntry &>(Entry(index));
}

QIODevice &TMifEntries::Stream() const
{
    if (!m_stream)
        throwError(QStringLiteral("Mif file was not loaded"));
    return *m_stream;
}

void TMifEntries::RequireEditable() const
{
    // Called for its exception when no stream was loaded.
    Stream();
    if (m_unreadable)
        throwError(kWrongMifMessage);
}

void TMifEntries::LoadFromStream(QIODevice *stream, QIODevice *indexDll)
{
    m_entries.clear();
    m_stream = stream;
    // These defaults describe a new version 2 file, so a null or empty stream ends up as an empty
    // list; only an empty stream can then be edited.
    m_version = 2;
    m_recordsPerIcon = 2;
    m_offset = kHeaderSize;
    m_indexLength = 0;
    m_extraWord.reset();
    m_unreadable = false;
    if (!stream || stream->size() == 0)
        return;
    // Set before loading starts, so an exception leaves the file marked unreadable. Load returning
    // false does the same without raising: the list is empty and edits are refused.
    m_unreadable = true;
    try {
        m_unreadable = !Load(*stream, indexDll);
    } catch (...) {
        m_entries.clear();
        throw;
    }
}

bool TMifEntries::Load(QIODevice &stream, QIODevice *indexDll)
{
    const qint64 size = stream.size();
    imagestream::Seek(stream, 0);
    if (le::read<qint32>(stream) != kMifMagic)
        throwError(kWrongMifMessage);
    if (size < kHeaderSize)
        throwError(kTooSmallMessage);
    const qint32 version = le::read<qint32>(stream);
    m_offset = le::read<qint32>(stream);
    m_indexLength = le::read<qint32>(stream);
    if (version < 1 || version > 3)
        throwError(QStringLiteral("Mif file format is not supported"));
    // Offsets inside the header or negative counts cannot come from a real file.
    if (m_offset < kHeaderSize || m_indexLength < 0)
        throwError(kWrongMifMessage);
    m_version = version;
    // The header counts index records, not icons or bytes. From version 2 on each icon has two, so
    // a count of 10 means 5 icons, and an odd one is rounded down.
    m_recordsPerIcon = version == 1 ? 1 : 2;
    const qint64 iconCount = m_indexLength / m_recordsPerIcon;
    // The four header words have just been read, so the stream stands at 16, where this word lies.
    // An offset below 20 leaves no room for it.
    if (version == 3 && m_offset - kHeaderSize >= 4 && size >= kHeaderSize + 4)
        m_extraWord = le::read<quint32>(stream);
    // Each index record takes 8 bytes: with the offset at 16 and 5 icons of two records, the file
    // needs at least 16 + 80 = 96 bytes. This also bounds the loops that follow.
    if (m_offset + iconCount * m_recordsPerIcon * 8 > size)
        throwError(kTooSmallMessage);
    QIODevice *dll = nullptr;
    if (indexDll) {
        const qint64 at = FindDllIndex(*indexDll);
        if (at >= 0 && indexDll->seek(at))
            dll = indexDll;
    }
    // Versions 1 and 2 carry their index in the file. A version 3 file has one only if the DLL
    // supplied it.
    const bool haveIndex = version != 3 || dll;
    if (haveIndex) {
        // The DLL was already placed at its index by the seek above.
        if (!dll)
            imagestream::Seek(stream, m_offset);
        ReadIndex(dll ? *dll : stream, dll, iconCount);
    }
    return ReadRecords(stream, iconCount, haveIndex);
}

// Reads the index records into the list. A version 3 index from a DLL may end early.
void TMifEntries::ReadIndex(QIODevice &source, QIODevice *dll, qint64 iconCount)
{
    // Offsets are checked against the MIF file even when the index comes from a DLL, because that
    // is where the records lie.
    const qint64 size = Stream().size();
    for (qint64 i = 1; i <= iconCount; ++i) {
        if (dll && le::bytesLeft(source) < m_recordsPerIcon * 8)
            return;
        TMifEntry e;
        e.Offset = le::read<qint32>(source);
        e.RecordLength = le::read<qint32>(source);
        qint64 maskLength = e.RecordLength;
        // Version 1 has no second record, so the mask repeats the icon and passes the comparison
        // below.
        e.MaskOffset = e.Offset;
        if (m_recordsPerIcon == 2) {
            e.MaskOffset = le::read<qint32>(source);
            maskLength = le::read<qint32>(source);
        }
        // Two zero lengths mark a link. Its offsets are not positions in the file, so it is stored
        // before the range check, which would refuse them.
        if (e.RecordLength == 0 && maskLength == 0) {
            e.IsLink = true;
            e.DataKind = KindBitmapLink;
            e.RecordLength = 0;
            m_entries.push_back(e);
            continue;
        }
        const bool valid = e.MaskOffset == e.Offset && maskLength == e.RecordLength && e.Offset >= 0
            && e.RecordLength > 0 && e.Offset + e.RecordLength <= size;
        if (!valid) {
            // Junk at the very end of a DLL ends the index and keeps the icons read so far;
            // anywhere else it is an error.
            if (m_version == 3 && dll && dll->atEnd())
                return;
            m_entries.clear();
            throwError(QString::asprintf("Invalid Index entry %d", int(i)));
        }
        m_entries.push_back(e);
    }
}

// Reads each icon's record header. Version 3 files without an index list their records one after
// another. A record that is not one empties the list as if the file had none; false then.
bool TMifEntries::ReadRecords(QIODevice &stream, qint64 iconCount, bool haveIndex)
{
    const qint64 size = stream.size();
    imagestream::Seek(stream, m_offset);
    for (qint64 i = 0; i < iconCount; ++i) {
        if (!haveIndex) {
            if (stream.pos() >= size)
                break;
            TMifEntry fresh;
            // The end of the previous record is the start of this one; the seek at the end of the
            // loop body puts the stream there.
            fresh.Offset = fresh.MaskOffset = stream.pos();
            m_entries.push_back(fresh);
        } else if (i >= Count()) {
            break;
        }
        // The reference lasts for this pass only: the next push_back may move the vector.
        TMifEntry &e = m_entries[size_t(i)];
        if (e.IsLink)
            continue;
        imagestream::Seek(stream, e.Offset);
        const qint32 magic = le::read<qint32>(stream);
        e.RecordVersion = le::read<qint32>(stream);
        e.DataOffset = le::read<qint32>(stream);
        e.DataLength = le::read<qint32>(stream);
        // In version 3 the record's own words decide its length, whatever the index said. In the
        // other versions the index length must agree with them: a data offset of 32 and 500 bytes
        // of data need 532.
        if (m_version == 3)
            e.RecordLength = qint64(e.DataOffset) + e.DataLength;
        if (magic != kRecordMagic || e.RecordLength - e.DataLength != e.DataOffset) {
            m_entries.clear();
            return false;
        }
        if (e.DataOffset < 0 || e.DataLength < 0 || e.Offset + e.RecordLength > size)
            throwError(kTooSmallMessage);
        e.Type = le::read<qint32>(stream);
        e.ColourDepth = le::read<qint32>(stream);
        e.Animated = le::read<qint32>(stream) == 1;
        e.MaskDepth = le::read<qint32>(stream);
        imagestream::Seek(stream, e.Offset + e.DataOffset);
        // Reads up to 8 bytes, less for shorter data, so that the bytes of whatever follows are
        // not taken for part of this entry.
        e.DataKind = MifDataKind(stream.read(std::min<qint64>(8, e.DataLength)));
        if (!haveIndex)
            imagestream::Seek(stream, e.Offset + e.RecordLength);
    }
    return true;
}

void TMifEntries::WriteWord(qint64 position, qint64 value)
{
    imagestream::Seek(Stream(), position);
    le::write<qint32>(Stream(), qint32(value));
}

// Starts an empty stream as a version 2 file: 16 header bytes, with an index of no records
// beginning right behind them.
void TMifEntries::WriteFreshHeader()
{
    m_version = 2;
    m_recordsPerIcon = 2;
    m_offset = kHeaderSize;
    m_indexLength = 0;
    m_extraWord.reset();
    imagestream::Seek(Stream(), 0);
    for (qint32 word : { kMifMagic, 2, qint32(kHeaderSize), 0 })
        le::write<qint32>(Stream(), word);
}

// The header words that edits change and, in versions 1 and 2, every index record (the icon pair,
// and for two records per icon the mask offset with the record length again).
void TMifEntries::WriteIndex()
{
    // Needs the index to have its final size already: OpenIndexSlot or DeleteEntry must have made
    // or closed the gap, or the records written here overwrite what follows.
    QIODevice &stream = Stream();
    m_indexLength = qint64(Count()) * m_recordsPerIcon;
    WriteWord(12, m_indexLength);
    // The index of a version 3 file is in its DLL, which is not written; only the count changes
    // here.
    if (m_version == 3)
        return;
    WriteWord(8, m_offset);
    imagestream::Seek(stream, m_offset);
    for (const TMifEntry &e : m_entries) {
        // A link to bitmap 4 with mask 5 is written as -4, 0, -5, 0, the form ReadIndex recognises
        // by its zero lengths.
        le::write<qint32>(stream, qint32(e.Offset));
        le::write<qint32>(stream, qint32(e.RecordLength));
        if (m_recordsPerIcon == 2) {
            le::write<qint32>(stream, qint32(e.MaskOffset));
            le::write<qint32>(stream, qint32(e.RecordLength));
        }
    }
}

void TMifEntries::WriteRecordHeader(const TMifEntry &e)
{
    // Writes eight words, 32 bytes, and leaves the stream behind them; Fill then copies the data
    // in from there.
    QIODevice &stream = Stream();
    imagestream::Seek(stream, e.Offset);
    for (qint32 word : { kRecordMagic, e.RecordVersion, e.DataOffset, e.DataLength, e.Type, e.ColourDepth,
             qint32(e.Animated ? 1 : 0), e.MaskDepth })
        le::write<qint32>(stream, word);
}

// Bytes at or behind `from` have moved by delta: so do the records there and, in versions 1 and 2
// and unless the index itself is what grows or shrinks, an index that lies behind them. Going by position
// rather than by list order keeps files whose records are not in index order consistent.
void TMifEntries::ShiftFrom(qint64 from, qint64 delta, int except, bool moveIndex)
{
    for (int i = 0; i < Count(); ++i) {
        TMifEntry &e = m_entries[size_t(i)];
        // Links are skipped because their offsets are bitmap numbers, not positions.
        if (i != except && !e.IsLink && e.Offset >= from) {
            e.Offset += delta;
            e.MaskOffset += delta;
        }
    }
    if (moveIndex && m_version != 3 && m_offset >= from)
        m_offset += delta;
}

void TMifEntries::OpenIndexSlot(int index)
{
    const qint64 slot = IndexSlot(index);
    const qint64 width = m_recordsPerIcon * 8;
    imagestream::ShiftTail(Stream(), slot, width, kChunk);
    // The new entry must already be in the list so that its record moves along with the others.
    // The index start stays put: for the first icon the slot is that very start, and moving it
    // would leave the new slot in front of the index.
    ShiftFrom(slot, width, -1, false);
}

// Puts `length` bytes of `source` into the entry's record as a fresh icon, moving what follows.
void TMifEntries::Fill(int index, QIODevice &source, qint64 position, qint64 length)
{
    QIODevice &stream = Stream();
    // Header and data together must fit the 32-bit length words.
    if (length > 0x7FFFFFFF - kRecordHeaderSize)
        throwError(kWriteErrorMessage);
    imagestream::Seek(source, position);
    const quint8 kind = MifDataKind(source.read(8));
    TMifEntry &e = At(index);
    if (e.IsLink || e.Offset < 0) {
        // A link has no record: its data goes to the end of the file.
        e.Offset = e.MaskOffset = stream.size();
        e.RecordLength = 0;
    }
    const qint64 oldEnd = e.Offset + e.RecordLength;
    // Taken from the old length before the entry is reset. Putting 300 bytes in place of a
    // 532-byte record gives 32 + 300 - 532 = -200, and the rest of the file closes up.
    const qint64 growth = kRecordHeaderSize + length - e.RecordLength;
    const qint64 offset = e.Offset;
    // Only the place survives. Link flag, animation and mask depth return to their defaults, so a
    // replaced link becomes an ordinary icon.
    e = TMifEntry();
    e.Offset = e.MaskOffset = offset;
    e.DataKind = kind;
    e.ColourDepth = kind == KindSvg || kind == KindSvgBinary ? 7 : 0;
    e.Type = kind == KindNvg ? 2 : 1;
    if (growth != 0) {
        imagestream::ShiftTail(stream, oldEnd, growth, kChunk);
        // The entry itself is excepted: with a length of 0 its offset equals oldEnd and would move
        // with the bytes behind it.
        ShiftFrom(oldEnd, growth, index);
    }
    e.DataLength = qint32(length);
    // The growth above counted 32 header bytes, so the default DataOffset has to be the same 32
    // for record and gap to match.
    e.RecordLength = length + e.DataOffset;
    WriteRecordHeader(e);
    imagestream::CopyFrom(source, position, length, stream);
}

const TMifEntry &TMifEntries::AddImage(QIODevice &source, qint64 position, qint64 length)
{
    RequireEditable();
    // Refused before anything changes: an icon needs the 8 bytes its kind is told by.
    if (length < 8)
        throwError(WrongLength(Count()));
    // The remaining size is compared by subtraction, so a huge position and length cannot overflow
    // in a sum.
    if (position < 0 || position > source.size() || length > source.size() - position)
        throwError(kReadErrorMessage);
    QIODevice &stream = Stream();
    if (stream.size() == 0)
        WriteFreshHeader();
    TMifEntry fresh;
    // In an empty file the header ends at 16, so the record is first placed there; opening the
    // 16-byte slot moves it to 32, where Fill writes it.
    fresh.Offset = fresh.MaskOffset = stream.size();
    m_entries.push_back(fresh);
    const int index = Count() - 1;
    if (m_version != 3)
        OpenIndexSlot(index);
    Fill(index, source, position, length);
    // Comes last because both the slot and the shift in Fill may have changed offsets and the
    // index start.
    WriteIndex();
    return m_entries.back();
}

const TMifEntry &TMifEntries::AddImage(const QString &fileName)
{
    QFile file;
    OpenForReading(file, fileName, kImageFileBound);
    return AddImage(file, 0, file.size());
}

const TMifEntry &TMifEntries::AddBitmapLink(int bitmapIndex, int maskIndex)
{
    RequireEditable();
    if (Stream().size() == 0)
        WriteFreshHeader();
    if (m_version == 3)
        throwError(
            QStringLiteral("Version 3 of mif file does not support storing of mbm links inside the file"));
    TMifEntry link;
    link.IsLink = true;
    // The sign only marks these as numbers: the zero length is what makes the entry a link.
    // Nothing is written but the index slot and the count.
    link.Offset = -qint64(bitmapIndex);
    link.MaskOffset = -qint64(maskIndex);
    link.RecordLength = 0;
    link.DataKind = KindBitmapLink;
    m_entries.push_back(link);
    OpenIndexSlot(Count() - 1);
    WriteIndex();
    return m_entries.back();
}

void TMifEntries::DeleteEntry(int index)
{
    RequireEditable();
    // A copy, so that it does not depend on the list, which changes below.
    const TMifEntry e = Entry(index);
    QIODevice &stream = Stream();
    try {
        if (!e.IsLink) {
            const qint64 end = e.Offset + e.RecordLength;
            imagestream::ShiftTail(stream, end, -e.RecordLength, kChunk);
            ShiftFrom(end, -e.RecordLength, index);
        }
        if (m_version != 3) {
            const qint64 width = m_recordsPerIcon * 8;
            // Computed after the record is gone, because an index behind that record has just
            // moved.
            const qint64 slotEnd = IndexSlot(index) + width;
            imagestream::ShiftTail(stream, slotEnd, -width, kChunk);
            ShiftFrom(slotEnd, -width, index, false);
        }
    } catch (...) {
        // The entry leaves the list even when a step fails.
        m_entries.erase(m_entries.begin() + index);
        throw;
    }
    m_entries.erase(m_entries.begin() + index);
    WriteIndex();
}

void TMifEntries::ExtractEntry(int index, QIODevice &target) const
{
    QIODevice &stream = Stream();
    const TMifEntry &e = Entry(index);
    // Refused before the target is touched, so an entry without data leaves it unchanged.
    if (e.RecordLength - e.DataLength <= 0 || e.DataLength == 0)
        throwError(WrongLength(index));
    imagestream::Seek(target, 0);
    imagestream::CopyFrom(stream, e.Offset + e.DataOffset, e.DataLength, target);
    // The target may have held more than the entry; without the cut its old tail would follow the
    // new data.
    imagestream::Resize(target, e.DataLength);
}

void TMifEntries::ExtractEntry(int index, const QString &fileName) const
{
    QIODevice &stream = Stream();
    const TMifEntry &e = Entry(index);
    if (e.RecordLength - e.DataLength <= 0 || e.DataLength == 0)
        throwError(WrongLength(index));
    SaveFile(fileName,
        [&](QIODevice &file) { imagestream::CopyFrom(stream, e.Offset + e.DataOffset, e.DataLength, file); });
}

void TMifEntries::ReplaceData(int index, QIODevice &source, qint64 position, qint64 length)
{
    // Unlike AddImage, a source that is too short or a range outside it is passed over without an
    // exception, and the entry stays as it is.
    if (length < 8 || position < 0 || position > source.size() || length > source.size() - position)
        return;
    RequireEditable();
    // Called for its range check: a wrong index raises before the source is read.
    Entry(index);
    Fill(index, source, position, length);
    // No slot is opened because the entry already has one; this stores its new length and any
    // offsets that moved.
    WriteIndex();
}

void TMifEntries::ReplaceData(int index, const QString &fileName)
{
    QFile file;
    OpenForReading(file, fileName, kImageFileBound);
    ReplaceData(index, file, 0, file.size());
}

void TMifEntries::SetColourDepth(int index, int depth)
{
    // An unreadable file has an empty list, so At raises before anything is written.
    TMifEntry &e = At(index);
    if (e.ColourDepth == depth)
        return;
    e.ColourDepth = depth;
    // A link has no record to hold the value, which then changes in the list only. For an icon the
    // header keeps its length, so nothing moves and the index stays valid.
    if (!e.IsLink)
        WriteRecordHeader(e);
}

void TMifEntries::SetMaskDepth(int index, int depth)
{
    TMifEntry &e = At(index);
    if (e.MaskDepth == depth)
        return;
    e.MaskDepth = depth;
    if (!e.IsLink)
        WriteRecordHeader(e);
}

void TMifEntries::SetAnimated(int index, bool animated)
{
    TMifEntry &e = At(index);
    if (e.Animated == animated)
        return;
    e.Animated = animated;
    if (!e.IsLink)
        WriteRecordHeader(e);
}

bool TMifEntries::ConvertToVersion2()
{
    if (m_version != 3)
        return false;
    RequireEditable();
    QIODevice &stream = Stream();
    // Each icon needs two index records of 8 bytes. With 5 icons and records starting at 20, they
    // must start at 16 + 80 = 96, a shift of 76.
    const qint64 start = kHeaderSize + 16 * qint64(Count());
    const qint64 delta = start - m_offset;
    imagestream::ShiftTail(stream, m_offset, delta, kChunk);
    // ShiftFrom is not needed here, as all records move by the same delta and the index start is
    // set anew below.
    for (TMifEntry &e : m_entries) {
        if (!e.IsLink) {
            e.Offset += delta;
            e.MaskOffset += delta;
        }
    }
    // The extra word of version 3 is overwritten by the index.
    m_version = 2;
    m_recordsPerIcon = 2;
    m_offset = kHeaderSize;
    m_extraWord.reset();
    WriteWord(4, 2);
    WriteIndex();
    return true;
}
