// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Small packages of the older SIS format made in memory for the tests: a header of either
// layout, languages, names, requisites, capabilities and records of every kind, with file data
// deflated or stored; the checksums are right unless a test spoils them. Blocks are laid out
// header, languages, strings, records, requisites, capabilities, name table, data, so that every
// pointer is known when the records are written.

#include "base/checksum.h"
#include "base/stream.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <zlib.h>

// Builds a whole legacy package as a byte array from plain fixture values that a test fills in.
// Build() first makes the records, requisites and name table while collecting their strings, then
// computes where each block lands, writes the header and joins the blocks. Data pointers stay zero
// until the place of the data block is known and are patched in before the records are appended.
// The spoiler runs on the joined bytes and the checksum comes last, so a spoiled file can still
// carry a matching one.
inline QByteArray Deflated(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
        uLong(bytes.size()));
    out.resize(qsizetype(size));
    return out;
}

// A condition node in prefix order; strings are placed by the builder.
struct TFixtureNode
{
    // 12 is a string, 13 a variable and 14 a number; any other type is written as an operator
    // followed by its operands.
    quint32 type = 0;
    qint32 value = 0;
    QString text;
    QList<TFixtureNode> operands;

    static TFixtureNode Var(qint32 code) { return { 13, code, {}, {} }; }
    static TFixtureNode Num(qint32 value) { return { 14, value, {}, {} }; }
    static TFixtureNode Str(const QString &text) { return { 12, 0, text, {} }; }
    static TFixtureNode Op(quint32 type, QList<TFixtureNode> operands) { return { type, 0, {}, operands }; }
};

// Which fields count depends on the kind: 0 and 1 use the file fields, 2 the options, 3 and 4 the
// condition. Any other kind is written as its bare number.
struct TFixtureRecord
{
    quint32 kind = 0; // 0..6, or anything for an unknown record
    quint32 fileType = 0;
    quint32 details = 0;
    QString source;
    QString destination;
    QString mime;
    QList<QByteArray> contents; // one per language slot (kind 1), else one
    QList<QStringList> options; // kind 2
    TFixtureNode condition; // kinds 3 and 4
    QByteArray rawCondition; // used instead of condition when not empty
    // Spoilers: the stored bytes instead of the deflated contents, and the original length.
    QByteArray stored;
    // Negative means that the real length of the contents is written. The release 5 layout has no
    // such field.
    qint64 originalLength = -1;
    // Negative means that the builder computes the pointer. An override changes the pointer alone:
    // the stored bytes still go into the data block.
    qint64 dataPointer = -1; // absolute; for data that is not in the file

    static TFixtureRecord File(
        const QString &destination, const QByteArray &bytes, quint32 fileType = 0, quint32 details = 0)
    {
        TFixtureRecord r;
        r.fileType = fileType;
        r.details = details;
        // Keeps what follows the last backslash, so the destination C:\data\a.txt gets the source
        // C:\TEMP\MKS0\a.txt.
        r.source = QStringLiteral("C:\\TEMP\\MKS0\\") + destination.section(u'\\', -1);
        r.destination = destination;
        r.contents = { bytes };
        return r;
    }
    static TFixtureRecord Kind(quint32 kind)
    {
        TFixtureRecord r;
        r.kind = kind;
        return r;
    }
    static TFixtureRecord If(const TFixtureNode &condition, quint32 kind = 3)
    {
        TFixtureRecord r;
        r.kind = kind;
        r.condition = condition;
        return r;
    }
};

struct TFixtureRequisite
{
    quint32 uid = 0;
    quint16 major = 0, minor = 0;
    quint32 variant = 0;
    QStringList names;
};

class TLegacyBuilder
{
public:
    // Selects the short 68-byte header, leaves out original lengths and MIME types, and stores
    // file data without deflating it.
    bool release5 = false;
    quint32 uid1 = 0x10008565;
    // Bit 0 makes strings UTF-16 instead of Latin-1; bit 3 (value 8) turns deflating off.
    quint16 options = 1; // IU
    quint16 type = 0;
    quint16 major = 1, minor = 2;
    quint32 variant = 3;
    quint16 installDrive = '!';
    quint16 installFiles = 0;
    QList<quint16> languages { 1 };
    QStringList names { QStringLiteral("Fixture") };
    QList<TFixtureRequisite> requisites;
    QList<QPair<qint32, qint32>> capabilities;
    QList<TFixtureRecord> records; // in stored order
    // Header fields as written, for spoiling: called on the finished bytes before the checksum.
    std::function<void(QByteArray &)> spoil;
    // When false, the checksum at offset 16 stays zero unless the spoiler sets it. The UID
    // checksum at offset 12 is written either way.
    bool fixChecksums = true;

    QByteArray Build() const
    {
        const bool r6 = !release5;
        const qint64 headerSize = r6 ? 100 : 68;
        const int n = int(languages.size());
        // Two bytes per language follow the header, so one language after the long header puts the
        // strings at 102.
        const qint64 stringsAt = headerSize + 2 * n;
        QByteArray strings;
        // Appends a text to the string block and returns its size in bytes and its absolute
        // position. With one language, the long header and no records or requisites, the name
        // Fixture in UTF-16 gives 14 and 102, and the next text would start at 116. Equal texts
        // are stored again each time.
        const auto place = [&](const QString &text, bool narrow) -> QPair<quint32, quint32> {
            const QByteArray bytes = narrow || !(options & 1)
                ? text.toLatin1()
                : QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            const quint32 at = quint32(stringsAt + strings.size());
            strings += bytes;
            return { quint32(bytes.size()), at };
        };
        // Records whose pointers into the data block are filled in once its place is known.
        struct TPending
        {
            // Offset of the pointer within its own record, not within the file, as the records are
            // still separate here.
            qint64 at;
            int record;
            int slot;
        };
        QList<QByteArray> recordBytes;
        QList<TPending> pending;
        QList<QByteArray> stored;
        for (int i = 0; i < records.size(); ++i) {
            const TFixtureRecord &r = records[i];
            QByteArray b;
            le::append<quint32>(b, r.kind);
            if (r.kind <= 1) {
                le::append<quint32>(b, r.fileType);
                le::append<quint32>(b, r.details);
                const auto source = place(r.source, false);
                const auto destination = place(r.destination, false);
                le::append<quint32>(b, source.first);
                le::append<quint32>(b, source.second);
                le::append<quint32>(b, destination.first);
                le::append<quint32>(b, destination.second);
                // Kind 1 has one slot per language. Stored sizes, pointers and original lengths
                // are each written as a run over all slots, and a slot without contents counts as
                // empty.
                const int slotCount = r.kind == 1 ? n : 1;
                QList<QByteArray> slotStored;
                for (int s = 0; s < slotCount; ++s) {
                    const QByteArray content = r.contents.value(s);
                    const bool compress = r6 && !(options & 8);
                    // Explicit stored bytes take precedence over the contents and serve every slot
                    // of the record. File type 4 ends up with no stored bytes at all, while its
                    // original length below still follows the contents.
                    slotStored << (!r.stored.isEmpty()
                            ? r.stored
                            : (compress && r.fileType != 4 ? Deflated(content) : content));
                    if (r.fileType == 4)
                        slotStored.last().clear();
                }
                for (int s = 0; s < slotCount; ++s)
                    le::append<quint32>(b, quint32(slotStored[s].size()));
                for (int s = 0; s < slotCount; ++s) {
                    // The offset must be noted before the zero placeholder is appended, or the
                    // patch would land four bytes too far.
                    pending << TPending { b.size(), i, s };
                    le::append<quint32>(b, 0);
                }
                if (r6) {
                    for (int s = 0; s < slotCount; ++s)
                        le::append<quint32>(b,
                            quint32(r.originalLength >= 0 ? r.originalLength : r.contents.value(s).size()));
                    // The MIME type is Latin-1 even when the other strings are UTF-16.
                    const auto mime = place(r.mime, true);
                    le::append<quint32>(b, mime.first);
                    le::append<quint32>(b, mime.second);
                }
                stored << slotStored;
            } else if (r.kind == 2) {
                le::append<quint32>(b, quint32(r.options.size()));
                for (const QStringList &option : r.options)
                    appendTable(b, option, place);
                b += QByteArray(16, '\xFF');
            } else if (r.kind == 3 || r.kind == 4) {
                // A raw condition still gets its true length in front, so a malformed expression
                // can sit in a record whose size is right.
                const QByteArray expression
                    = r.rawCondition.isEmpty() ? node(r.condition, place) : r.rawCondition;
                le::append<quint32>(b, quint32(expression.size()));
                b += expression;
            }
            recordBytes << b;
        }
        QByteArray requisiteBytes;
        for (const TFixtureRequisite &q : requisites) {
            le::append<quint32>(requisiteBytes, q.uid);
            le::append<quint16>(requisiteBytes, q.major);
            le::append<quint16>(requisiteBytes, q.minor);
            le::append<quint32>(requisiteBytes, q.variant);
            appendTable(requisiteBytes, q.names, place);
        }
        QByteArray nameTable;
        appendTable(nameTable, names, place);

        // The string block must be complete here: every later position depends on its size, so no
        // text may be placed after this line.
        const qint64 recordsAt = stringsAt + strings.size();
        qint64 recordsSize = 0;
        for (const QByteArray &b : recordBytes)
            recordsSize += b.size();
        const qint64 requisitesAt = recordsAt + recordsSize;
        const qint64 capabilitiesAt = requisitesAt + requisiteBytes.size();
        const qint64 namesAt = capabilitiesAt + 8 * capabilities.size();
        const qint64 dataAt = namesAt + nameTable.size();

        QByteArray file;
        le::append<quint32>(file, uid1);
        le::append<quint32>(file, release5 ? 0x1000006D : 0x10003A12);
        le::append<quint32>(file, 0x10000419);
        le::append<quint32>(file, UidChecksum(uid1, release5 ? 0x1000006D : 0x10003A12, 0x10000419));
        // Placeholder at offset 16 for the checksum, which can only be computed over the finished
        // file.
        le::append<quint16>(file, 0);
        le::append<quint16>(file, quint16(n));
        le::append<quint16>(file, quint16(records.size()));
        le::append<quint16>(file, quint16(requisites.size()));
        le::append<quint16>(file, 0);
        le::append<quint16>(file, installFiles);
        le::append<quint16>(file, installDrive);
        le::append<quint16>(file, quint16(capabilities.size()));
        le::append<quint32>(file, r6 ? 200 : 100);
        le::append<quint16>(file, options);
        le::append<quint16>(file, type);
        le::append<quint16>(file, major);
        le::append<quint16>(file, minor);
        le::append<quint32>(file, variant);
        le::append<quint32>(file, quint32(headerSize));
        le::append<quint32>(file, quint32(recordsAt));
        le::append<quint32>(file, quint32(requisitesAt));
        le::append<quint32>(file, 0);
        le::append<quint32>(file, quint32(namesAt));
        // The fields up to here make 68 bytes, the whole short header; these add 32 to reach 100.
        // Only the long header gives the position of the capabilities, though their count and
        // bytes are written in both layouts.
        if (r6) {
            le::append<quint32>(file, 0);
            le::append<quint32>(file, quint32(capabilitiesAt));
            le::append<quint32>(file, 0);
            le::append<quint32>(file, 0);
            file += QByteArray(16, '\0');
        }
        for (const quint16 language : languages)
            le::append<quint16>(file, language);
        file += strings;
        // Data pointers: the stored bytes follow one another in the data block.
        qint64 next = dataAt;
        // Walks the stored blobs in step with the pending pointers, as both lists were filled slot
        // by slot in the same order. With data at 300 and blobs of 10 and 5 bytes the pointers are
        // 300 and 310. The position also advances past a blob whose pointer is overridden, so that
        // later ones stay right.
        int flat = 0;
        for (const TPending &p : pending) {
            const TFixtureRecord &r = records[p.record];
            const qint64 pointer = r.dataPointer >= 0 ? r.dataPointer : next;
            qToLittleEndian<quint32>(quint32(pointer), recordBytes[p.record].data() + p.at);
            next += stored[flat++].size();
        }
        for (const QByteArray &b : recordBytes)
            file += b;
        file += requisiteBytes;
        for (const auto &capability : capabilities) {
            le::append<qint32>(file, capability.first);
            le::append<qint32>(file, capability.second);
        }
        file += nameTable;
        for (const QByteArray &b : stored)
            file += b;
        if (spoil)
            spoil(file);
        if (fixChecksums) {
            // The checksum covers everything but its own two bytes: the result for bytes 0 to 15
            // seeds the run that starts at 18. A spoiler that cuts the file below 18 bytes
            // therefore needs fixChecksums off.
            quint16 crc = Crc16(0, file.constData(), 16);
            crc = Crc16(crc, file.constData() + 18, file.size() - 18);
            qToLittleEndian<quint16>(crc, file.data() + 16);
        }
        return file;
    }

private:
    // Writes all lengths first and then all positions, so two texts give length, length, position,
    // position. The number of texts is not written.
    template <class Place> static void appendTable(QByteArray &b, const QStringList &texts, Place &place)
    {
        QList<QPair<quint32, quint32>> placed;
        for (const QString &text : texts)
            placed << place(text, false);
        for (const auto &p : placed)
            le::append<quint32>(b, p.first);
        for (const auto &p : placed)
            le::append<quint32>(b, p.second);
    }

    // Writes the type, then the payload of a leaf or the operands in turn, without an operand
    // count. Each leaf takes 12 bytes, so an operator over a variable and a number takes 4 + 12 +
    // 12 = 28.
    template <class Place> static QByteArray node(const TFixtureNode &n, Place &place)
    {
        QByteArray b;
        le::append<quint32>(b, n.type);
        if (n.type == 12) {
            const auto s = place(n.text, false);
            le::append<quint32>(b, s.first);
            le::append<quint32>(b, s.second);
        } else if (n.type == 13 || n.type == 14) {
            le::append<qint32>(b, n.value);
            le::append<quint32>(b, 0x0012F404); // the writer leaves stack garbage here
        } else {
            for (const TFixtureNode &operand : n.operands)
                b += node(operand, place);
        }
        return b;
    }
};
