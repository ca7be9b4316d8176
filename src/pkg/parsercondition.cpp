// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Conditional blocks (IF, ELSEIF, ELSE, ENDIF) and their condition expressions.

#include "base/error.h"
#include "base/tables.h"
#include "pkg/messages.h"
#include "pkg/parser.h"
#include "pkg/vocabulary.h"
#include "sis/field.h"

#include <vector>

namespace {

// Real conditions and blocks nest a few levels; this bound keeps hostile input from exhausting
// the stack (each "and"/"or" of a chain counts as a level too, since the chain groups right).
// It follows the nesting a package can hold: the script of any package the reader accepts stays
// within it (a level of fields takes at most two levels here, a parenthesis and an operand), and
// what parses but would nest the package deeper is refused by the builder.
constexpr int kMaxNesting = 2 * kMaxFieldDepth;

// Takes one more level, or raises when there is none left.
void enterLevel(int &depth, int line)
{
    if (depth + 1 > kMaxNesting)
        throwError(QStringLiteral("Conditions are nested too deeply at line %1").arg(line));
    ++depth;
}

class NestingGuard
{
public:
    NestingGuard(int &depth, int line)
        : m_depth(depth)
    {
        enterLevel(m_depth, line);
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    int &m_depth;
};

bool isOperatorChar(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>');
}

bool startsNumber(const QString &token)
{
    const QChar c = token.isEmpty() ? QChar() : token.front();
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('$');
}

} // namespace

bool TPkgParser::readOperator(quint32 *code, QString *text)
{
    text->clear();
    if (!isOperatorChar(m_lex.Peek()) || m_lex.AtEnd())
        return false;
    *text = m_lex.Peek();
    qsizetype length = 1;
    if (*text != QLatin1String("=") && isOperatorChar(m_lex.Peek(1))) {
        *text += m_lex.Peek(1);
        length = 2;
    }
    // The operator is removed even when the pair is not one; blanks after it are not skipped yet.
    m_lex.ConsumeTo(m_lex.Position() + length);
    *code = ComparisonOperator(*text);
    return *code != 0;
}

qint32 TPkgParser::readInteger()
{
    m_lex.SkipBlanks();
    const QString token = m_lex.Token();
    qint32 value = 0;
    if (!TPkgLexer::ToInteger(token, &value))
        throwPkgError(PkgMessage::InvalidInteger, { token, m_lex.Line() });
    m_lex.Consume(token.size());
    return value;
}

// condition: relation, optionally followed by AND or OR and another condition (grouping right).
// The chain is read in a loop; each link still counts as a level of nesting, since the tree it
// gives is that deep.
void TPkgParser::ParseCondition(TCondExpression &node)
{
    struct Link
    {
        TCondExpression relation;
        quint32 op;
    };
    std::vector<Link> links;
    struct Levels
    {
        int &depth;
        int taken = 0;
        ~Levels() { depth -= taken; }
    } levels { m_depth };
    TCondExpression last;
    for (;;) {
        parseRelation(last);
        const QString tail = m_lex.Token();
        const TConditionWord *joint = FindConditionWord(tail);
        if (!joint || (joint->Id != TConditionWordId::And && joint->Id != TConditionWordId::Or))
            break;
        enterLevel(m_depth, m_lex.Line());
        ++levels.taken;
        m_lex.Consume(tail.size());
        links.push_back({ std::move(last),
            joint->Id == TConditionWordId::And ? quint32(CondOp::And) : quint32(CondOp::Or) });
        last = TCondExpression();
    }
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        TCondExpression joined(link->op, 0);
        joined.LeftExpression = std::make_unique<TCondExpression>(std::move(link->relation));
        joined.RightExpression = std::make_unique<TCondExpression>(std::move(last));
        last = std::move(joined);
    }
    node = std::move(last);
}

// relation: a term, optionally compared with a second term.
void TPkgParser::parseRelation(TCondExpression &node)
{
    TCondExpression left;
    parseTerm(left);
    if (!isOperatorChar(m_lex.Peek()) || m_lex.AtEnd()) {
        node = std::move(left);
        return;
    }
    quint32 op = 0;
    QString opText;
    if (!readOperator(&op, &opText))
        throwPkgError(PkgMessage::InvalidOperator, { opText, m_lex.Line() });
    TCondExpression right;
    parseTerm(right);
    node = TCondExpression(op, 0);
    node.LeftExpression = std::make_unique<TCondExpression>(std::move(left));
    node.RightExpression = std::make_unique<TCondExpression>(std::move(right));
}

// term: NOT and a term, a function, a parenthesised condition, a quoted string, optionN, a
// variable or a number.
void TPkgParser::parseTerm(TCondExpression &node)
{
    NestingGuard guard(m_depth, m_lex.Line());
    m_lex.SkipBlanks();
    if (m_lex.StartsWith(QLatin1Char('('))) {
        m_lex.Consume(1);
        ParseCondition(node);
        m_lex.Take(QLatin1Char(')'));
        return;
    }
    if (m_lex.StartsQuotedString()) {
        node = TCondExpression(CondOp::String, 0);
        node.StringValue = m_lex.QuotedString();
        return;
    }
    const QString token = m_lex.Token();
    if (token.isEmpty())
        throwPkgError(
            PkgMessage::Expected, { PkgMessageText(PkgMessage::ConditionalStatement), m_lex.Line() });
    if (startsNumber(token)) {
        node = TCondExpression(CondOp::Number, readInteger());
        return;
    }
    // A word that is not understood is reported on its own line, not on the line after it.
    const int tokenLine = m_lex.Line();
    m_lex.Consume(token.size());
    parseConditionWord(node, token.toLower(), tokenLine);
}

void TPkgParser::parseConditionWord(TCondExpression &node, const QString &word, int wordLine)
{
    quint32 variable = 0;
    // Variable names come first, so a variable spelt like a keyword hides the keyword.
    if (VariableNumber(word, &variable)) {
        node = TCondExpression(CondOp::Variable, qint32(variable));
        return;
    }
    const TConditionWord *function = FindConditionWord(word);
    if (!function)
        throwPkgError(PkgMessage::UnknownPrimitive, { word, wordLine });
    switch (function->Id) {
    case TConditionWordId::Not:
        node = TCondExpression(CondOp::Not, 0);
        parseTerm(node.CreateOperand(TCondExpression::Left));
        return;
    case TConditionWordId::Package:
        node = TCondExpression(CondOp::Package, 0);
        m_lex.Take(QLatin1Char('('));
        parseTerm(node.CreateOperand(TCondExpression::Left));
        m_lex.Take(QLatin1Char(')'));
        return;
    case TConditionWordId::Exists:
        m_lex.Take(QLatin1Char('('));
        node = TCondExpression(CondOp::Exists, 0);
        node.StringValue = m_lex.QuotedString();
        m_lex.Take(QLatin1Char(')'));
        return;
    case TConditionWordId::AppProperty:
        node = TCondExpression(CondOp::AppProperty, 0);
        m_lex.Take(QLatin1Char('('));
        parseTerm(node.CreateOperand(TCondExpression::Left));
        m_lex.Take(QLatin1Char(','));
        parseTerm(node.CreateOperand(TCondExpression::Right));
        m_lex.Take(QLatin1Char(')'));
        return;
    case TConditionWordId::SupportedLanguage:
        parseSupportedLanguage(node);
        return;
    case TConditionWordId::Option:
        parseOptionTerm(node, word.mid(function->Word.size()), wordLine);
        return;
    case TConditionWordId::Version:
        parseVersionCondition(node);
        return;
    case TConditionWordId::And:
    case TConditionWordId::Or:
        // Joints stand between terms, never in place of one.
        break;
    }
    throwPkgError(PkgMessage::UnknownPrimitive, { word, wordLine });
}

void TPkgParser::parseOptionTerm(TCondExpression &node, const QString &numberText, int wordLine)
{
    qint32 number = 0;
    if (!TPkgLexer::ToInteger(numberText, &number))
        throwPkgError(PkgMessage::InvalidOptionNumber, { numberText, wordLine });
    node = TCondExpression(CondOp::Option, number);
}

// supported_language = N, the number in any number of balanced parentheses: a test for a file
// the device has for each language it supports.
void TPkgParser::parseSupportedLanguage(TCondExpression &node)
{
    m_lex.Take(QLatin1Char('='));
    int open = 0;
    while (m_lex.StartsWith(QLatin1Char('('))) {
        m_lex.Consume(1);
        ++open;
    }
    const qint32 language = readInteger();
    for (; open > 0; --open) {
        m_lex.Take(QLatin1Char(')'));
    }
    node = TCondExpression(CondOp::Exists, 0);
    node.StringValue = kSupportedLanguageFile + QString::number(language);
}

// version(uid, op, major, minor, build): a test for the file the installer keeps for an installed
// package's version, with the UID in lower-case hex as the SDK compiler writes it.
void TPkgParser::parseVersionCondition(TCondExpression &node)
{
    m_lex.Take(QLatin1Char('('));
    const QString uidText = m_lex.Token();
    qint32 uid = 0;
    if (!TPkgLexer::ToInteger(uidText, &uid))
        throwPkgError(PkgMessage::InvalidUid, { m_lex.Line() });
    m_lex.Consume(uidText.size());
    m_lex.Take(QLatin1Char(','));
    quint32 op = 0;
    QString opText;
    if (!readOperator(&op, &opText))
        throwPkgError(PkgMessage::InvalidOperator, { opText, m_lex.Line() });
    m_lex.SkipBlanks();
    m_lex.Take(QLatin1Char(','));
    const TPkgVersion version = m_lex.VersionComponents();
    // Numbers above the usual ranges are taken as written; "*" and negatives are no version.
    if (version.Major < 0 || version.Minor < 0 || version.Build < 0)
        throwPkgError(PkgMessage::IncorrectVersion, { m_lex.Line() });
    m_lex.Take(QLatin1Char(')'));
    node = TCondExpression(CondOp::Exists, 0);
    node.StringValue = kPkgVersionFile
        + FormatMessage(QStringLiteral("0x%s,%s,%d,%d,%d"),
            { QString::number(quint32(uid), 16), ComparisonLetters(op), version.Major, version.Minor,
                version.Build });
}

void TPkgParser::ParseIfBlock(TPkgInstBlock &block)
{
    NestingGuard guard(m_depth, m_lex.Line());
    m_lex.Consume(2);
    block.IfBlocks.push_back(std::make_unique<TPkgIfBlock>());
    try {
        ParseCondition(*block.IfBlocks.back()->Condition);
    } catch (...) {
        block.IfBlocks.pop_back();
        throw;
    }
    readIfBranches(*block.IfBlocks.back());
}

void TPkgParser::readIfBranches(TPkgIfBlock &ifBlock)
{
    TPkgElseIf *branch = &ifBlock;
    for (;;) {
        m_lex.SkipBlanksAndComments();
        parseFileRun(branch->Block);
        const QString keyword = m_lex.Token().toUpper();
        if (keyword.isEmpty())
            break;
        if (keyword == PkgKeyword::If) {
            ParseIfBlock(branch->Block);
        } else if (keyword == PkgKeyword::EndIf) {
            m_lex.Consume(keyword.size());
            return;
        } else if (keyword == PkgKeyword::ElseIf) {
            m_lex.Consume(keyword.size());
            ifBlock.ElseIfs.push_back(std::make_unique<TPkgElseIf>());
            try {
                ParseCondition(*ifBlock.ElseIfs.back()->Condition);
            } catch (...) {
                ifBlock.ElseIfs.pop_back();
                throw;
            }
            branch = ifBlock.ElseIfs.back().get();
            parseFileRun(branch->Block);
        } else if (keyword == PkgKeyword::Else) {
            m_lex.Consume(keyword.size());
            branch = &ifBlock.AddElse();
            parseFileRun(branch->Block);
        } else {
            break;
        }
        if (m_lex.AtEnd())
            break;
    }
    throwPkgError(PkgMessage::EndifNotFound, { m_lex.Line() });
}
