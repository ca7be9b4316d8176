// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/info.h"

#include "base/stream.h"

TSISInfo::TSISInfo()
    : TSISField(FieldType::Info)
{
}

void TSISInfo::SetUID(quint32 uid)
{
    // Stored before the call, so a listener that asks for UID() gets the new value. ReadContent
    // sets m_uid directly and notifies nobody.
    m_uid = uid;
    if (OnUidChanged)
        OnUidChanged(uid);
}

void TSISInfo::SetCreationTime(const QDateTime &utc)
{
    const QDateTime t = utc.toUTC();
    CreationDate = { quint16(t.date().year()), quint8(t.date().month() - 1), quint8(t.date().day()) };
    CreationTime = { quint8(t.time().hour()), quint8(t.time().minute()), quint8(t.time().second()) };
}

QDateTime TSISInfo::CreationDateTime() const
{
    // A date that was never set has day 0, which QDate rejects, so the result is an invalid
    // QDateTime.
    return QDateTime(QDate(CreationDate.Year, CreationDate.Month + 1, CreationDate.Day),
        QTime(CreationTime.Hours, CreationTime.Minutes, CreationTime.Seconds), Qt::UTC);
}

// UID 12 + version 20 + date and time 32 + install type and flags 2.
quint64 TSISInfo::ContentLength() const
{
    return StringFieldSize(VendorUniqueName.Text, true) + Names.TotalSize() + VendorNames.TotalSize() + 66;
}

void TSISInfo::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::Uid))
        m_uid = ReadUidField(stream);
    if (ReadMandatoryType(stream, FieldType::String))
        ReadStringFieldPadded(stream, VendorUniqueName);
    if (ReadMandatoryType(stream, FieldType::Array))
        Names.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::Array))
        VendorNames.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::Version))
        ReadVersionField(stream, Version);
    if (ReadMandatoryType(stream, FieldType::DateTime))
        readDateTime(stream);
    // These two bytes have no type word or length, so readDateTime must leave the stream right
    // behind its field.
    InstallType = le::read<quint8>(stream);
    InstallFlags = le::read<quint8>(stream);
}

// Date (length 4) and Time (length 3) inside a DateTime of length 24; other lengths are noted,
// since the write gives these.
void TSISInfo::readDateTime(QIODevice &stream)
{
    const quint64 length = ReadFieldLength(stream, stream.pos());
    const qint64 end = FieldEnd(stream.pos(), length);
    if (length != 24)
        NoteUnreadable();
    // Capped at 24 so that a huge length cannot move the bound; the final seek uses the real
    // length and skips the rest of a longer field.
    TFieldBound bound(stream, stream.pos() + qint64(std::min<quint64>(length, 24)));
    if (ReadMandatoryType(stream, FieldType::Date)) {
        if (ReadFieldLength(stream, stream.pos()) != 4)
            NoteUnreadable();
        CreationDate.Year = le::read<quint16>(stream);
        CreationDate.Month = le::read<quint8>(stream);
        CreationDate.Day = le::read<quint8>(stream);
    }
    if (ReadMandatoryType(stream, FieldType::Time)) {
        if (ReadFieldLength(stream, stream.pos()) != 3)
            NoteUnreadable();
        CreationTime.Hours = le::read<quint8>(stream);
        CreationTime.Minutes = le::read<quint8>(stream);
        CreationTime.Seconds = le::read<quint8>(stream);
    }
    SeekClamped(stream, end);
}

void TSISInfo::WriteContent(QIODevice &stream)
{
    le::write<quint32>(stream, FieldType::Uid);
    le::write<quint32>(stream, 4);
    le::write<quint32>(stream, m_uid);
    WriteStringField(stream, VendorUniqueName.Text, true);
    Names.WriteTo(stream);
    VendorNames.WriteTo(stream);
    WriteVersionField(stream, Version);
    le::write<quint32>(stream, FieldType::DateTime);
    // Date takes 8 + 4 bytes and Time 8 + 3 + 1, together 24; with this type and length word that
    // makes the 32 that ContentLength counts.
    le::write<quint32>(stream, 24);
    le::write<quint32>(stream, FieldType::Date);
    le::write<quint32>(stream, 4);
    le::write<quint16>(stream, CreationDate.Year);
    le::write<quint8>(stream, CreationDate.Month);
    le::write<quint8>(stream, CreationDate.Day);
    le::write<quint32>(stream, FieldType::Time);
    le::write<quint32>(stream, 3);
    le::write<quint8>(stream, CreationTime.Hours);
    le::write<quint8>(stream, CreationTime.Minutes);
    le::write<quint8>(stream, CreationTime.Seconds);
    // Pads the 3-byte time to 4 bytes; the Time length leaves this byte out, the 24 above includes
    // it.
    le::write<quint8>(stream, 0);
    le::write<quint8>(stream, InstallType);
    le::write<quint8>(stream, InstallFlags);
}
