// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacyexpression.h"

#include "base/error.h"
#include "base/stream.h"
#include "legacy/legacytables.h"

namespace {

// Conditions pass through two separate recursions: readNode builds the tree from the stored bytes,
// and text with operand turns a tree into old-syntax text. The nodes share one ByteReader, so the
// order of the reads has to match the stored order. While writing, text renders a node and operand
// decides whether it needs parentheses. The root is at depth 0, so a node at depth 64 is still
// read and one at 65 raises, which bounds the recursion on damaged input.
constexpr int kMaxDepth = 64;

// Types 0 to 5 are the relations, so the first test covers them along with And and Or. Leaves get
// 0.
int operandCount(quint32 type)
{
    if (type <= LegacyNode::Or || type == LegacyNode::AppCap)
        return 2;
    if (type == LegacyNode::Exists || type == LegacyNode::DevCap || type == LegacyNode::Not)
        return 1;
    return 0;
}

TLegacyExpression readNode(ByteReader &reader, int depth, const TLegacyStringReader &strings)
{
    if (depth > kMaxDepth)
        throwError(QStringLiteral("the condition is nested more than %1 deep").arg(kMaxDepth));
    TLegacyExpression node;
    node.type = reader.read<quint32>();
    switch (node.type) {
    case LegacyNode::String: {
        // The length is read in its own statement because C++ does not fix the order in which two
        // arguments of one call are evaluated.
        const quint32 length = reader.read<quint32>();
        node.text = strings(length, reader.read<quint32>());
        return node;
    }
    case LegacyNode::Variable:
    case LegacyNode::Number:
        node.value = reader.read<qint32>();
        reader.skip(4); // left uninitialised by the writer
        return node;
    default:
        break;
    }
    // The leaves have returned by now, so a type above Not is unknown. Reading cannot go on past
    // it, since its length is unknown too.
    if (node.type > LegacyNode::Not)
        throwError(QStringLiteral("unknown condition node type %1").arg(node.type));
    for (int i = 0; i < operandCount(node.type); ++i)
        node.operands.push_back(readNode(reader, depth + 1, strings));
    return node;
}

QString numberText(qint32 value)
{
    // Outside this range the bits are shown as unsigned: 70000 gives 0x00011170 and -40000 gives
    // 0xFFFF63C0.
    if (value >= -32768 && value <= 65535)
        return QString::number(value);
    return QString::asprintf("0x%08X", quint32(value));
}

bool isLogic(const TLegacyExpression &e)
{
    return e.type == LegacyNode::And || e.type == LegacyNode::Or;
}

bool isRelation(const TLegacyExpression &e)
{
    return e.type < LegacyNode::And;
}

QString text(const TLegacyExpression &e, bool *unknown);

// The old syntax reads AND and OR left to right at one level, and relations bind tighter.
QString operand(const TLegacyExpression &e, bool parentIsRelation, bool *unknown)
{
    // A relation is wrapped inside another relation but not under AND or OR, so a=1 AND b=2 stays
    // bare.
    const bool wrap = isLogic(e) || (parentIsRelation && isRelation(e));
    const QString inner = text(e, unknown);
    return wrap ? u'(' + inner + u')' : inner;
}

QString text(const TLegacyExpression &e, bool *unknown)
{
    // A missing operand becomes empty text instead of an access past the end of the vector.
    const auto arg = [&](int i) {
        return i < int(e.operands.size()) ? text(e.operands[size_t(i)], unknown) : QString();
    };
    if (e.type <= LegacyNode::Or && e.operands.size() == 2) {
        const bool relation = isRelation(e);
        const QString op = relation ? LegacyOperatorText(e.type) : u' ' + LegacyOperatorText(e.type) + u' ';
        return operand(e.operands[0], relation, unknown) + op + operand(e.operands[1], relation, unknown);
    }
    switch (e.type) {
    case LegacyNode::Exists:
        return QStringLiteral("EXISTS(%1)").arg(arg(0));
    case LegacyNode::DevCap:
        return QStringLiteral("DEVCAP(%1)").arg(arg(0));
    case LegacyNode::AppCap:
        return QStringLiteral("APPCAP(%1,%2)").arg(arg(0), arg(1));
    case LegacyNode::Not:
        return QStringLiteral("NOT(%1)").arg(arg(0));
    case LegacyNode::String:
        return LegacyPkgString(e.text);
    case LegacyNode::Variable: {
        const QString name = LegacyVariableName(quint32(e.value));
        if (!name.isEmpty())
            return name;
        // The flag is set but never cleared here, so the caller has to start it at false.
        if (unknown)
            *unknown = true;
        return QString::asprintf("0x%X", quint32(e.value));
    }
    case LegacyNode::Number:
        return numberText(e.value);
    default:
        return {};
    }
}

} // namespace

TLegacyExpression ReadLegacyExpression(
    QByteArrayView bytes, qsizetype &used, const TLegacyStringReader &strings)
{
    ByteReader reader(bytes, QStringLiteral("the condition ends within a node"));
    TLegacyExpression expression = readNode(reader, 0, strings);
    used = reader.pos();
    return expression;
}

QString LegacyConditionText(const TLegacyExpression &expression, bool *unknownVariables)
{
    return text(expression, unknownVariables);
}

QString LegacyPkgString(const QString &text)
{
    QString out;
    bool open = false;
    for (const QChar c : text) {
        // Quotes open and close where plain changes: a, tab, b gives "a"<9>"b". The loop sees
        // UTF-16 units, so a character above U+FFFF becomes two numbers.
        const bool plain = c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"';
        if (plain != open)
            out += u'"';
        open = plain;
        out += plain ? QString(c) : QStringLiteral("<%1>").arg(c.unicode());
    }
    if (open)
        out += u'"';
    return out.isEmpty() ? QStringLiteral("\"\"") : out;
}
