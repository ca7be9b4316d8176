// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A condition expression (Expression, type 29): operator, integer value, and an optional string
// value and operands. Reading never raises; nesting is bounded by the field depth limit.

#include "sis/field.h"
#include "sis/strings.h"

#include <memory>

namespace ExprOperator {
constexpr quint32 Equal = 1;
constexpr quint32 NotEqual = 2;
constexpr quint32 Greater = 3;
constexpr quint32 Less = 4;
constexpr quint32 GreaterOrEqual = 5;
constexpr quint32 LessOrEqual = 6;
constexpr quint32 And = 7;
constexpr quint32 Or = 8;
constexpr quint32 Not = 9;
constexpr quint32 Exists = 10;
constexpr quint32 AppProperties = 11;
constexpr quint32 Package = 12;
constexpr quint32 String = 13;
constexpr quint32 Option = 14;
constexpr quint32 Variable = 15;
constexpr quint32 Number = 16;
} // namespace ExprOperator

constexpr qint32 kLanguageVariable = 0x1000;

class TSISExpression : public TSISField
{
public:
    TSISExpression();
    TSISExpression(quint32 op, qint32 value);

    quint32 Operator = ExprOperator::Number;
    qint32 IntegerValue = 0;
    TSISString StringValue;
    std::unique_ptr<TSISExpression> LeftOperand;
    std::unique_ptr<TSISExpression> RightOperand;

    // Operator 9 over operator 16 with value 0: how an ELSE branch is stored.
    bool IsElse() const;
    void MakeElse();
    // Operator 1 over (variable 0x1000, number L): a language-specific block; L or -1.
    qint32 LanguageCondition() const;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    bool readOperand(QIODevice &stream, std::unique_ptr<TSISExpression> &operand);
};
