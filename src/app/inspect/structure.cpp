// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/inspect/structure.h"

#include "app/cli/packagefiles.h"
#include "base/checksum.h"
#include "base/terminaltext.h"
#include "base/uidtext.h"
#include "sis/controller.h"
#include "sis/sisfile.h"

namespace {

QString uidText(quint32 uid)
{
    return UidText(uid) + QStringLiteral(" (%1)").arg(qint32(uid));
}

void fieldLines(TStructureNode &node, quint32 type, quint64 totalSize, quint64 contentLength)
{
    node.add(QStringLiteral("Field type: %1").arg(type));
    node.add(QStringLiteral("Size/Length: %1/%2").arg(totalSize).arg(contentLength));
}

void fieldLines(TStructureNode &node, const TSISField &field)
{
    fieldLines(node, field.Type(), field.TotalSize(), field.WrittenLength());
}

void elementLines(
    TStructureNode &node, quint32 type, bool writeType, quint64 totalSize, quint64 contentLength)
{
    node.add(QStringLiteral("Field type: %1 (writable: %2)").arg(type).arg(writeType ? "yes" : "no"));
    node.add(QStringLiteral("Size/Length: %1/%2").arg(totalSize).arg(contentLength));
}

void arrayLines(TStructureNode &node, quint32 elementType, quint64 contentLength)
{
    node.add(QStringLiteral("Type of SIS fields: %1").arg(elementType));
    node.add(QStringLiteral("Size/Length: %1/%2").arg(TotalSize(contentLength, true)).arg(contentLength));
}

QString stringText(const QString &text)
{
    return QStringLiteral("%1 (%2/%3)").arg(text).arg(StringFieldSize(text, false)).arg(text.size() * 2);
}

void stringArray(TStructureNode &parent, const QString &title, const TSISStringArray &strings)
{
    TStructureNode &node = parent.add(title);
    arrayLines(node, FieldType::String, strings.ContentLength());
    for (int i = 0; i < strings.Count(); ++i)
        node.add(QStringLiteral("%1. %2").arg(i + 1).arg(stringText(strings.Strings(i))));
}

QString algorithmText(quint32 algorithm)
{
    if (algorithm == 1)
        return QStringLiteral("Deflate");
    if (algorithm == 0)
        return QStringLiteral("None");
    return QStringLiteral("Unknown (%1)").arg(algorithm);
}

TStructureNode &compressedNode(TStructureNode &parent, quint64 length, quint32 algorithm, quint64 size)
{
    TStructureNode &node = parent.add(QStringLiteral("SISCompressed"));
    node.add(QStringLiteral("Length: %1").arg(length));
    node.add(QStringLiteral("Compression algorithm: %1").arg(algorithmText(algorithm)));
    node.add(QStringLiteral("Uncompressed data size: %1 bytes").arg(size));
    return node;
}

void controllerNode(TStructureNode &parent, TSISController &c)
{
    TStructureNode &node = parent.add(QStringLiteral("%1 (%2)").arg(c.PackageName(), UidText(c.Info.UID())));
    elementLines(node, c.Type(), c.WriteType(), c.TotalSize(), c.WrittenLength());
    node.add(QStringLiteral("Data Index - Length: %1, Value: %2").arg(c.DataIndexLength).arg(c.DataIndex));
    node.add(QStringLiteral("Absolute Index - %1").arg(c.AbsoluteDataIndex()));
    TStructureNode &info = node.add(QStringLiteral("Controller Info"));
    fieldLines(info, c.Info);
    stringArray(info, QStringLiteral("Package names"), c.Info.Names);
    stringArray(info, QStringLiteral("Vendor names"), c.Info.VendorNames);
    info.add(QStringLiteral("Vendor name: ") + stringText(c.Info.VendorUniqueName.Text));
    fieldLines(node.add(QStringLiteral("Supported languages")), c.SupportedLanguages);
    fieldLines(node.add(QStringLiteral("Supported options")), c.SupportedOptions);
    fieldLines(node.add(QStringLiteral("Prerequisites")), c.Prerequisites);
    fieldLines(node.add(QStringLiteral("Properties")), c.Properties);
}

void dataNode(TStructureNode &parent, const TSISData &data)
{
    TStructureNode &node = parent.add(QStringLiteral("SISData"));
    fieldLines(node, FieldType::Data, data.TotalSize(), data.ContentLength());
    for (int u = 0; u < data.UnitCount(); ++u) {
        const TSISDataUnit &unit = data.Unit(u);
        TStructureNode &unitNode = node.add(QStringLiteral("Data unit %1").arg(u));
        elementLines(unitNode, FieldType::DataUnit, false, unit.ItemSize(), unit.ContentLength());
        TStructureNode &files = unitNode.add(QStringLiteral("File data array"));
        arrayLines(files, FieldType::FileData, unit.ArrayContentLength());
        for (int f = 0; f < unit.Count(); ++f) {
            const TSISFileData &file = unit.FileData(f);
            TStructureNode &fileNode = files.add(QStringLiteral("File data %1").arg(f));
            elementLines(fileNode, FieldType::FileData, false, file.ItemSize(), file.ContentLength());
            compressedNode(fileNode, file.Length(), file.Algorithm(), file.UncompressedSize());
        }
    }
}

void checksumLine(TStructureNode &node, const QString &title, const TChecksumField &checksum)
{
    node.add(QStringLiteral("%1 - Length: %2, Value: %3")
                 .arg(title)
                 .arg(checksum.present ? checksum.length : 0)
                 .arg(checksum.present ? checksum.value : 0));
}

QList<TStructureNode> packageRoots(TSISFile &package)
{
    QList<TStructureNode> roots;
    TStructureNode header { QStringLiteral("Header"), {} };
    header.add(QStringLiteral("UID1 - ") + uidText(package.UID1()));
    header.add(QStringLiteral("UID2 - ") + uidText(package.UID2()));
    header.add(QStringLiteral("UID3 - ") + uidText(package.UID3()));
    const bool correct = UidChecksum(package.UID1(), package.UID2(), package.UID3()) == package.UIDChecksum();
    header.add(QStringLiteral("UID Checksum - ") + uidText(package.UIDChecksum())
        + (correct ? QStringLiteral(" - Correct") : QStringLiteral(" - Incorrect")));
    roots.append(header);

    TSISPackageContents &contents = package.Contents();
    TStructureNode node { QStringLiteral("Contents"), {} };
    fieldLines(node, contents);
    checksumLine(node, QStringLiteral("Controller checksum"), contents.ControllerChecksum);
    checksumLine(node, QStringLiteral("Data checksum"), contents.DataChecksum);
    const TControllerCompression &compression = contents.ControllerCompression;
    TStructureNode &compressed
        = compressedNode(node, compression.length, compression.algorithm, compression.uncompressedSize);
    controllerNode(compressed, contents.Controller());
    dataNode(compressed, contents.Data());
    roots.append(node);
    return roots;
}

} // namespace

QList<TStructureNode> PackageStructure(TSISFile &file)
{
    const QList<TSISFile *> packages = FilePackages(file);
    if (packages.size() == 1)
        return packageRoots(file);
    // An N-Gage file: the meta-data package, then the game package, each with its own tree.
    QList<TStructureNode> roots;
    for (qsizetype p = 0; p < packages.size(); ++p)
        roots.append(
            TStructureNode { QStringLiteral("Package %1: %2").arg(p + 1).arg(NGagePackageRole(int(p))),
                packageRoots(*packages[p]) });
    return roots;
}

QString StructureText(const QList<TStructureNode> &nodes)
{
    QString text;
    std::function<void(const TStructureNode &, int)> write = [&](const TStructureNode &node, int depth) {
        text += QString(depth * 2, QLatin1Char(' ')) + TerminalText(node.text) + QLatin1Char('\n');
        for (const TStructureNode &child : node.children)
            write(child, depth + 1);
    };
    for (const TStructureNode &node : nodes)
        write(node, 0);
    return text;
}
