// Conditional blocks (IF, ELSEIF, ELSE, ENDIF) and their condition expressions.

#include "base/error.h"
#include "base/tables.h"
#include "pkg/messages.h"
#include "pkg/parser.h"
#include "sis/field.h"

namespace {

// Real conditions and blocks nest a few levels; this bound keeps hostile input from exhausting
// the stack (each "and"/"or" of a chain counts as a level too, since the chain groups right).
// It follows the nesting a package can hold: the script of any package the reader accepts stays
// within it (a level of fields takes at most two levels here, a parenthesis and an operand), and
// what parses but would nest the package deeper is refused by the builder.
constexpr int kMaxNesting = 2 * kMaxFieldDepth;

class NestingGuard
{
public:
    NestingGuard(int &depth, int line)
        : m_depth(depth)
    {
        if (++m_depth > kMaxNesting) {
            --m_depth;
            throwError(QStringLiteral("Conditions are nested too deeply at line %1").arg(line));
        }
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

quint32 comparisonCode(const QString &op)
{
    static const QLatin1String names[] = { QLatin1String("="), QLatin1String("<>"), QLatin1String(">"),
        QLatin1String("<"), QLatin1String(">="), QLatin1String("<=") };
    for (int i = 0; i < 6; ++i)
        if (op == names[i])
            return quint32(CondOp::Equal + i);
    return 0;
}

QString versionOperatorName(quint32 code)
{
    static const char *const names[] = { "ET", "NE", "GT", "LT", "GE", "LE" };
    return QLatin1String(names[code - CondOp::Equal]);
}

void makeComparison(TCondExpression &node, quint32 op, TCondExpression left, qint32 right)
{
    node.EOperator = op;
    node.IntegerValue = 0;
    node.CreateOperand(TCondExpression::Left) = std::move(left);
    node.CreateOperand(TCondExpression::Right) = TCondExpression(CondOp::Number, right);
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
    *code = comparisonCode(*text);
    return *code != 0;
}

QString TPkgParser::readUidArgument(qint32 *uid)
{
    m_lex.Expect(QLatin1Char('('));
    m_lex.Consume(1);
    const QString uidText = m_lex.Token();
    if (!TPkgLexer::ToInteger(uidText, uid))
        throwPkgError(PkgMessage::InvalidUid, { m_lex.Line() });
    m_lex.Consume(uidText.size());
    m_lex.Expect(QLatin1Char(','));
    m_lex.Consume(1);
    return uidText;
}

void TPkgParser::readComparison(TCondExpression &node, TCondExpression left)
{
    quint32 op = 0;
    QString opText;
    if (!readOperator(&op, &opText))
        throwPkgError(PkgMessage::InvalidOperator, { opText, m_lex.Line() });
    makeComparison(node, op, std::move(left), readInteger());
}

void TPkgParser::readOptionalComparison(TCondExpression &node, TCondExpression left)
{
    if (isOperatorChar(m_lex.Peek()) && !m_lex.AtEnd())
        readComparison(node, std::move(left));
    else
        node = std::move(left);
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

void TPkgParser::ParseCondition(TCondExpression &node)
{
    NestingGuard guard(m_depth, m_lex.Line());
    m_lex.SkipBlanks();
    if (m_lex.StartsWith(QLatin1Char('('))) {
        // Parentheses around one token are dropped, so "(option1) = 1" reads as "option1 = 1". The
        // closing one becomes a blank rather than vanishing, so that "(option1)and x" still
        // separates its words.
        const QStringView rest = m_lex.Rest();
        qsizetype i = 1;
        while (i < rest.size() && !TPkgLexer::IsSeparator(rest.at(i)))
            ++i;
        while (i < rest.size() && TPkgLexer::IsBlank(rest.at(i)))
            ++i;
        if (i < rest.size() && rest.at(i) == QLatin1Char(')')) {
            m_lex.BlankOut(m_lex.Position() + i);
            m_lex.ConsumeTo(m_lex.Position() + 1);
        }
    }
    if (m_lex.StartsWith(QLatin1Char('('))) {
        m_lex.Consume(1);
        ParseCondition(node);
        m_lex.Expect(QLatin1Char(')'));
        m_lex.Consume(1);
    } else {
        const QString token = m_lex.Token();
        if (token.isEmpty())
            throwPkgError(
                PkgMessage::Expected, { PkgMessageText(PkgMessage::ConditionalStatement), m_lex.Line() });
        // A word that is not understood is reported on its own line, not on the line after it.
        const int tokenLine = m_lex.Line();
        m_lex.Consume(token.size());
        parseConditionPrimitive(node, token.toLower(), tokenLine);
    }
    const QString tail = m_lex.Token().toLower();
    if (tail != QLatin1String("and") && tail != QLatin1String("or"))
        return;
    m_lex.Consume(tail.size());
    auto left = std::make_unique<TCondExpression>(std::move(node));
    node = TCondExpression(tail == QLatin1String("and") ? CondOp::And : CondOp::Or, 0);
    node.LeftExpression = std::move(left);
    ParseCondition(node.CreateOperand(TCondExpression::Right));
}

void TPkgParser::parseConditionPrimitive(TCondExpression &node, const QString &word, int wordLine)
{
    quint32 variable = 0;
    // Variable names come first, so a variable spelt like a keyword hides the keyword.
    if (VariableNumber(word, &variable)) {
        readComparison(node, TCondExpression(CondOp::Variable, qint32(variable)));
    } else if (word == QLatin1String("not")) {
        node.EOperator = CondOp::Not;
        ParseCondition(node.CreateOperand(TCondExpression::Left));
    } else if (word == QLatin1String("package")) {
        node.EOperator = CondOp::Package;
        node.CreateOperand(TCondExpression::Left)
            = TCondExpression(CondOp::Number, qint32(m_lex.UidInParentheses()));
    } else if (word == QLatin1String("exists")) {
        m_lex.Expect(QLatin1Char('('));
        m_lex.Consume(1);
        node.StringValue = m_lex.QuotedString();
        m_lex.Expect(QLatin1Char(')'));
        m_lex.Consume(1);
        node.EOperator = CondOp::Exists;
    } else if (word == QLatin1String("appprop")) {
        parseAppPropCondition(node);
    } else if (word.startsWith(QLatin1String("option"))) {
        parseOptionCondition(node, word, wordLine);
    } else if (word.startsWith(QLatin1String("version"))) {
        parseVersionCondition(node);
    } else {
        throwPkgError(PkgMessage::UnknownPrimitive, { word, wordLine });
    }
}

void TPkgParser::parseAppPropCondition(TCondExpression &node)
{
    qint32 uid = 0;
    const QString uidText = readUidArgument(&uid);
    const QString keyText = m_lex.Token();
    qint32 key = 0;
    if (!TPkgLexer::ToInteger(keyText, &key))
        throwPkgError(PkgMessage::InvalidProperty, { keyText });
    m_lex.Consume(keyText.size());
    m_lex.Expect(QLatin1Char(')'));
    m_lex.Consume(1);
    TCondExpression property(CondOp::AppProperty, 0);
    property.CreateOperand(TCondExpression::Left) = TCondExpression(CondOp::Number, uid);
    property.CreateOperand(TCondExpression::Right) = TCondExpression(CondOp::Number, key);
    readOptionalComparison(node, std::move(property));
}

void TPkgParser::parseOptionCondition(TCondExpression &node, const QString &word, int wordLine)
{
    const QString numberText = word.mid(6);
    qint32 number = 0;
    if (!TPkgLexer::ToInteger(numberText, &number))
        throwPkgError(PkgMessage::InvalidOptionNumber, { numberText, wordLine });
    readOptionalComparison(node, TCondExpression(CondOp::Option, number));
}

void TPkgParser::parseVersionCondition(TCondExpression &node)
{
    qint32 uid = 0;
    const QString uidText = readUidArgument(&uid);
    quint32 op = 0;
    QString opText;
    if (!readOperator(&op, &opText))
        throwPkgError(PkgMessage::InvalidOperator, { opText, m_lex.Line() });
    m_lex.SkipBlanks();
    m_lex.Expect(QLatin1Char(','));
    m_lex.Consume(1);
    const TPkgVersion version = m_lex.Version();
    if (version.Major < 0 || version.Major > 127 || version.Minor < 0 || version.Minor > 99
        || version.Build < 0 || version.Build > 32767)
        throwPkgError(PkgMessage::IncorrectVersion, { m_lex.Line() });
    m_lex.Expect(QLatin1Char(')'));
    m_lex.Consume(1);
    node = TCondExpression(CondOp::Exists, 0);
    node.StringValue = FormatMessage(QStringLiteral("\\sys\\install\\pkgversion\\?%s,%s,%d,%d,%d"),
        { uidText, versionOperatorName(op), version.Major, version.Minor, version.Build });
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
        if (keyword == QLatin1String("IF")) {
            ParseIfBlock(branch->Block);
        } else if (keyword == QLatin1String("ENDIF")) {
            m_lex.Consume(keyword.size());
            return;
        } else if (keyword == QLatin1String("ELSEIF")) {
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
        } else if (keyword == QLatin1String("ELSE")) {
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
