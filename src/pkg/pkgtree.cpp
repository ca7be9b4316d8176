// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/pkgtree.h"

#include "base/error.h"
#include "pkg/messages.h"

// Gives the script tree its checks, its ownership rules and a readable text form. An ELSE branch
// has no type or flag of its own: AddElse builds the condition NOT 0, IsElse recognises that
// shape, and DescribeBlock relies on it, so the first two must change together.
quint32 TPkgScript::LanguageAt(int index) const
{
    if (index < 0 || index >= Languages.size())
        throwError(FormatMessage(QStringLiteral("Language index is out of bounds (%d)"), { index }));
    return Languages.at(index);
}

bool IsValidVersionRange(const TPkgVersion &from, const TPkgVersion &to)
{
    const qint32 a[3] = { from.Major, from.Minor, from.Build };
    const qint32 b[3] = { to.Major, to.Minor, to.Build };
    for (int i = 0; i < 3; ++i) {
        // The first differing part decides: 1.2.3 to 1.3.0 is valid by its minor, 2.0.0 to 1.9.9
        // fails at its major. A -1 is a wildcard in "from" alone; in "to" it compares as a plain
        // number.
        if (a[i] == -1 || a[i] != b[i])
            return a[i] == -1 || b[i] > a[i];
    }
    return true;
}

bool VerifiedOnRestore(const QString &target)
{
    // Compared case-sensitively, as the SDK compiler compares it.
    const QStringView folder = QStringView(target).mid(2);
    // The first two characters are skipped as the drive: "c:\sys\bin" is tested as "\sys\bin" and
    // matches, "c:\Sys\bin" does not.
    return folder.startsWith(QLatin1String("\\sys\\")) || folder.startsWith(QLatin1String("\\resource\\"));
}

// Defined here, where TPkgIfBlock is complete: the header only forward-declares it before this
// class, and unique_ptr needs the full type to delete it.
TPkgInstBlock::TPkgInstBlock() = default;
TPkgInstBlock::~TPkgInstBlock() = default;
TPkgInstBlock::TPkgInstBlock(TPkgInstBlock &&) noexcept = default;
TPkgInstBlock &TPkgInstBlock::operator=(TPkgInstBlock &&) noexcept = default;

// Condition is allocated at once because IsElse and AddElse use it without a null check.
TPkgElseIf::TPkgElseIf()
    : Condition(std::make_unique<TCondExpression>())
{
}

TPkgElseIf::~TPkgElseIf() = default;

bool TPkgElseIf::IsElse() const
{
    return Condition->EOperator == CondOp::Not && Condition->LeftExpression
        && Condition->LeftExpression->EOperator == CondOp::Number
        && Condition->LeftExpression->IntegerValue == 0 && !Condition->RightExpression;
}

TPkgElseIf &TPkgIfBlock::AddElse()
{
    auto branch = std::make_unique<TPkgElseIf>();
    branch->Condition->EOperator = CondOp::Not;
    branch->Condition->CreateOperand(TCondExpression::Left) = TCondExpression(CondOp::Number, 0);
    ElseIfs.push_back(std::move(branch));
    // The branch lives on the heap, so this reference stays valid when ElseIfs grows.
    return *ElseIfs.back();
}

namespace {

QString describeFile(const TPkgInstFile &file)
{
    const QString name = file.SourceName.mid(file.SourceName.lastIndexOf(QLatin1Char('/')) + 1);
    QString text = QStringLiteral("F[%1>%2 op=%3 opt=0x%4")
                       .arg(name, file.TargetName)
                       .arg(file.Operation)
                       .arg(QString::number(file.InstallOptions, 16).toUpper());
    if (!file.MimeType.isEmpty())
        text += QStringLiteral(" mime=") + file.MimeType;
    return text + QLatin1Char(']');
}

} // namespace

// Files come first, then packages, then conditions, whatever their order in the script. Nested
// blocks are described by recursion, and an empty block gives an empty text.
QString DescribeBlock(const TPkgInstBlock &block)
{
    QStringList items;
    for (const TPkgInstFile &file : block.Files)
        items.append(describeFile(file));
    for (const TEmbeddedPkg &package : block.EmbeddedPackages)
        items.append(QStringLiteral("@[%1 uid=0x%2]")
                         .arg(package.FileName.mid(package.FileName.lastIndexOf(QLatin1Char('/')) + 1),
                             QString::number(package.Uid, 16).toUpper()));
    for (const auto &ifBlock : block.IfBlocks) {
        QString text = QStringLiteral("IF") + DescribeCondition(*ifBlock->Condition) + QLatin1Char('{')
            + DescribeBlock(ifBlock->Block) + QLatin1Char('}');
        for (const auto &branch : ifBlock->ElseIfs) {
            if (branch->IsElse())
                text += QStringLiteral("ELSE{");
            else
                text += QStringLiteral("ELSEIF") + DescribeCondition(*branch->Condition) + QLatin1Char('{');
            text += DescribeBlock(branch->Block) + QLatin1Char('}');
        }
        items.append(text);
    }
    return items.join(QLatin1Char(' '));
}
