// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// One node of a PKG condition; owns its operands. The operator codes are those of the package
// format's Expression field, so the package builder can copy a tree node by node.

#include "sis/expression.h" // kLanguageVariable, shared with the package's Expression field

#include <QString>
#include <memory>

namespace CondOp {
enum Code : quint32 {
    Equal = 1,
    NotEqual = 2,
    Greater = 3,
    Less = 4,
    GreaterOrEqual = 5,
    LessOrEqual = 6,
    And = 7,
    Or = 8,
    Not = 9,
    Exists = 10,
    AppProperty = 11,
    Package = 12,
    String = 13,
    Option = 14,
    Variable = 15,
    Number = 16,
};
}

class TCondExpression
{
public:
    enum Side { Left, Right };

    TCondExpression() = default;
    TCondExpression(quint32 op, qint32 value);
    TCondExpression(const TCondExpression &other) { Assign(other); }
    TCondExpression &operator=(const TCondExpression &other);
    TCondExpression(TCondExpression &&) noexcept = default;
    TCondExpression &operator=(TCondExpression &&) noexcept = default;

    // Copies operator, integer and string, and replaces the operands by deep copies.
    void Assign(const TCondExpression &source);
    // Creates the operand when absent; returns it.
    TCondExpression &CreateOperand(Side side);

    quint32 EOperator = 0;
    qint32 IntegerValue = 0;
    QString StringValue;
    std::unique_ptr<TCondExpression> LeftExpression;
    std::unique_ptr<TCondExpression> RightExpression;
};

bool operator==(const TCondExpression &a, const TCondExpression &b);

// A readable form for tests and diagnostics: "(1 (15 0) (16 2))", a file test as (10 "path").
QString DescribeCondition(const TCondExpression &node);
