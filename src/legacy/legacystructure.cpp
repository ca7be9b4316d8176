// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacystructure.h"

#include "base/uidtext.h"
#include "legacy/legacyexpression.h"
#include "legacy/legacypackage.h"
#include "legacy/legacysummary.h"
#include "legacy/legacytables.h"

namespace {

QString hex(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

// The node covers the whole header, so its size has to agree with the header size the reader uses
// for the layout. The lines below it carry no offsets of their own.
void headerNode(TLegacyField &parent, const TLegacyPackage &package)
{
    const TLegacyHeader &h = package.header;
    TLegacyField &node
        = parent.Add(QStringLiteral("Header"), 0, package.layout == TLegacyLayout::R6 ? 100 : 68);
    node.Add(QStringLiteral("UIDs: %1 %2 %3, checksum %4 (%5)")
                 .arg(UidText(h.uid1), UidText(h.uid2), UidText(h.uid3), UidText(h.uid4),
                     package.uidChecksumOk ? QStringLiteral("valid") : QStringLiteral("wrong")));
    node.Add(QStringLiteral("File checksum: %1 (%2)")
                 .arg(QString::asprintf("0x%04X", h.checksum),
                     package.checksumOk ? QStringLiteral("valid") : QStringLiteral("wrong")));
    node.Add(QStringLiteral("Languages: %1, package lines: %2, requisites: %3, capabilities: %4")
                 .arg(h.languageCount)
                 .arg(h.recordCount)
                 .arg(h.requisiteCount)
                 .arg(h.capabilityCount));
    node.Add(QStringLiteral("Installation language: %1, files: %2, drive: %3")
                 .arg(h.installLanguage)
                 .arg(h.installFiles)
                 .arg(QString::asprintf("0x%04X", h.installDrive)));
    node.Add(QStringLiteral("Installer version: %1, options: %2, type: %3")
                 .arg(h.installerVersion)
                 .arg(hex(h.options))
                 .arg(h.type));
    node.Add(QStringLiteral("Version: %1").arg(LegacyVersionText(package)));
    node.Add(QStringLiteral("Pointers: languages %1, files %2, requisites %3, certificates %4, names %5")
                 .arg(hex(h.languagesPointer), hex(h.filesPointer), hex(h.requisitesPointer),
                     hex(h.certificatesPointer), hex(h.namesPointer)));
    // These four values are read only for release 6, so they are not shown for the shorter header.
    if (package.layout == TLegacyLayout::R6)
        node.Add(QStringLiteral("Signature %1, capabilities %2, space used %3, maximum space %4")
                     .arg(hex(h.signaturePointer), hex(h.capabilitiesPointer))
                     .arg(h.spaceUsed)
                     .arg(h.maximumSpace));
}

// Adds one record with the details that fit its kind. Options and conditions are handled first;
// what follows the IsFile test applies to file records alone.
void recordNode(TLegacyField &parent, const TLegacyPackage &package, const TLegacyRecord &record)
{
    // The table is indexed with the record's kind, so its order has to follow the kind numbers.
    // readRecord stores no record of an unknown kind, which keeps the index in range.
    static const char *const kinds[]
        = { "File", "Language file", "Options", "IF", "ELSEIF", "ELSE", "ENDIF" };
    TLegacyField &node = parent.Add(
        QStringLiteral("Record %1: %2").arg(record.storedIndex).arg(QString::fromLatin1(kinds[record.kind])),
        record.offset);
    if (record.kind == LegacyRecordKind::Options) {
        for (int i = 0; i < record.options.size(); ++i)
            node.Add(
                QStringLiteral("Option %1: %2").arg(i).arg(record.options[i].join(QStringLiteral(" | "))));
    } else if (record.kind == LegacyRecordKind::If || record.kind == LegacyRecordKind::ElseIf) {
        // The condition is empty when readCondition could not parse it; the record itself is still
        // listed.
        node.Add(QStringLiteral("Condition: %1")
                     .arg(record.condition ? LegacyConditionText(*record.condition)
                                           : QStringLiteral("(unreadable)")));
    }
    if (!record.IsFile())
        return;
    node.Add(QStringLiteral("File type: %1 (%2), details %3")
                 .arg(record.fileType)
                 .arg(LegacyFileTypeName(record.fileType))
                 .arg(hex(record.details)));
    node.Add(QStringLiteral("Source: %1").arg(record.source));
    node.Add(QStringLiteral("Destination: %1").arg(record.destination));
    if (!record.mimeType.isEmpty())
        node.Add(QStringLiteral("MIME type: %1").arg(record.mimeType));
    for (int slot = 0; slot < record.data.size(); ++slot) {
        const TLegacyData &data = record.data[slot];
        // The pointer and stored length are passed on as the position even for data marked as not
        // in the file, so the line shows where the record claims it to be.
        node.Add(QStringLiteral("Data, language %1: %2 bytes stored%3, %4 bytes%5")
                     .arg(package.languages.value(slot))
                     .arg(data.storedLength)
                     .arg(data.compressed ? QStringLiteral(" (deflated)") : QString())
                     .arg(data.size)
                     .arg(data.present ? QString() : QStringLiteral(", not in the file")),
            data.pointer, data.storedLength);
        // Only component records have entries here, so for other files the list is shorter than
        // the data and the index must be tested first. An entry can also be null when the embedded
        // package was not opened.
        const TLegacyPackage *component
            = size_t(slot) < record.components.size() ? record.components[size_t(slot)].get() : nullptr;
        // The whole tree of the embedded package is hung in here. Its offsets count from the start
        // of that package's own unpacked bytes, not from the start of the outer file.
        if (component)
            node.children.append(LegacyStructure(*component));
    }
}

} // namespace

// A negative offset means that the node has no position, and a negative size that only its start
// is known. The release 5 header, with offset 0 and size 68, ends in "[offset 0x0, 68 bytes]".
QString TLegacyField::Line() const
{
    if (offset < 0)
        return text;
    if (size < 0)
        return QStringLiteral("%1 [offset %2]").arg(text, hex(quint64(offset)));
    return QStringLiteral("%1 [offset %2, %3 bytes]").arg(text, hex(quint64(offset))).arg(size);
}

// Builds the tree from the values already parsed, without reading the device. Each branch is
// completed before the next one is added to root, because the reference Add returns points into
// root's list, and a later addition can move its elements.
TLegacyField LegacyStructure(const TLegacyPackage &package)
{
    const TLegacyHeader &h = package.header;
    // The root stands for the whole package, so it gets -1 for offset and size and shows its size
    // in the text instead.
    TLegacyField root {
        QStringLiteral("%1 (%2), %3 bytes").arg(package.Name(), UidText(h.uid1)).arg(package.size), -1, -1, {}
    };
    headerNode(root, package);
    TLegacyField &languages
        = root.Add(QStringLiteral("Languages"), h.languagesPointer, 2 * qint64(package.languages.size()));
    for (int i = 0; i < package.languages.size(); ++i)
        languages.Add(QStringLiteral("%1. %2 (%3)")
                          .arg(i)
                          .arg(package.languages[i])
                          .arg(LegacyLanguageName(package.languages[i])));
    // The size is that of the table of lengths and pointers; the name texts lie elsewhere in the
    // file and are not included.
    TLegacyField &names
        = root.Add(QStringLiteral("Package names"), h.namesPointer, 8 * qint64(package.languages.size()));
    for (int i = 0; i < package.names.size(); ++i)
        names.Add(QStringLiteral("%1. %2").arg(i).arg(package.names[i]));
    // The same sum as in readRequisites: with three languages a requisite takes 36 bytes, so two
    // of them give a block of 72. If the stored form is changed there, it must be changed here as
    // well.
    const qint64 requisiteSize = 12 + 8 * qint64(package.languages.size());
    TLegacyField &requisites = root.Add(
        QStringLiteral("Requisites"), h.requisitesPointer, requisiteSize * package.requisites.size());
    for (const TLegacyRequisite &requisite : package.requisites)
        requisites.Add(QStringLiteral("%1 %2.%3 (variant %4): %5")
                           .arg(UidText(requisite.uid))
                           .arg(requisite.major)
                           .arg(requisite.minor)
                           .arg(requisite.variant)
                           .arg(requisite.names.join(QStringLiteral(" | "))));
    if (package.layout == TLegacyLayout::R6) {
        TLegacyField &capabilities = root.Add(
            QStringLiteral("Capabilities"), h.capabilitiesPointer, 8 * qint64(package.capabilities.size()));
        for (const TLegacyCapability &capability : package.capabilities)
            capabilities.Add(QStringLiteral("%1=%2").arg(capability.key).arg(capability.value));
    }
    // Present only if the header points to a certificate block. The node gets an offset but no
    // size, as the block states none.
    if (package.certificates) {
        const TLegacyCertificates &c = *package.certificates;
        TLegacyField &block = root.Add(QStringLiteral("Certificates"), c.offset);
        // The six numbers are printed as they were read, without padding or a check that they form
        // a date.
        block.Add(QStringLiteral("Time stamp (as stored): %1-%2-%3 %4:%5:%6")
                      .arg(c.year)
                      .arg(c.month)
                      .arg(c.day)
                      .arg(c.hour)
                      .arg(c.minute)
                      .arg(c.second));
        // This is the number the block claims. Fewer certificates may follow below, since reading
        // stops at the first one that cannot be read.
        block.Add(QStringLiteral("Number of certificates: %1").arg(c.count));
        for (int i = 0; i < c.certificates.size(); ++i)
            block.Add(
                QStringLiteral("Certificate %1: %2 bytes of DER").arg(i + 1).arg(c.certificates[i].size()));
    }
    // Records vary in length, so only the start of the list is given; each record below shows its
    // own offset.
    TLegacyField &records
        = root.Add(QStringLiteral("Package lines (stored order, the reverse of the PKG's)"), h.filesPointer);
    for (const TLegacyRecord &record : package.records)
        recordNode(records, package, record);
    // The reader sets this offset only when it lies inside the file, so the size, counted up to
    // the end of the file, is at least 1.
    if (package.signatureOffset > 0)
        root.Add(
            QStringLiteral("Signature"), package.signatureOffset, package.size - package.signatureOffset);
    return root;
}

namespace {

// Writes a node ahead of its children, which go two spaces further in per level: a node at depth 2
// starts after four spaces. The recursion is as deep as the tree, embedded packages included.
void appendText(QString &out, const TLegacyField &node, int depth)
{
    out += QString(depth * 2, u' ') + node.Line() + u'\n';
    for (const TLegacyField &child : node.children)
        appendText(out, child, depth + 1);
}

} // namespace

// The root starts at the left margin, and each line, the last one included, ends with a line feed.
QString LegacyStructureText(const TLegacyField &root)
{
    QString out;
    appendText(out, root, 0);
    return out;
}
