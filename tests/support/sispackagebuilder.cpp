// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "support/sispackagebuilder.h"

#include "base/checksum.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <zlib.h>

namespace sisbuild {

namespace {

// Turns a tree of Controller, Block and File descriptions into the bytes of a SIS package or stub.
// The functions named with Content return bare content, and Field, Item and Array put the type
// words, lengths and padding around it. Package walks the tree twice: controllerContent writes the
// metadata, then collectUnits gathers the file data into a flat list of units. Both walks must
// meet the embedded controllers in the same order, because the DataIndex written in the first is a
// position in the list made by the second.
template <typename T> QByteArray le(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}

// The outer remainder keeps aligned content as it is: 5 bytes get 3 zeros, 8 bytes get none.
QByteArray padded(const QByteArray &content)
{
    return content + QByteArray((4 - content.size() % 4) % 4, '\0');
}

QByteArray stringArray(const QStringList &texts)
{
    QList<QByteArray> items;
    for (const QString &text : texts)
        items << QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return Array(1, items);
}

// The two operands are written recursively, each as a field of its own, left before right. An
// empty text or a missing operand leaves no trace, so a leaf is just 8 bytes: op and value.
QByteArray expressionContent(const Expression &e)
{
    QByteArray content = le<quint32>(e.op) + le<qint32>(e.value);
    if (!e.text.isEmpty())
        content += String(e.text);
    if (e.left)
        content += Field(29, expressionContent(*e.left));
    if (e.right)
        content += Field(29, expressionContent(*e.right));
    return content;
}

QByteArray fileContent(const File &file, const Controller &owner)
{
    QByteArray digest;
    quint64 length = 0;
    quint64 uncompressed = 0;
    // Operation 8 entries keep an empty digest and zero lengths. For the rest, an index past the
    // controller's data takes the digest and lengths from the entry itself, so a large package can
    // be described without holding its bytes.
    if (file.operation != 8 && file.fileIndex < owner.data.size()) {
        const FileData &data = owner.data[file.fileIndex];
        digest = QCryptographicHash::hash(data.bytes, QCryptographicHash::Sha1);
        // A declared length covers the whole content of the Compressed field, which starts with a
        // 4-byte algorithm and an 8-byte size, so a declared 112 becomes 100 here. The digest
        // above is taken over the uncompressed bytes in each case.
        length = data.declaredLength ? *data.declaredLength - 12
            : data.compressed        ? Zlib(data.bytes).size()
                                     : data.bytes.size();
        uncompressed = data.bytes.size();
    } else if (file.operation != 8) {
        digest = file.digest;
        length = file.length;
        uncompressed = file.uncompressedLength;
    }
    QByteArray content = String(file.target) + String(file.mime);
    if (file.capabilities)
        content += Field(41, le<quint32>(file.capabilities));
    content += Field(25, le<quint32>(1) + Field(37, digest));
    content += le<quint32>(file.operation) + le<quint32>(file.options) + le<quint64>(length)
        + le<quint64>(uncompressed) + le<quint32>(file.fileIndex);
    return content;
}

QByteArray controllerContent(const Controller &c, quint32 dataIndex);

// Data indexes of a controller's embedded packages count the controllers met before them in a
// depth-first walk of the embedding controller's tree.
quint32 countControllers(const Block &block)
{
    quint32 n = 0;
    for (const Controller &e : block.embedded)
        n += 1 + countControllers(e.block);
    for (const If &i : block.ifs) {
        n += countControllers(i.block);
        for (const ElseIf &e : i.elseIfs)
            n += countControllers(e.block);
    }
    return n;
}

QByteArray blockContent(const Block &block, const Controller &owner, quint32 &walked)
{
    QList<QByteArray> files;
    for (const File &file : block.files)
        files << fileContent(file, owner);
    QList<QByteArray> controllers;
    for (const Controller &e : block.embedded) {
        // Numbers are relative to the controller being written. If the first embedded controller
        // holds two more, it gets 1, the count below moves the counter to 3, and its next sibling
        // gets 4. The two inside get 1 and 2, since their own controller starts a new counter.
        const quint32 index = ++walked;
        controllers << controllerContent(e, index);
        walked += countControllers(e.block);
    }
    QList<QByteArray> ifs;
    // The counter runs on through the If and ElseIf blocks, after the controllers embedded
    // directly in the block. collectBlockUnits follows the same order; change one only together
    // with the other.
    for (const If &i : block.ifs) {
        QByteArray ifContent = Field(29, expressionContent(i.expression));
        ifContent += Field(28, blockContent(i.block, owner, walked));
        QList<QByteArray> elseIfs;
        for (const ElseIf &e : i.elseIfs)
            elseIfs << Field(29, expressionContent(e.expression))
                    + Field(28, blockContent(e.block, owner, walked));
        ifContent += Array(27, elseIfs);
        ifs << ifContent;
    }
    return Array(24, files) + Array(13, controllers) + Array(26, ifs);
}

QByteArray infoContent(const Controller &c)
{
    QByteArray content = Field(9, le<quint32>(c.uid)) + String(c.vendor);
    QStringList vendors = c.vendorNames;
    for (int i = 0; vendors.isEmpty() && i < c.names.size(); ++i)
        vendors << c.vendor;
    content += stringArray(c.names) + stringArray(vendors);
    content += Field(4, le<qint32>(1) + le<qint32>(0) + le<qint32>(0));
    content += Field(8,
        Field(6, le<quint16>(2009) + le<quint8>(5) + le<quint8>(17))
            + Field(7, QByteArray("\x0c\x22\x38", 3)));
    // These two bytes leave the content unaligned. The enclosing field pads after them, and its
    // length does not count the padding.
    content += QByteArray(1, char(c.installType)) + QByteArray(1, '\0');
    return content;
}

QByteArray dependencyArray(const std::vector<Dependency> &list)
{
    QList<QByteArray> items;
    for (const Dependency &d : list)
        items << Field(9, le<quint32>(d.uid))
                + Field(5, Field(4, le<qint32>(1) + le<qint32>(0) + le<qint32>(0))) + stringArray(d.names);
    return Array(18, items);
}

QByteArray controllerContent(const Controller &c, quint32 dataIndex)
{
    QByteArray content = Field(14, infoContent(c));
    QList<QByteArray> options;
    for (const QStringList &captions : c.options)
        options << stringArray(captions);
    content += Field(16, Array(33, options));
    QList<QByteArray> languages;
    for (quint32 language : c.languages)
        languages << le<quint32>(language);
    content += Field(15, Array(11, languages));
    // Two arrays share one field, with nothing but their order to tell devices from dependencies.
    content += Field(17, dependencyArray(c.devices) + dependencyArray(c.dependencies));
    content += Field(19, Array(20, {}));
    if (c.logo)
        content += Field(23, Field(24, fileContent(*c.logo, c)));
    quint32 walked = 0;
    content += Field(28, blockContent(c.block, c, walked));
    // Signature and certificate are filler of fixed size, not computed from the controller, so the
    // chain is good for structure only.
    if (c.signedChain) {
        const QByteArray signature
            = Field(38, String(QStringLiteral("1.2.840.113549.1.1.5"))) + Field(37, QByteArray(128, '\x5a'));
        content += Field(39, Array(36, { signature }) + Field(22, Field(37, QByteArray(40, '\x30'))));
    }
    content += Field(40, le<quint32>(dataIndex));
    return content;
}

void collectUnits(const Controller &c, QList<QByteArray> &units);

void collectBlockUnits(const Block &block, QList<QByteArray> &units)
{
    for (const Controller &e : block.embedded)
        collectUnits(e, units);
    for (const If &i : block.ifs) {
        collectBlockUnits(i.block, units);
        for (const ElseIf &e : i.elseIfs)
            collectBlockUnits(e.block, units);
    }
}

void collectUnits(const Controller &c, QList<QByteArray> &units)
{
    QList<QByteArray> fileData;
    for (const FileData &data : c.data) {
        // Bytes given in `stored` win over both normal forms. The length in the file entry does
        // not follow them.
        const QByteArray stored = data.stored ? *data.stored
            : data.compressed                 ? Zlib(data.bytes)
                                              : data.bytes;
        const quint64 size = data.declaredSize ? *data.declaredSize : quint64(data.bytes.size());
        const QByteArray content = le<quint32>(data.compressed ? 1 : 0) + le<quint64>(size) + stored;
        // A declared length of 0x80000005 is written as 0x80000005 (low bits 5 plus the marker)
        // and then 1. The lengths of the enclosing item and array still come from the bytes really
        // present.
        if (data.declaredLength) // the 63-bit form: low 31 bits with the marker, then the rest
            fileData << le<quint32>(3) + le<quint32>(quint32(*data.declaredLength & 0x7FFFFFFF) | 0x80000000u)
                    + le<quint32>(quint32(*data.declaredLength >> 31)) + padded(content);
        else
            fileData << Field(3, content);
    }
    // The controller's own unit goes in before those of its embedded controllers, which puts the
    // top one at 0. It is added even when there is no file data, or the units after it would no
    // longer match their DataIndex.
    units << Array(32, fileData);
    collectBlockUnits(c.block, units);
}

} // namespace

QByteArray Field(quint32 type, const QByteArray &content)
{
    return le<quint32>(type) + Item(content);
}

QByteArray Item(const QByteArray &content)
{
    // The length is that of the content without padding, so a reader has to round it up to reach
    // the next field.
    return le<quint32>(quint32(content.size())) + padded(content);
}

QByteArray String(const QString &text, bool withType)
{
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return withType ? Field(1, utf16) : le<quint32>(1) + Item(utf16);
}

QByteArray Array(quint32 elementType, const QList<QByteArray> &itemContents)
{
    QByteArray content = le<quint32>(elementType);
    for (const QByteArray &item : itemContents)
        content += Item(item);
    return Field(2, content);
}

QByteArray Zlib(const QByteArray &bytes)
{
    // The buffer starts at zlib's worst-case size; compress then sets the size really used, and
    // the resize cuts the rest off.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
        uLong(bytes.size()));
    out.resize(qsizetype(size));
    return out;
}

Expression LanguageIs(quint32 language)
{
    Expression e;
    e.op = 1;
    // Both operands are leaves. Each takes 16 bytes as a field, so the whole expression comes to 8
    // + 32 = 40 bytes.
    e.left = std::make_shared<Expression>(Expression { 15, 0x1000, {}, nullptr, nullptr });
    e.right = std::make_shared<Expression>(Expression { 16, qint32(language), {}, nullptr, nullptr });
    return e;
}

Expression OptionSelected(int option)
{
    return Expression { 14, option, {}, nullptr, nullptr };
}

Expression Else()
{
    Expression e;
    e.op = 9;
    e.left = std::make_shared<Expression>(Expression { 16, 0, {}, nullptr, nullptr });
    return e;
}

// Written by hand because the logo is a unique_ptr and needs a File of its own in the copy. A
// member added to Controller must be added here too, or copies silently lose it. Operands of
// expressions are shared between copies, not cloned.
Controller::Controller(const Controller &other)
    : uid(other.uid)
    , vendor(other.vendor)
    , names(other.names)
    , vendorNames(other.vendorNames)
    , devices(other.devices)
    , dependencies(other.dependencies)
    , options(other.options)
    , languages(other.languages)
    , installType(other.installType)
    , block(other.block)
    , logo(other.logo ? std::make_unique<File>(*other.logo) : nullptr)
    , data(other.data)
    , signedChain(other.signedChain)
{
}

Controller &Controller::operator=(const Controller &other)
{
    // The temporary is complete before this object changes, and is then moved in. Without the move
    // assignment this line would call itself without end.
    if (this != &other)
        *this = Controller(other);
    return *this;
}

QByteArray ControllerField(const Controller &top)
{
    return Field(13, controllerContent(top, 0));
}

QByteArray Package(const Controller &top, const Options &options)
{
    const QByteArray controller = ControllerField(top);
    QList<QByteArray> units;
    if (options.dataUnits)
        collectUnits(top, units);
    const QByteArray stored = options.compressController ? Zlib(controller) : controller;
    // A stored controller gets the same wrapper, with algorithm 0; the size is that of the
    // uncompressed controller either way.
    const QByteArray compressed
        = Field(3, le<quint32>(options.compressController ? 1 : 0) + le<quint64>(controller.size()) + stored);
    const QByteArray data = Field(30, Array(31, units));
    QByteArray contents;
    // Computed checksums take precedence when both options are set. Each covers a complete field,
    // type word, length and padding included, so both fields must be finished first.
    if (options.computedChecksums)
        contents += Field(34, le<quint16>(Crc16(0, compressed.constData(), compressed.size())))
            + Field(35, le<quint16>(Crc16(0, data.constData(), data.size())));
    else if (options.checksumFields)
        contents += Field(34, le<quint16>(0x1234)) + Field(35, le<quint16>(0x5678));
    contents += compressed + data;
    quint32 checksum = UidChecksum(0x10201A7A, options.uid2, top.uid);
    // Flipping the low 16 bits always gives a value different from the right one.
    if (options.wrongUidChecksum)
        checksum ^= 0xFFFF;
    return le<quint32>(0x10201A7A) + le<quint32>(options.uid2) + le<quint32>(top.uid) + le<quint32>(checksum)
        + Field(12, contents);
}

QByteArray Stub(const Controller &top)
{
    return ControllerField(top);
}

} // namespace sisbuild
