// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/expression.h"

#include "base/stream.h"

// Holds a condition as a tree whose nodes own their operands, and converts it to and from its
// field form. Reading and writing follow one order: operator, value, then the optional string,
// left operand and right operand, each operand handling its own subtree. ContentLength has to
// count exactly what WriteContent puts out, so the two change together.
TSISExpression::TSISExpression()
    : TSISField(FieldType::Expression)
{
}

TSISExpression::TSISExpression(quint32 op, qint32 value)
    : TSISField(FieldType::Expression)
    , Operator(op)
    , IntegerValue(value)
{
}

bool TSISExpression::IsElse() const
{
    return Operator == ExprOperator::Not && LeftOperand && LeftOperand->Operator == ExprOperator::Number
        && LeftOperand->IntegerValue == 0;
}

void TSISExpression::MakeElse()
{
    Operator = ExprOperator::Not;
    IntegerValue = 0;
    // The string and right operand of an earlier condition must go, or they would still be counted
    // and written with the ELSE.
    StringValue.Set(QString());
    LeftOperand = std::make_unique<TSISExpression>(ExprOperator::Number, 0);
    RightOperand.reset();
}

qint32 TSISExpression::LanguageCondition() const
{
    // The sides are not interchangeable: variable 0x1000 on the left and number 5 on the right
    // gives 5, the reverse gives -1.
    if (Operator == ExprOperator::Equal && LeftOperand && RightOperand
        && LeftOperand->Operator == ExprOperator::Variable && LeftOperand->IntegerValue == kLanguageVariable
        && RightOperand->Operator == ExprOperator::Number)
        return RightOperand->IntegerValue;
    return -1;
}

quint64 TSISExpression::ContentLength() const
{
    // Operator and value take 4 bytes each, so a bare number has length 8.
    quint64 length = 8;
    if (!StringValue.Text.isEmpty())
        length += StringFieldSize(StringValue.Text, true);
    if (LeftOperand)
        length += LeftOperand->TotalSize();
    if (RightOperand)
        length += RightOperand->TotalSize();
    return length;
}

bool TSISExpression::readOperand(QIODevice &stream, std::unique_ptr<TSISExpression> &operand)
{
    // Charged before the allocation, so a refused operand takes no memory.
    if (!ChargeReadBudget(sizeof(TSISExpression)))
        return false;
    operand = std::make_unique<TSISExpression>();
    // The caller has already consumed the type word, so the operand is read from just after it.
    operand->ReadFrom(stream, stream.pos());
    return true;
}

// The optional parts follow one another only while content is left: an expression of operator
// and value alone must not consume the type word of the next field.
void TSISExpression::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    Operator = le::read<quint32>(stream);
    IntegerValue = le::read<qint32>(stream);
    if (stream.atEnd())
        return;
    quint32 word = ReadWord(stream);
    if (word == FieldType::String) {
        ReadStringFieldPadded(stream, StringValue);
        if (stream.atEnd())
            return;
        word = ReadWord(stream);
    }
    // Only position tells the operands apart: a single one is read as the left, so a right operand
    // needs a left one before it to come back in its place.
    if (word == FieldType::Expression) {
        if (!readOperand(stream, LeftOperand) || stream.atEnd())
            return;
        word = ReadWord(stream);
    }
    if (word == FieldType::Expression)
        readOperand(stream, RightOperand);
    // What follows the operands, or stands where they should, would not be written back.
    if (word != FieldType::Expression || !stream.atEnd())
        NoteUnreadable();
}

void TSISExpression::WriteContent(QIODevice &stream)
{
    le::write<quint32>(stream, Operator);
    le::write<qint32>(stream, IntegerValue);
    if (!StringValue.Text.isEmpty())
        WriteStringField(stream, StringValue.Text, true);
    if (LeftOperand)
        LeftOperand->WriteTo(stream);
    if (RightOperand)
        RightOperand->WriteTo(stream);
}
