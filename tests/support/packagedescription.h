// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Readable descriptions of a package model for comparing two packages: each controller with its
// identity, names, languages, dependencies, options, logo and install block tree (targets,
// operations, options, MIME types, conditions and the SHA-1 of every file's bytes), so that a
// test failure shows where two packages differ. Creation times, signatures and the way bytes are
// stored (deflated or not) are left out. Header-only: the support library links the base only.

#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/sisfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

// Turns a package model into indented text, and its file data into a sorted list of hashes.
// DescribePackage starts at the root controller; DescribeController and blockText call each other
// for embedded packages, while conditional branches recurse within blockText. File bytes are
// obtained by extracting them to a temporary folder, so the text reflects what extraction yields.
// The detail level decides only whether the identity text of each controller is added.
enum class PackageDetail {
    Content, // targets, operations, options, MIME types, conditions, file bytes, embedded packages
    Full, // also UID, version, install type, names, vendors, languages, dependencies, options, properties
};

// Declared ahead because blockText needs it for embedded controllers, while its own body needs
// blockText.
inline QString DescribeController(
    TSISPackageContents &contents, TSISController &controller, PackageDetail detail);
inline QByteArray EntryBytes(TSISPackageContents &contents, TSISFileDescription &entry);

namespace packagedescription_detail {

// Prints the tree in prefix form with operators as numbers and each node in parentheses: operator
// 4 with value 0 over the leaves (13 7) and (14 1) gives (4 0 (13 7) (14 1)). Absent operands and
// empty strings are left out.
inline QString expressionText(const TSISExpression &e)
{
    QString text = QStringLiteral("(%1 %2").arg(e.Operator).arg(e.IntegerValue);
    if (!e.StringValue.Text.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(e.StringValue.Text);
    if (e.LeftOperand)
        text += u' ' + expressionText(*e.LeftOperand);
    if (e.RightOperand)
        text += u' ' + expressionText(*e.RightOperand);
    return text + u')';
}

// Twelve hex digits, 48 bits of the digest, keep the lines short and are plenty to show a
// difference in a test.
inline QString bytesHash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

inline QString entryText(TSISPackageContents &contents, TSISFileDescription &entry, const QString &indent)
{
    QString text = QStringLiteral("%1file \"%2\" op=%3 opt=0x%4")
                       .arg(indent, entry.Target.Text)
                       .arg(entry.Operation)
                       .arg(entry.Options, 0, 16);
    if (!entry.MimeType.Text.isEmpty())
        text += QStringLiteral(" mime=") + entry.MimeType.Text;
    // A Null operation carries no bytes to compare, so nothing is extracted and the line ends
    // without size and hash.
    if (entry.Operation != FileOperation::Null)
        text += QStringLiteral(" size=%1 sha1=%2")
                    .arg(entry.UncompressedLength)
                    .arg(bytesHash(EntryBytes(contents, entry)));
    return text + u'\n';
}

// Lists the files, then the embedded controllers, then the conditions, each in stored order. Two
// blocks with the same files in a different order therefore give different text.
inline QString blockText(
    TSISPackageContents &contents, TSISInstallBlock &block, PackageDetail detail, const QString &indent)
{
    QString text;
    for (int i = 0; i < block.Files.Count(); ++i)
        text += entryText(contents, block.Files.Item(i), indent);
    for (int i = 0; i < block.Controllers.Count(); ++i) {
        text += indent + QStringLiteral("embedded {\n");
        // Lines of the embedded controller start again without indent, since DescribeController
        // passes an empty one; the braces mark where it begins and ends.
        text += DescribeController(contents, block.Controllers.Controller(i), detail);
        text += indent + QStringLiteral("}\n");
    }
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        text += indent + QStringLiteral("if ") + expressionText(branch.Expression) + QStringLiteral(" {\n");
        text += blockText(contents, branch.InstallBlock, detail, indent + QStringLiteral("  "));
        // Else-if branches sit at the level of their if and keep their order, which matters
        // because conditions in such a chain are tried in turn.
        for (int j = 0; j < branch.ElseIfs.Count(); ++j) {
            TSISElseIf &other = branch.ElseIfs.Item(j);
            text += indent + QStringLiteral("} elseif ") + expressionText(other.Expression)
                + QStringLiteral(" {\n");
            text += blockText(contents, other.InstallBlock, detail, indent + QStringLiteral("  "));
        }
        text += indent + QStringLiteral("}\n");
    }
    return text;
}

inline QString dependencyText(const QString &kind, const TSISDependency &d)
{
    return QStringLiteral("%1 0x%2 %3.%4.%5-%6.%7.%8 [%9]\n")
        .arg(kind)
        .arg(d.UID, 8, 16, QLatin1Char('0'))
        .arg(d.VersionRange.From.Major)
        .arg(d.VersionRange.From.Minor)
        .arg(d.VersionRange.From.Build)
        .arg(d.VersionRange.To.Major)
        .arg(d.VersionRange.To.Minor)
        .arg(d.VersionRange.To.Build)
        .arg(d.Names.ToList().join(QStringLiteral("|")));
}

// Gives the part of the description that only Full detail includes. Lists are joined in stored
// order, so names or languages that merely swap places show up as a difference.
inline QString identityText(TSISController &c)
{
    const TSISInfo &info = c.Info;
    QString text = QStringLiteral("uid=0x%1 type=%2 flags=%3 version=%4.%5.%6\n")
                       .arg(info.UID(), 8, 16, QLatin1Char('0'))
                       .arg(info.InstallType)
                       .arg(info.InstallFlags)
                       .arg(info.Version.Major)
                       .arg(info.Version.Minor)
                       .arg(info.Version.Build);
    text += QStringLiteral("names=[%1] vendor=\"%2\" vendors=[%3]\n")
                .arg(info.Names.ToList().join(u'|'), info.VendorUniqueName.Text,
                    info.VendorNames.ToList().join(u'|'));
    QStringList languages;
    for (quint32 code : c.SupportedLanguages.Codes())
        languages << QString::number(code);
    text += QStringLiteral("languages=[%1]\n").arg(languages.join(u','));
    for (int i = 0; i < c.Prerequisites.TargetDevices.Count(); ++i)
        text += dependencyText(QStringLiteral("device"), c.Prerequisites.TargetDevices.Item(i));
    for (int i = 0; i < c.Prerequisites.Dependencies.Count(); ++i)
        text += dependencyText(QStringLiteral("depends"), c.Prerequisites.Dependencies.Item(i));
    for (int i = 0; i < c.SupportedOptions.Options.Count(); ++i)
        text += QStringLiteral("option [%1]\n")
                    .arg(c.SupportedOptions.Options.Item(i).Names.ToList().join(u'|'));
    for (int i = 0; i < c.Properties.Array.Count(); ++i)
        text += QStringLiteral("property %1=%2\n")
                    .arg(c.Properties.Array.Items(i).Key)
                    .arg(c.Properties.Array.Items(i).Value);
    return text;
}

} // namespace packagedescription_detail

// Extracts into a fresh temporary folder, which is deleted with its contents on return. An empty
// result can mean a Null operation, an empty file or an extracted file that would not open;
// callers cannot tell these apart.
inline QByteArray EntryBytes(TSISPackageContents &contents, TSISFileDescription &entry)
{
    if (entry.Operation == FileOperation::Null)
        return {};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("entry"));
    contents.ExtractEntry(entry, path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QString DescribeController(
    TSISPackageContents &contents, TSISController &controller, PackageDetail detail)
{
    QString text;
    if (detail == PackageDetail::Full)
        text += packagedescription_detail::identityText(controller);
    // The logo is described like any other file entry, at either detail level, and leaves no line
    // when the controller has none.
    if (TSISFileDescription *logo = tree::LogoEntry(controller))
        text += QStringLiteral("logo ") + packagedescription_detail::entryText(contents, *logo, {});
    return text + packagedescription_detail::blockText(contents, controller.InstallBlock, detail, {});
}

inline QString DescribePackage(TSISFile &package, PackageDetail detail)
{
    return DescribeController(package.Contents(), package.Contents().Controller(), detail);
}

// Collects the SHA-256 of every non-empty blob it can read back from the data units of the root
// controller and those embedded in it. The set counts equal blobs once, and sorting gives a stable
// order, which a QSet does not have, so two lists can be compared directly.
inline QStringList DataBlobHashes(TSISFile &package)
{
    TSISPackageContents &contents = package.Contents();
    QSet<QString> hashes;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data"));
    for (TSISController *controller : tree::SubtreeControllers(contents.Controller())) {
        const quint32 unitIndex = controller->AbsoluteDataIndex();
        // A controller whose index has no data unit adds nothing to the list.
        if (!contents.Data().HasUnit(unitIndex))
            continue;
        for (int f = 0; f < contents.Data().Unit(int(unitIndex)).Count(); ++f) {
            // The same path serves every blob, so the previous file goes first: an extraction that
            // wrote nothing would otherwise leave old bytes to be hashed again.
            QFile::remove(path);
            contents.ExtractFileData(*controller, quint32(f), path);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (!bytes.isEmpty())
                hashes.insert(
                    QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        }
    }
    QStringList sorted(hashes.begin(), hashes.end());
    sorted.sort();
    return sorted;
}
