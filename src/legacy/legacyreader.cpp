// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Reading a package of the older format: every pointer, length and count is checked against the
// file before it is followed or anything is allocated for it.
#include "base/checksum.h"
#include "base/error.h"
#include "base/stream.h"
#include "legacy/legacydata.h"
#include "legacy/legacyexpression.h"
#include "legacy/legacypackage.h"
#include "legacy/legacytables.h"

#include <QBuffer>

namespace {

// This equals the sum of the fields readHeader takes for release 5: 16 bytes of UIDs, 16 of 16-bit
// values, 4 for the installer version, 8 for options, type and version, 4 for the variant and 20
// of pointers.
constexpr qint64 kRelease5HeaderSize = 68;
// The four extra 32-bit values of release 6 end at byte 84. The last 16 bytes up to 100 are loaded
// with the header but not parsed.
constexpr qint64 kRelease6HeaderSize = 100;
// Installer versions from 200 on use the release 6 layout.
constexpr quint32 kRelease6Installer = 200;
// There are fewer than 100 language codes; more languages cannot come from a real writer.
constexpr int kMaxLanguages = 100;
// The count in the header is 16 bits wide and could claim up to 65535 records; readRecords refuses
// a package that goes beyond this limit.
constexpr int kMaxRecords = 10000;
// The selection bits of an options record hold 128 options.
constexpr quint32 kMaxOptions = 128;
// 16 bytes are 128 bits, one for each of the kMaxOptions options.
constexpr int kOptionBitsSize = 16;
// The outermost package has depth 0, so packages at depths 0 to 7 are opened and one at depth 8 is
// only listed.
constexpr int kMaxPackageDepth = 8;
// A block claiming more than this keeps its time stamp and count, but none of its certificates is
// read.
constexpr qint32 kMaxCertificates = 64;
// Strings are referenced by pointer, so a small file could name one long string many times;
// what is decoded stays within a few times the file's size.
constexpr qint64 kStringBudgetFactor = 8;
// The fixed part keeps the limit from being tight for tiny files: a file of 10,000 bytes may
// decode 80,000 + 1,048,576 bytes of strings.
constexpr qint64 kStringBudgetBase = 1024 * 1024;
// Embedded packages are inflated into memory to be read; real ones are a few kB. Beyond this
// (over the whole tree) they are listed and extracted but not opened.
constexpr qint64 kEmbeddedBudget = 32 * 1024 * 1024;
// A larger file is no package of this format (its pointers are 32-bit, its phones small).
constexpr qint64 kMaxPackageSize = qint64(1) << 32;

// The prefix is added after the upper-casing, so the digits become capitals while the x stays
// small.
QString hex(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// For faults that end the reading of a package. Whatever can be skipped or left out goes into the
// package's warnings instead, and reading goes on.
[[noreturn]] void damaged(const QString &what)
{
    throwError(QStringLiteral("Damaged package (older SIS format): %1").arg(what));
}

// One object is created per top-level read and handed down by reference, so that packages nested
// at different depths draw on the same total instead of each getting a fresh one.
struct TTreeBudget
{
    qint64 embeddedLeft = kEmbeddedBudget;
};

// Declared ahead because the two call each other: readComponent opens an embedded package through
// this function, which creates a new TReader for it.
std::unique_ptr<TLegacyPackage> readPackage(const QByteArray &bytes, TTreeBudget &budget, int depth);

// Fills one TLegacyPackage from its device, using one layout. Read has to run before
// ReadComponents, which walks the records that Read has stored. An exception leaves the package
// half filled, so the caller throws that package away and starts with a new one.
class TReader
{
public:
    // The package's device must be set before the reader is constructed, since it is dereferenced
    // here.
    TReader(TLegacyPackage &package, TTreeBudget &budget, int depth)
        : m_package(package)
        , m_device(*package.device)
        , m_budget(budget)
        , m_depth(depth)
    {
        // The size is taken first: at() checks against it, and the string budget in the next line
        // is computed from it.
        m_package.size = m_device.size();
        m_stringsLeft = kStringBudgetFactor * m_package.size + kStringBudgetBase;
    }

    void Read(TLegacyLayout layout);
    void ReadComponents();

private:
    // Every block whose content is parsed is fetched through here, so this is where offsets and
    // lengths from the file are held against its size.
    QByteArray at(quint64 offset, quint64 length, const QString &what);
    QString string(quint32 length, quint32 pointer, const QString &what, bool narrow = false);
    QStringList stringTable(ByteReader &reader, const QString &what);
    void readHeader();
    void readLanguages();
    void readRequisites();
    void readCapabilities();
    void readCertificates();
    void readRecords();
    qint64 readRecord(qint64 offset, int index);
    void readFile(TLegacyRecord &record, ByteReader &body);
    void readOptions(TLegacyRecord &record, quint64 offset);
    qint64 readCondition(TLegacyRecord &record, quint64 offset);
    void checkChecksums();
    std::unique_ptr<TLegacyPackage> readComponent(
        const TLegacyRecord &record, const TLegacyData &data, int slot);

    TLegacyPackage &m_package;
    QIODevice &m_device;
    TTreeBudget &m_budget;
    int m_depth;
    // Bytes of strings that may still be decoded. string() lowers it; each reader, and so each
    // embedded package and each layout tried, starts with its own allowance.
    qint64 m_stringsLeft = 0;
};

// Returns exactly the bytes asked for or throws; callers need not check for a short result.
QByteArray TReader::at(quint64 offset, quint64 length, const QString &what)
{
    const quint64 size = quint64(m_package.size);
    // The length is compared with what is left after the offset, because offset + length could
    // wrap around. With a size of 1000, an offset of 990 leaves 10 bytes, so a length of 20 is
    // refused.
    if (offset > size || length > size - offset)
        damaged(QStringLiteral("%1 (%2 bytes at offset %3) runs past the end of the file (%4 bytes)")
                    .arg(what)
                    .arg(length)
                    .arg(hex(offset))
                    .arg(size));
    // This comes after the range check, so an empty block still needs a pointer no further than
    // the end of the file.
    if (length == 0)
        return {};
    if (!m_device.seek(qint64(offset)))
        throwError(kReadErrorMessage);
    QByteArray bytes = m_device.read(qint64(length));
    if (quint64(bytes.size()) != length)
        throwError(kReadErrorMessage);
    return bytes;
}

// The length counts bytes, not characters. The text is UTF-16 or code page 1252, depending on
// wideStrings; narrow forces the code page whatever the package says, as the MIME types need.
QString TReader::string(quint32 length, quint32 pointer, const QString &what, bool narrow)
{
    // The pointer of an empty string is not looked at, so it may hold anything.
    if (length == 0)
        return {};
    if (qint64(length) > m_stringsLeft)
        damaged(QStringLiteral("its strings add up to more than the file could hold (at %1)").arg(what));
    // The budget is charged per reference, before reading, so a string that is named ten times
    // costs ten times its length.
    m_stringsLeft -= length;
    QByteArray bytes = at(pointer, length, what);
    if (narrow || !m_package.wideStrings)
        return DecodeCp1252(bytes);
    if (bytes.size() % 2 != 0) {
        m_package.warnings << QStringLiteral("%1 has an odd length (%2 bytes); its last byte is dropped")
                                  .arg(what)
                                  .arg(length);
        bytes.chop(1);
    }
    // The second argument counts 16-bit units, so 10 bytes give 5. The text is copied, which
    // matters because the bytes are local.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// Reads one text per language. The table holds the lengths of all languages first and then their
// pointers: with two languages it is length 0, length 1, pointer 0, pointer 1. The reader moves on
// by 8 bytes per language, which callers count on when they size their blocks.
QStringList TReader::stringTable(ByteReader &reader, const QString &what)
{
    const int n = m_package.languages.size();
    QList<quint32> lengths;
    // The lengths have to be read in a loop of their own, since the first pointer comes only after
    // the last length.
    for (int i = 0; i < n; ++i)
        lengths << reader.read<quint32>();
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << string(
            lengths[i], reader.read<quint32>(), QStringLiteral("%1 (language %2)").arg(what).arg(i));
    return texts;
}

// The fields are read in stored order, so moving or dropping one read shifts the meaning of those
// that follow. A file shorter than the header of the chosen layout throws here, which may make the
// caller try the other layout.
void TReader::readHeader()
{
    const qint64 headerSize
        = m_package.layout == TLegacyLayout::R6 ? kRelease6HeaderSize : kRelease5HeaderSize;
    const QByteArray rBytes = at(0, quint64(headerSize), QStringLiteral("the header"));
    ByteReader r(rBytes);
    TLegacyHeader &h = m_package.header;
    h.uid1 = r.read<quint32>();
    h.uid2 = r.read<quint32>();
    h.uid3 = r.read<quint32>();
    h.uid4 = r.read<quint32>();
    h.checksum = r.read<quint16>();
    h.languageCount = r.read<quint16>();
    h.recordCount = r.read<quint16>();
    h.requisiteCount = r.read<quint16>();
    h.installLanguage = r.read<quint16>();
    h.installFiles = r.read<quint16>();
    h.installDrive = r.read<quint16>();
    h.capabilityCount = r.read<quint16>();
    h.installerVersion = r.read<quint32>();
    h.options = r.read<quint16>();
    h.type = r.read<quint16>();
    h.major = r.read<quint16>();
    h.minor = r.read<quint16>();
    h.variant = r.read<quint32>();
    h.languagesPointer = r.read<quint32>();
    h.filesPointer = r.read<quint32>();
    h.requisitesPointer = r.read<quint32>();
    h.certificatesPointer = r.read<quint32>();
    h.namesPointer = r.read<quint32>();
    if (m_package.layout == TLegacyLayout::R6) {
        h.signaturePointer = r.read<quint32>();
        h.capabilitiesPointer = r.read<quint32>();
        h.spaceUsed = r.read<quint32>();
        h.maximumSpace = r.read<quint32>();
    }
    // This must be set before the first call of string(), which chooses the encoding by it.
    m_package.wideStrings = (h.options & LegacyOption::Unicode) != 0;
}

// The number of languages read here fixes the width of the name table, the requisites, the option
// texts and the data slots of language files, so this step has to come before those.
void TReader::readLanguages()
{
    const TLegacyHeader &h = m_package.header;
    if (h.languageCount == 0)
        damaged(QStringLiteral("it names no language"));
    if (h.languageCount > kMaxLanguages)
        damaged(QStringLiteral("it claims %1 languages; there are fewer than %2")
                    .arg(h.languageCount)
                    .arg(kMaxLanguages));
    const QByteArray rBytes
        = at(h.languagesPointer, 2 * quint64(h.languageCount), QStringLiteral("the language block"));
    ByteReader r(rBytes);
    for (int i = 0; i < h.languageCount; ++i)
        m_package.languages << r.read<quint16>();
    // Each language takes 8 bytes, a 32-bit length and a 32-bit pointer; the texts themselves lie
    // elsewhere and are fetched by stringTable.
    const QByteArray namesBytes
        = at(h.namesPointer, 8 * quint64(h.languageCount), QStringLiteral("the name table"));
    ByteReader names(namesBytes);
    m_package.names = stringTable(names, QStringLiteral("the package name"));
}

void TReader::readRequisites()
{
    const TLegacyHeader &h = m_package.header;
    // A requisite is 12 bytes of UID and version followed by a string table, so with three
    // languages it takes 12 + 24 = 36 bytes. The 64-bit type keeps the product with the count from
    // overflowing.
    const quint64 each = 12 + 8 * quint64(m_package.languages.size());
    const QByteArray rBytes
        = at(h.requisitesPointer, each * h.requisiteCount, QStringLiteral("the requisites"));
    ByteReader r(rBytes);
    for (int i = 0; i < h.requisiteCount; ++i) {
        TLegacyRequisite requisite;
        requisite.uid = r.read<quint32>();
        requisite.major = r.read<quint16>();
        requisite.minor = r.read<quint16>();
        requisite.variant = r.read<quint32>();
        requisite.names = stringTable(r, QStringLiteral("the name of requisite %1").arg(i));
        m_package.requisites << requisite;
    }
}

void TReader::readCapabilities()
{
    const TLegacyHeader &h = m_package.header;
    // The release 5 header also has a count of capabilities but no pointer to them, so there is
    // nothing to follow in that layout.
    if (m_package.layout != TLegacyLayout::R6 || h.capabilityCount == 0)
        return;
    const QByteArray rBytes
        = at(h.capabilitiesPointer, 8 * quint64(h.capabilityCount), QStringLiteral("the capabilities"));
    ByteReader r(rBytes);
    for (int i = 0; i < h.capabilityCount; ++i) {
        TLegacyCapability capability;
        capability.key = r.read<qint32>();
        capability.value = r.read<qint32>();
        m_package.capabilities << capability;
    }
}

// The length of the DER element at the start of the bytes, header included; 0 when it is none.
qint64 derLength(QByteArrayView bytes)
{
    // 0x30 is the DER tag of a SEQUENCE, the outer element of a certificate.
    if (bytes.size() < 2 || quint8(bytes[0]) != 0x30)
        return 0;
    const quint8 first = quint8(bytes[1]);
    // Short form: the byte is the length itself, so 0x20 gives 2 + 32 = 34 bytes in total.
    if (first < 0x80)
        return 2 + first;
    const int count = first & 0x7F;
    // A count of 0 is the indefinite form, which DER does not allow. With at most four length
    // bytes, the value fits the 64-bit result easily.
    if (count == 0 || count > 4 || bytes.size() < 2 + count)
        return 0;
    qint64 length = 0;
    // The length bytes come highest first: 30 82 03 10 has two of them, giving 0x310 = 784, and
    // the result is 2 + 2 + 784 = 788.
    for (int i = 0; i < count; ++i)
        length = (length << 8) | quint8(bytes[2 + i]);
    return 2 + count + length;
}

// Reads the time stamp, the count and then the certificates, which follow one another without
// gaps. A certificate that cannot be read ends the chain with a warning, and those before it are
// kept.
void TReader::readCertificates()
{
    const TLegacyHeader &h = m_package.header;
    if (h.certificatesPointer == 0)
        return;
    // Six 16-bit values for the time and a 32-bit count make up the 16 bytes, after which the
    // first certificate starts.
    const QByteArray rBytes = at(h.certificatesPointer, 16, QStringLiteral("the certificate block"));
    ByteReader r(rBytes);
    TLegacyCertificates block;
    block.offset = h.certificatesPointer;
    block.year = r.read<qint16>();
    block.month = r.read<qint16>();
    block.day = r.read<qint16>();
    block.hour = r.read<qint16>();
    block.minute = r.read<qint16>();
    block.second = r.read<qint16>();
    block.count = r.read<qint32>();
    // The chain carries no length of its own: it ends with the signature, else the file.
    const qint64 end = h.signaturePointer > h.certificatesPointer
        ? std::min<qint64>(h.signaturePointer, m_package.size)
        : m_package.size;
    qint64 offset = qint64(h.certificatesPointer) + 16;
    if (block.count < 0 || block.count > kMaxCertificates)
        m_package.warnings
            << QStringLiteral("the certificate block claims %1 certificates; none is read").arg(block.count);
    // A negative count fails the first test at once, and one above the limit the second, so in
    // both cases the block is stored without certificates.
    for (qint32 i = 0; i < block.count && block.count <= kMaxCertificates; ++i) {
        // Six bytes hold the longest header derLength accepts: the tag, the length byte and four
        // length bytes. When nothing is left before the end, the length becomes 0, derLength
        // returns 0 and the chain stops.
        const QByteArray head
            = at(quint64(offset), quint64(std::min<qint64>(6, std::max<qint64>(0, end - offset))),
                QStringLiteral("certificate %1").arg(i + 1));
        const qint64 length = derLength(head);
        if (length == 0 || length > end - offset) {
            m_package.warnings
                << QStringLiteral("certificate %1 of the certificate block cannot be read").arg(i + 1);
            break;
        }
        block.certificates << at(
            quint64(offset), quint64(length), QStringLiteral("certificate %1").arg(i + 1));
        offset += length;
    }
    m_package.certificates = block;
}

// Reads the body of a file record, whose kind and storedIndex must be set already. After 24 fixed
// bytes come the stored lengths of all slots, then their pointers and, in release 6, their sizes,
// followed by the length and pointer of the MIME type. readRecord computes the size of the body
// from this same arrangement.
void TReader::readFile(TLegacyRecord &record, ByteReader &body)
{
    const bool r6 = m_package.layout == TLegacyLayout::R6;
    // A language file has one data slot per language of the package, any other file just one.
    const int slotCount = record.kind == LegacyRecordKind::LanguageFile ? int(m_package.languages.size()) : 1;
    const QString what = QStringLiteral("record %1").arg(record.storedIndex);
    record.fileType = body.read<quint32>();
    record.details = body.read<quint32>();
    const quint32 sourceLength = body.read<quint32>();
    const quint32 sourcePointer = body.read<quint32>();
    const quint32 destinationLength = body.read<quint32>();
    const quint32 destinationPointer = body.read<quint32>();
    record.source = string(sourceLength, sourcePointer, QStringLiteral("the source of %1").arg(what));
    record.destination
        = string(destinationLength, destinationPointer, QStringLiteral("the destination of %1").arg(what));
    record.data.resize(slotCount);
    for (TLegacyData &data : record.data)
        data.storedLength = body.read<quint32>();
    for (TLegacyData &data : record.data)
        data.pointer = body.read<quint32>();
    // Release 5 stores no separate size, so there the stored length serves as both.
    for (TLegacyData &data : record.data)
        data.size = r6 ? body.read<quint32>() : data.storedLength;
    if (r6) {
        const quint32 mimeLength = body.read<quint32>();
        const quint32 mimePointer = body.read<quint32>();
        record.mimeType
            = string(mimeLength, mimePointer, QStringLiteral("the MIME type of %1").arg(what), true);
    }
    // Compression is a property of the whole package, not of a single file, and exists only in
    // release 6.
    const bool compressed = r6 && !(m_package.header.options & LegacyOption::NoCompress);
    for (TLegacyData &data : record.data) {
        data.compressed = compressed;
        // Data outside the file is no error here, unlike in at(): the slot is marked as not
        // present, and Stub() reports it. The sum is made in 64 bits, because in 32 bits
        // 0xFFFFFFF0 + 0x20 would wrap to 0x10 and seem to lie inside.
        const bool inside = quint64(data.pointer) + data.storedLength <= quint64(m_package.size);
        // No stored bytes with a size of 0 is an empty file and counts as present; no stored bytes
        // with a larger size means that the content is missing.
        data.present = inside && (data.storedLength > 0 || data.size == 0);
    }
}

// The body is a count, one string table per option and the selection bits. The bits are fetched
// with the rest, so they must lie within the file, but they are not kept.
void TReader::readOptions(TLegacyRecord &record, quint64 offset)
{
    const quint32 count
        = ByteReader(at(offset, 4, QStringLiteral("the options of record %1").arg(record.storedIndex)))
              .read<quint32>();
    if (count > kMaxOptions)
        damaged(QStringLiteral("record %1 claims %2 options; at most %3 fit")
                    .arg(record.storedIndex)
                    .arg(count)
                    .arg(kMaxOptions));
    // The count has been limited by now, so the tables stay small: two options in three languages
    // take 8 * 3 * 2 = 48 bytes.
    const quint64 tables = 8 * quint64(m_package.languages.size()) * count;
    const QByteArray rBytes = at(offset + 4, tables + kOptionBitsSize,
        QStringLiteral("the options of record %1").arg(record.storedIndex));
    ByteReader r(rBytes);
    for (quint32 i = 0; i < count; ++i)
        record.options << stringTable(
            r, QStringLiteral("option %1 of record %2").arg(i + 1).arg(record.storedIndex));
}

// Returns the bytes the condition takes, its 4-byte size field included. That is known before the
// expression is parsed, so the records after an unreadable condition can still be found.
qint64 TReader::readCondition(TLegacyRecord &record, quint64 offset)
{
    const QString what = QStringLiteral("the condition of record %1").arg(record.storedIndex);
    const quint32 size = ByteReader(at(offset, 4, what)).read<quint32>();
    const QByteArray bytes = at(offset + 4, size, what);
    // Only the parsing is guarded. A size that runs past the end of the file throws above and ends
    // the reading, because the next record could not be located.
    try {
        qsizetype used = 0;
        // Strings inside the expression go through string(), so they get the package's encoding
        // and count against its budget.
        record.condition = ReadLegacyExpression(bytes, used, [&](quint32 length, quint32 pointer) {
            return string(length, pointer, QStringLiteral("a string of %1").arg(what));
        });
        if (used != bytes.size())
            m_package.warnings
                << QStringLiteral("%1 takes %2 of its %3 bytes").arg(what).arg(used).arg(bytes.size());
    } catch (const QuillboxError &error) {
        // The record is kept with an empty condition, so that the IF, ELSE and ENDIF records still
        // pair up.
        m_package.warnings << QStringLiteral("%1 cannot be read: %2").arg(what, error.message());
    }
    return 4 + qint64(size);
}

// Stores the record at the offset and returns where the next one starts, or -1 for an unknown
// kind. In that case nothing is stored, since without a known kind the record has no known length.
qint64 TReader::readRecord(qint64 offset, int index)
{
    TLegacyRecord record;
    record.storedIndex = index;
    record.offset = quint32(offset);
    record.kind = ByteReader(at(quint64(offset), 4, QStringLiteral("record %1").arg(index))).read<quint32>();
    const qint64 body = offset + 4;
    qint64 length = 0;
    switch (record.kind) {
    case LegacyRecordKind::SimpleFile:
    case LegacyRecordKind::LanguageFile: {
        const qint64 slotCount
            = record.kind == LegacyRecordKind::LanguageFile ? m_package.languages.size() : 1;
        // This has to match what readFile takes: with two slots it is 24 + 24 + 8 = 56 bytes in
        // release 6 and 24 + 16 = 40 in release 5.
        length = m_package.layout == TLegacyLayout::R6 ? 24 + 12 * slotCount + 8 : 24 + 8 * slotCount;
        const QByteArray rBytes = at(quint64(body), quint64(length), QStringLiteral("record %1").arg(index));
        ByteReader r(rBytes);
        readFile(record, r);
        break;
    }
    case LegacyRecordKind::Options:
        readOptions(record, quint64(body));
        // The length is rebuilt from the options just read: the count, 8 bytes per language and
        // option, and the selection bits.
        length = 4 + 8 * qint64(m_package.languages.size()) * record.options.size() + kOptionBitsSize;
        break;
    case LegacyRecordKind::If:
    case LegacyRecordKind::ElseIf:
        length = readCondition(record, quint64(body));
        break;
    case LegacyRecordKind::Else:
    case LegacyRecordKind::EndIf:
        // These records are just the 4-byte kind, so the length stays 0 and the next record
        // follows directly.
        break;
    default:
        return -1;
    }
    m_package.records.push_back(std::move(record));
    return body + length;
}

// Records differ in length and have no index, so each one is found only by reading the one before
// it.
void TReader::readRecords()
{
    const TLegacyHeader &h = m_package.header;
    if (h.recordCount > kMaxRecords)
        damaged(QStringLiteral("it claims %1 package lines; at most %2 are read")
                    .arg(h.recordCount)
                    .arg(kMaxRecords));
    qint64 offset = h.filesPointer;
    for (int i = 0; i < h.recordCount; ++i) {
        const qint64 next = readRecord(offset, i);
        // The records read so far are kept. With 10 records and an unknown one at index 3, the
        // warning counts 10 - 3 - 1 = 6 records after it.
        if (next < 0) {
            const quint32 kind = ByteReader(at(quint64(offset), 4, QString())).read<quint32>();
            m_package.warnings << QStringLiteral(
                "unknown record type %1 at offset %2; the %3 records after it are not read")
                                      .arg(kind)
                                      .arg(hex(quint64(offset)))
                                      .arg(h.recordCount - i - 1);
            return;
        }
        offset = next;
    }
}

// Compares both checksums with the values computed from the file. A mismatch is recorded and
// warned about but does not stop the reading.
void TReader::checkChecksums()
{
    TLegacyHeader &h = m_package.header;
    m_package.uidChecksumOk = UidChecksum(h.uid1, h.uid2, h.uid3) == h.uid4;
    if (!m_package.uidChecksumOk)
        m_package.warnings << QStringLiteral("the UID checksum is %1; the UIDs give %2")
                                  .arg(hex(h.uid4), hex(UidChecksum(h.uid1, h.uid2, h.uid3)));
    // The checksum covers the file but its own two bytes, up to the signature when there is one.
    const qint64 end = h.signaturePointer > 18 && h.signaturePointer <= m_package.size
        ? qint64(h.signaturePointer)
        : m_package.size;
    quint16 crc = 0;
    // The CRC takes bytes 0 to 15, skips the checksum field at 16 and 17, and goes on at 18.
    const QByteArray uids = at(0, 16, QStringLiteral("the header"));
    crc = Crc16(crc, uids.constData(), uids.size());
    if (!m_device.seek(18))
        throwError(kReadErrorMessage);
    // Reading in pieces keeps the memory use the same for large files; the CRC of one piece is the
    // start value of the next, which gives the same result as a single pass.
    char buffer[32 * 1024];
    for (qint64 left = end - 18; left > 0;) {
        const qint64 got = m_device.read(buffer, std::min<qint64>(left, sizeof(buffer)));
        if (got <= 0)
            throwError(kReadErrorMessage);
        crc = Crc16(crc, buffer, got);
        left -= got;
    }
    m_package.computedChecksum = crc;
    m_package.checksumOk = crc == h.checksum;
    if (!m_package.checksumOk)
        m_package.warnings << QStringLiteral("the file checksum is %1; the bytes give %2")
                                  .arg(QString::asprintf("0x%04X", h.checksum),
                                      QString::asprintf("0x%04X", crc));
}

// The layout is set first because readHeader and later steps depend on it, and the UID3 is checked
// before any pointer is followed. The languages come ahead of the requisites and records, whose
// sizes depend on their number.
void TReader::Read(TLegacyLayout layout)
{
    m_package.layout = layout;
    readHeader();
    if (m_package.header.uid3 != LegacyUid::Sis)
        throwError(QStringLiteral("Not a package of the older SIS format: its UID3 is %1")
                       .arg(hex(m_package.header.uid3)));
    checkChecksums();
    readLanguages();
    readRequisites();
    readCapabilities();
    readCertificates();
    readRecords();
    const quint32 signature = m_package.header.signaturePointer;
    if (signature != 0) {
        // A signature pointer beyond the end only gives a warning, and signatureOffset is left as
        // it was, so users of that field can take it to lie inside the file.
        if (signature >= m_package.size)
            m_package.warnings
                << QStringLiteral("the signature pointer %1 lies outside the file").arg(hex(signature));
        else
            m_package.signatureOffset = signature;
    }
}

// Opens the package in one data slot of a component record. It returns null when the data is
// missing, nested too deeply, too large or unreadable; apart from missing data, each case leaves a
// warning in the outer package, which stays usable.
std::unique_ptr<TLegacyPackage> TReader::readComponent(
    const TLegacyRecord &record, const TLegacyData &data, int slot)
{
    const QString what
        = QStringLiteral("the embedded package of record %1 (language %2)").arg(record.storedIndex).arg(slot);
    if (!data.present)
        return nullptr;
    if (m_depth + 1 >= kMaxPackageDepth) {
        m_package.warnings << QStringLiteral("%1 is nested too deeply to be opened").arg(what);
        return nullptr;
    }
    // The check uses the unpacked size named by the record and comes before the data is fetched,
    // so an oversized one is turned away without being inflated.
    if (qint64(data.size) > m_budget.embeddedLeft) {
        m_package.warnings
            << QStringLiteral("%1 is too large to be opened (%2 bytes)").arg(what).arg(data.size);
        return nullptr;
    }
    // Charged before the attempt and not given back if it fails, so a series of unreadable
    // components also uses up the budget.
    m_budget.embeddedLeft -= data.size;
    try {
        auto component = readPackage(LegacyDataBytes(m_package, data, what), m_budget, m_depth + 1);
        // For a component, the details field of its record holds the UID of the embedded package.
        // A difference is only reported.
        if (component->header.uid1 != record.details)
            m_package.warnings << QStringLiteral("%1 has the UID %2, its record names %3")
                                      .arg(what, hex(component->header.uid1), hex(record.details));
        return component;
    } catch (const QuillboxError &error) {
        m_package.warnings << QStringLiteral("%1 cannot be read: %2").arg(what, error.message());
        return nullptr;
    }
}

void TReader::ReadComponents()
{
    for (TLegacyRecord &record : m_package.records) {
        if (!record.IsFile() || record.fileType != LegacyFileType::Component)
            continue;
        // One entry is added per slot, null ones included, so that components[slot] belongs to
        // data[slot]; the structure view relies on this.
        for (int slot = 0; slot < record.data.size(); ++slot)
            record.components.push_back(readComponent(record, record.data[slot], slot));
    }
}

// Decides from raw bytes, before a header is parsed: the UID2 at offset 4 and the installer
// version at offset 32. The view must hold at least 8 bytes, which the IsLegacySis check in
// readPackage ensures.
TLegacyLayout headerLayout(QByteArrayView header)
{
    const quint32 uid2 = qFromLittleEndian<quint32>(header.data() + 4);
    const quint32 installer = header.size() >= 36 ? qFromLittleEndian<quint32>(header.data() + 32) : 0;
    return uid2 == LegacyUid::Release6 || installer >= kRelease6Installer ? TLegacyLayout::R6
                                                                          : TLegacyLayout::R5;
}

// The layout the header asks for, and the other one when its blocks suggest it: writers put the
// languages right after the header, so a language pointer of 68 means the short header.
QList<TLegacyLayout> layoutsToTry(QByteArrayView header)
{
    // Offset 48 is the language pointer, which both layouts have in the same place. A header too
    // short to contain it gives 0 and so leads to the layout asked for.
    const quint32 languages = header.size() >= 52 ? qFromLittleEndian<quint32>(header.data() + 48) : 0;
    const TLegacyLayout asked = headerLayout(header);
    if (asked == TLegacyLayout::R6 && languages == kRelease5HeaderSize)
        return { TLegacyLayout::R5, TLegacyLayout::R6 };
    // In both doubtful cases the short layout goes first, and release 6 is used only if that
    // attempt throws.
    if (asked == TLegacyLayout::R5 && languages >= kRelease6HeaderSize)
        return { TLegacyLayout::R5, TLegacyLayout::R6 };
    return { asked };
}

QString layoutName(TLegacyLayout layout)
{
    return layout == TLegacyLayout::R6 ? QStringLiteral("release 6") : QStringLiteral("release 5");
}

// Reads a package from the device with each candidate layout until one succeeds. bytes and owned
// are null when the caller keeps the device; otherwise the finished package takes them over.
std::unique_ptr<TLegacyPackage> readPackage(QIODevice &device, std::unique_ptr<QByteArray> bytes,
    std::unique_ptr<QIODevice> owned, TTreeBudget &budget, int depth)
{
    if (device.size() > kMaxPackageSize)
        damaged(QStringLiteral("it is larger than any of its format (%1 bytes)").arg(device.size()));
    if (!device.seek(0))
        throwError(kReadErrorMessage);
    // This may return fewer than 100 bytes for a small file, so the functions that look at it
    // check its size.
    const QByteArray head = device.read(kRelease6HeaderSize);
    if (!IsLegacySis(head))
        throwError(QStringLiteral("Not a package of the older SIS format"));
    const QList<TLegacyLayout> layouts = layoutsToTry(head);
    std::optional<QuillboxError> first;
    for (const TLegacyLayout layout : layouts) {
        // Each attempt gets a new package, so records and warnings of a failed one do not mix with
        // the next.
        auto package = std::make_unique<TLegacyPackage>();
        package->device = &device;
        try {
            TReader reader(*package, budget, depth);
            reader.Read(layout);
            reader.ReadComponents();
        } catch (const QuillboxError &error) {
            // The error of the first layout is the one reported if both fail.
            if (!first)
                first = error;
            continue;
        }
        if (layout != headerLayout(head))
            package->warnings.prepend(
                QStringLiteral("read with the %1 layout, although its header asks for the other one")
                    .arg(layoutName(layout)));
        package->ownedBytes = std::move(bytes);
        package->ownedDevice = std::move(owned);
        return package;
    }
    // The list of layouts has at least one entry and each failed attempt gets here with first set,
    // so it holds an error at this point.
    throw *first;
}

std::unique_ptr<TLegacyPackage> readPackage(const QByteArray &bytes, TTreeBudget &budget, int depth)
{
    // The buffer refers to the byte array by address, so the array is put on the heap, where it
    // stays in place while its pointer is moved into the package.
    auto owned = std::make_unique<QByteArray>(bytes);
    auto buffer = std::make_unique<QBuffer>(owned.get());
    buffer->open(QIODevice::ReadOnly);
    // The reference is taken before the call, since the order of arguments is not fixed and the
    // buffer pointer may already have been moved from when it is needed.
    QIODevice &device = *buffer;
    return readPackage(device, std::move(owned), std::move(buffer), budget, depth);
}

} // namespace

// The UID3 occupies bytes 8 to 11, so fewer than 12 bytes cannot be recognised and give false.
bool IsLegacySis(QByteArrayView firstBytes)
{
    return firstBytes.size() >= 12 && qFromLittleEndian<quint32>(firstBytes.data() + 8) == LegacyUid::Sis;
}

// The package keeps a pointer to the device without owning it, so the device has to outlive the
// package if its data is to be read later.
std::unique_ptr<TLegacyPackage> TLegacyPackage::Read(QIODevice &device)
{
    TTreeBudget budget;
    return readPackage(device, nullptr, nullptr, budget, 0);
}

std::unique_ptr<TLegacyPackage> TLegacyPackage::ReadBytes(const QByteArray &bytes)
{
    TTreeBudget budget;
    return readPackage(bytes, budget, 0);
}

// The order of preferred decides, not that of the package: with the languages 1 and 3 and the
// preference 5, 3 the result is names[1]. If none matches, it is the first name, or an empty
// string when there are no names.
QString TLegacyPackage::Name(const QList<quint16> &preferred) const
{
    for (const quint16 language : preferred) {
        const qsizetype at = languages.indexOf(language);
        if (at >= 0 && at < names.size())
            return names[at];
    }
    return names.value(0);
}

// True as soon as one slot of one file record has no data in the file. Records of the Null type
// are passed over, and embedded packages are not looked into.
bool TLegacyPackage::Stub() const
{
    for (const TLegacyRecord &record : records) {
        if (!record.IsFile() || record.fileType == LegacyFileType::Null)
            continue;
        for (const TLegacyData &data : record.data)
            if (!data.present)
                return true;
    }
    return false;
}

// Lists a package ahead of its components and goes depth first in record order, leaving out those
// that could not be opened. The pointers belong to top and are valid only as long as it lives.
QList<const TLegacyPackage *> LegacyComponents(const TLegacyPackage &top)
{
    QList<const TLegacyPackage *> all { &top };
    for (const TLegacyRecord &record : top.records)
        for (const auto &component : record.components)
            if (component)
                all << LegacyComponents(*component);
    return all;
}
