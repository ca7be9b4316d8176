// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/embedcheck.h"

#include "base/checksum.h"
#include "base/regularfile.h"
#include "base/texts.h"
#include "legacy/packageformat.h"
#include "sis/condition.h"
#include "sis/info.h"
#include "sis/installblock.h"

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
        check.Refusal = QStringLiteral(
            "The package is of the older SIS format (EPOC to Symbian OS 8.1), which a Symbian 9 package "
            "cannot embed");
    else if (DetectPackageFormat(first) == TPackageFormat::Neither)
        check.Refusal = NotSisPackageMessage(first);
    else
        check.Refusal = MessageText(120, QStringLiteral("SIS package is not supported"));
    return check;
}

bool NotInstalledConditionOffered(quint8 installType, quint32 uid3)
{
    if (installType == InstallType::PU)
        return false;
    return !(uid3 == 0xA00000EB && installType == InstallType::SP);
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
