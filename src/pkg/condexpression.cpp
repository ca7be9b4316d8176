// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/condexpression.h"

// Builds, copies, compares and prints condition trees in which a node owns up to two operands.
// Copying, comparing and printing recurse through the operands, so their depth follows that of the
// tree. Copies share no nodes with their source.
TCondExpression::TCondExpression(quint32 op, qint32 value)
    : EOperator(op)
    , IntegerValue(value)
{
}

TCondExpression &TCondExpression::operator=(const TCondExpression &other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void TCondExpression::Assign(const TCondExpression &source)
{
    EOperator = source.EOperator;
    IntegerValue = source.IntegerValue;
    StringValue = source.StringValue;
    // Copy before replacing: the source may be one of our own operands.
    auto left = source.LeftExpression ? std::make_unique<TCondExpression>(*source.LeftExpression) : nullptr;
    auto right
        = source.RightExpression ? std::make_unique<TCondExpression>(*source.RightExpression) : nullptr;
    // This may destroy source when it is the old left operand, so nothing may read source from
    // here on.
    LeftExpression = std::move(left);
    RightExpression = std::move(right);
}

// An existing operand comes back unchanged. The reference lasts until that operand is replaced,
// for instance by Assign.
TCondExpression &TCondExpression::CreateOperand(Side side)
{
    std::unique_ptr<TCondExpression> &operand = side == Left ? LeftExpression : RightExpression;
    if (!operand)
        operand = std::make_unique<TCondExpression>();
    return *operand;
}

bool operator==(const TCondExpression &a, const TCondExpression &b)
{
    auto same = [](const std::unique_ptr<TCondExpression> &x, const std::unique_ptr<TCondExpression> &y) {
        // Two absent operands match, one absent does not. Sides count: "A AND B" differs from "B
        // AND A".
        return (!x && !y) || (x && y && *x == *y);
    };
    return a.EOperator == b.EOperator && a.IntegerValue == b.IntegerValue && a.StringValue == b.StringValue
        && same(a.LeftExpression, b.LeftExpression) && same(a.RightExpression, b.RightExpression);
}

QString DescribeCondition(const TCondExpression &node)
{
    QString text = QStringLiteral("(") + QString::number(node.EOperator);
    if (node.EOperator == CondOp::Exists || node.EOperator == CondOp::String || !node.StringValue.isEmpty())
        text += QStringLiteral(" \"") + node.StringValue + QLatin1Char('"');
    // For Option, Variable and Number a zero is a real value and is printed, as in (15 0);
    // elsewhere it is left out.
    if (node.EOperator >= CondOp::Option || node.IntegerValue != 0)
        text += QLatin1Char(' ') + QString::number(node.IntegerValue);
    if (node.LeftExpression)
        text += QLatin1Char(' ') + DescribeCondition(*node.LeftExpression);
    // A lone operand prints the same from either side, so the text cannot tell left from right
    // there.
    if (node.RightExpression)
        text += QLatin1Char(' ') + DescribeCondition(*node.RightExpression);
    return text + QLatin1Char(')');
}
