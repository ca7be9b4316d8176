// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/embedcheck.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "base/texts.h"
#include "legacy/packageformat.h"
#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/editing.h"
#include "sis/field.h"
#include "sis/info.h"
#include "sis/installblock.h"
#include "sis/sisfile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

TPackageFileCheck CheckPackageFileHeader(const QString &path)
{
    TPackageFileCheck check;
    QFile file;
    check.Exists = QFileInfo::exists(path);
    if (!check.Exists)
        return check;
    check.Refusal = OpenRegularFile(file, path);
    if (!check.Refusal.isEmpty())
        return check;
    const QByteArray first = file.read(64);
    QByteArray header = first.left(16);
    header.append(QByteArray(16 - header.size(), '\0'));
    const quint32 uid1 = qFromLittleEndian<quint32>(header.constData());
    const quint32 uid2 = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 uid3 = qFromLittleEndian<quint32>(header.constData() + 8);
    const quint32 sum = qFromLittleEndian<quint32>(header.constData() + 12);
    check.Passes = uid1 == kSisUid1 && uid2 == 0 && sum == UidChecksum(uid1, uid2, uid3);
    if (check.Passes)
        check.Uid3 = uid3;
    else if (DetectPackageFormat(first) == TPackageFormat::Legacy)
        check.Refusal = OlderFormatEmbedRefusal();
    else if (DetectPackageFormat(first) == TPackageFormat::Neither)
        check.Refusal = NotSisPackageMessage(first);
    else if (file.size() < 16)
        check.Refusal = QStringLiteral("The file is too short to be a package (%1 bytes)").arg(file.size());
    else if (uid1 == FieldType::Controller)
        check.Refusal = QStringLiteral("The file is a ROM stub: a package without header and file data "
                                       "cannot be embedded");
    else if (uid2 != 0)
        check.Refusal = QString::asprintf(
            "The package header has the UID2 0x%08X; a package that can be embedded has 0 there", uid2);
    else
        check.Refusal
            = QStringLiteral("The package header is damaged: its UID checksum does not match its UIDs");
    return check;
}

bool NotInstalledConditionOffered(quint8 installType, quint32 uid3)
{
    if (installType == InstallType::PU)
        return false;
    return !(uid3 == 0xA00000EB && installType == InstallType::SP);
}

bool NotInstalledConditionOffered(const QString &path, quint32 uid3)
{
    QFile file;
    if (!OpenRegularFile(file, path).isEmpty())
        return true;
    try {
        TSISFile package;
        package.LoadFromStream(file, 0);
        return NotInstalledConditionOffered(package.Contents().Controller().Info.InstallType, uid3);
    } catch (const QuillboxError &) {
        return true;
    }
}

TSISInstallBlock &AddNotInstalledCondition(TSISInstallBlock &block, quint32 uid3)
{
    TSISIf &branch = block.Ifs.Add();
    branch.Expression.Operator = ExprOperator::Not;
    branch.Expression.LeftOperand = std::make_unique<TSISExpression>(ExprOperator::Package, 0);
    branch.Expression.LeftOperand->LeftOperand
        = std::make_unique<TSISExpression>(ExprOperator::Number, qint32(uid3));
    return branch.InstallBlock;
}

QString EmbedRefusal(const QString &path)
{
    const TPackageFileCheck check = CheckPackageFileHeader(path);
    QFile file;
    if (!check.Refusal.isEmpty())
        return check.Refusal;
    if (!OpenRegularFile(file, path).isEmpty() || file.size() <= 16 || !check.Passes)
        return MessageText(120, QStringLiteral("SIS package is not supported"));
    return {};
}

TSISController &EmbedPackageFile(
    TSISPackageContents &contents, TSISInstallBlock &block, int position, const QString &path)
{
    const QString refusal = EmbedRefusal(path);
    if (!refusal.isEmpty())
        throw QuillboxError(refusal);
    QFile file;
    OpenForReading(file, path);
    return EmbedPackage(contents, block, position, file);
}
