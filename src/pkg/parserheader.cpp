// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The statements of the package header: languages, header, dependencies, properties, options.

#include "base/error.h"
#include "base/tables.h"
#include "pkg/messages.h"
#include "pkg/parser.h"
#include "pkg/vocabulary.h"

namespace {

// Reads the statements one at a time from the shared lexer m_lex and stores what they say in
// m_result. A statement method starts with the lexer on the statement's opening character and
// moves it past what it has read. The header has a fixed order: names, UID and version come first,
// then parseHeaderOptions takes the words after further commas and hands TYPE= to parseHeaderType.
// A language list has no closing mark, so parseLanguages asks startsStatement where it ends.
// Malformed input is reported through throwPkgError or throwError.
bool startsStatement(const TPkgLexer &lex)
{
    // A symbol or keyword that opens a statement but is missing here would be read by
    // parseLanguages as the next language code.
    static const QLatin1String words[] = {
        QLatin1String(";"),
        QLatin1String("&"),
        QLatin1String("#"),
        QLatin1String(":"),
        QLatin1String("%"),
        QLatin1String("["),
        QLatin1String("("),
        QLatin1String("="),
        QLatin1String("\""),
        QLatin1String("@"),
        QLatin1String("+"),
        QLatin1String("*"),
        QLatin1String("{"),
        QLatin1String("!"),
        PkgKeyword::If,
        PkgKeyword::ElseIf,
        PkgKeyword::Else,
        PkgKeyword::EndIf,
    };
    for (const QLatin1String &word : words)
        if (lex.StartsWithWord(word))
            return true;
    return lex.StartsQuotedString();
}

} // namespace

void TPkgParser::parseLanguages()
{
    m_lex.Consume(1);
    int commaLine = 0;
    for (;;) {
        // "IF" is also the code of International French: right after a comma on the same line it
        // is that language, not the start of a conditional block.
        const bool frenchAfterComma
            = commaLine == m_lex.Line() && m_lex.Token().compare(PkgKeyword::If, Qt::CaseInsensitive) == 0;
        // Both tests come before the token is read, so a list that is followed by nothing or by
        // another statement ends without an error.
        if (m_lex.AtEnd() || (startsStatement(m_lex) && !frenchAfterComma))
            break;
        const QString token = m_lex.Token();
        bool ok = false;
        quint32 language = LanguageIdFromText(token, &ok);
        // A token that is no known language code may still give the language as a number; the
        // unknown-language error is raised when that fails too.
        if (!ok) {
            qint32 number = 0;
            if (!TPkgLexer::ToInteger(token, &number))
                throwPkgError(PkgMessage::UnknownLanguage, { token, m_lex.Line() });
            language = quint32(number);
        }
        m_lex.Consume(token.size());
        if (m_lex.StartsWith(QLatin1Char('('))) {
            m_lex.Consume(1);
            const QString dialectText = m_lex.Token();
            qint32 dialect = 0;
            if (!TPkgLexer::ToInteger(dialectText, &dialect))
                throwPkgError(PkgMessage::UnknownDialect, { m_lex.Line() });
            m_lex.Consume(dialectText.size());
            m_lex.Take(QLatin1Char(')'));
            // Language and dialect share one number: language 1 with dialect 256 is stored as 257.
            // The cast keeps the low 16 bits of the dialect, so 65537 adds 1.
            language += quint16(dialect);
        }
        // Cleared for each entry, so a comma lets IF pass as a language just for the entry right
        // after it. A missing comma is no error here: the test at the top of the loop decides
        // whether another language follows.
        commaLine = 0;
        if (m_lex.StartsWith(QLatin1Char(','))) {
            commaLine = m_lex.Line();
            m_lex.Consume(1);
        }
        m_result.Languages.append(language);
    }
}

void TPkgParser::parseHeader()
{
    m_lex.Consume(1);
    m_result.PackageNames += m_lex.StringList();
    if (!m_lex.StartsWith(QLatin1Char(',')))
        throwPkgError(PkgMessage::UidNotFound, { m_lex.Line() });
    m_lex.Consume(1);
    // Find looks ahead without moving the lexer, so a UID that is never closed is reported before
    // UidInParentheses starts on it.
    if (!m_lex.StartsWith(QLatin1Char('(')) || m_lex.Find(QLatin1Char(')')) < 0)
        throwPkgError(PkgMessage::UidNotFound, { m_lex.Line() });
    m_result.PackageUid = m_lex.UidInParentheses();
    m_lex.Take(QLatin1Char(','));
    m_result.Version = m_lex.VersionComponents();
    // Set before the options are read, so a header without TYPE= ends with type 0. InstallFlags is
    // not reset; the options add bits to it.
    m_result.InstallType = 0;
    parseHeaderOptions();
}

void TPkgParser::parseHeaderType()
{
    m_lex.Consume(4);
    m_lex.Take(QLatin1Char('='));
    const QString token = m_lex.Token();
    const QString word = TrimBlanks(token).toUpper();
    // The types of earlier systems are read too: the SDK compiler builds an application.
    const TInstallTypeWord *type = FindInstallTypeWord(word);
    if (!type)
        throwPkgError(PkgMessage::UnknownInstallType, { word });
    m_result.InstallType = type->Code;
    // The size of the token as it stands in the script is consumed, not that of the trimmed word,
    // or the lexer would stop short when blanks were removed.
    m_lex.Consume(token.size());
}

// After the build number: option words and one TYPE=, in any order.
void TPkgParser::parseHeaderOptions()
{
    while (m_lex.StartsWith(QLatin1Char(','))) {
        m_lex.Consume(1);
        // The token must be exactly as long as the keyword, because parseHeaderType steps over a
        // fixed four characters.
        if (m_lex.StartsWithWord(PkgKeyword::Type) && m_lex.Token().size() == PkgKeyword::Type.size()) {
            parseHeaderType();
            continue;
        }
        const QString token = m_lex.Token();
        const QString word = TrimBlanks(token).toUpper();
        const THeaderOptionWord *option = FindHeaderOptionWord(word);
        if (!option)
            throwPkgError(PkgMessage::UnknownHeaderOption, { word, m_lex.Line() });
        // Some known words carry the flag 0, such as NC: they are accepted and change nothing.
        m_result.InstallFlags |= option->Flag;
        m_lex.Consume(token.size());
    }
    using namespace InstallType;
    // The type is checked after the loop because TYPE= may follow the option it has to fit, as in
    // "RU, TYPE=SP".
    const quint8 type = m_result.InstallType;
    if ((m_result.InstallFlags & InstallFlag::RomUpgrade) && type != SA && type != SP && type != PU)
        throwError(QStringLiteral("The header option RU is only for install types SA, SP and PU (line %1)")
                       .arg(m_lex.Line()));
    if ((m_result.InstallFlags & InstallFlag::NonRemovable) && (type == PA || type == PP))
        throwError(QStringLiteral("The header option NR is not for install types PA and PP (line %1)")
                       .arg(m_lex.Line()));
}

void TPkgParser::parseDependency()
{
    TDependency dependency;
    const bool device = m_lex.StartsWith(QLatin1Char('['));
    const QChar close = device ? QLatin1Char(']') : QLatin1Char(')');
    dependency.Kind = device ? TDependency::TargetDevice : TDependency::Package;
    const qsizetype end = m_lex.Find(close);
    if (end < 0)
        throwPkgError(PkgMessage::Expected, { QString(close), m_lex.Line() });
    // Find gives a position in the whole text, while Rest begins at the opening bracket. With the
    // bracket at 10 and its partner at 21, mid(1, 10) is the ten characters between them.
    const QString uidText = TrimBlanks(m_lex.Rest().mid(1, end - m_lex.Position() - 1));
    m_lex.ConsumeTo(end + 1);
    qint32 uid = 0;
    if (!TPkgLexer::ToInteger(uidText, &uid))
        throwPkgError(PkgMessage::InvalidDependencyUid, { m_lex.Line() });
    dependency.Uid = quint32(uid);
    m_lex.Take(QLatin1Char(','));
    dependency.Version = m_lex.VersionComponents();
    if (m_lex.StartsWith(QLatin1Char('~'))) {
        m_lex.Consume(1);
        // Taken before the upper bound is read, so the message does not depend on where the lexer
        // stands afterwards.
        const int line = m_lex.Line();
        dependency.To = m_lex.VersionComponents();
        dependency.HasTo = true;
        // An upper bound whose major is -1 is no bound, so it is not checked either.
        if (dependency.To.Major != -1 && !IsValidVersionRange(dependency.Version, dependency.To))
            throwError(
                QStringLiteral("Invalid version range at line %1: the upper bound is below the lower one")
                    .arg(line));
    }
    m_lex.Take(QLatin1Char(','));
    dependency.Names = m_lex.StringList();
    // Appended only now: a failing statement leaves no item behind.
    m_result.Dependencies.push_back(std::move(dependency));
}

void TPkgParser::parseProperties()
{
    m_lex.Consume(1);
    m_lex.Expect(QLatin1Char('('));
    const qsizetype end = m_lex.Find(QLatin1Char(')'));
    if (end < 0)
        throwPkgError(PkgMessage::Expected, { QStringLiteral(")"), m_lex.Line() });
    const QString list = TrimBlanks(m_lex.Rest().mid(1, end - m_lex.Position() - 1));
    m_lex.ConsumeTo(end + 1);
    qsizetype from = 0;
    // The test is "<=" so that an empty list still enters the loop once and returns at the empty
    // piece. For "1=2" the end counts as a comma at 3, from becomes 4 and the loop ends.
    while (from <= list.size()) {
        qsizetype comma = list.indexOf(QLatin1Char(','), from);
        if (comma < 0)
            comma = list.size();
        const QString piece = TrimBlanks(QStringView(list).mid(from, comma - from));
        if (piece.isEmpty())
            return;
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        TPkgProperty property;
        // The test for a missing "=" comes first, so the piece is never cut at position -1.
        if (eq < 0 || !TPkgLexer::ToInteger(TrimBlanks(QStringView(piece).left(eq)), &property.Key)
            || !TPkgLexer::ToInteger(TrimBlanks(QStringView(piece).mid(eq + 1)), &property.Value))
            throwPkgError(PkgMessage::InvalidProperty, { piece });
        m_result.Properties.push_back(property);
        from = comma + 1;
    }
}

// *"key", "cert"[, KEY="password"] (the password may also be written without quotes): signing is done after
// building, so the line is read and set aside, as the SDK compiler does.
void TPkgParser::parseSignatureLine()
{
    m_lex.Consume(1);
    m_lex.QuotedString();
    m_lex.Take(QLatin1Char(','));
    m_lex.QuotedString();
    // The password part is optional; without a comma the statement is complete after the two
    // strings.
    if (!m_lex.StartsWith(QLatin1Char(',')))
        return;
    m_lex.Consume(1);
    if (!m_lex.StartsWithWord(QLatin1String("KEY")))
        throwPkgError(PkgMessage::Expected, { QStringLiteral("KEY"), m_lex.Line() });
    m_lex.Consume(3);
    m_lex.Take(QLatin1Char('='));
    if (m_lex.StartsQuotedString())
        m_lex.QuotedString();
    else
        m_lex.Consume(m_lex.Token().size());
}

void TPkgParser::parseOptions()
{
    m_lex.Consume(1);
    m_lex.Take(QLatin1Char('('));
    for (;;) {
        // One string list is one option, and the names in it stay together; a comma after the list
        // starts the next option.
        m_result.Options.push_back(TPkgOption { m_lex.StringList() });
        if (!m_lex.StartsWith(QLatin1Char(',')))
            break;
        m_lex.Consume(1);
    }
    if (!m_lex.StartsWith(QLatin1Char(')'))) {
        // Cleared before Expect reports the missing parenthesis, so no half-read options remain in
        // the result.
        m_result.Options.clear();
        m_lex.Expect(QLatin1Char(')'));
    }
    m_lex.Consume(1);
}
