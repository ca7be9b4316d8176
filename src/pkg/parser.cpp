// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/parser.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/tables.h"
#include "base/textcodec.h"
#include "pkg/messages.h"
#include "pkg/vocabulary.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {

// Real scripts are a few kilobytes; anything near this size is not a script.
constexpr qint64 kMaxScriptBytes = 32 * 1024 * 1024;

// QIODevice::read(n) allocates all n bytes before reading, so the limit is approached in chunks:
// a small script costs its own size, not the limit.
QByteArray readScriptBytes(QIODevice &stream)
{
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= kMaxScriptBytes) {
        // Up to one byte more than the limit is read, which lets ParseStream tell a script that is
        // too large from one that just fits.
        const QByteArray chunk = stream.read(std::min(kChunk, kMaxScriptBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

// CR LF, a lone CR and a lone LF each end a line, even when mixed. Empty lines are kept so that
// line numbers agree with the script: "a", CR LF, LF, "b" gives "a", "" and "b".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start));
        i += (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
        start = i;
    }
    // Text that ends with a line break gets no extra empty line after it.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The brackets are those with which the script writes that kind of dependency, so a UID of 10
// appears as [0x0A] or (0x0A).
QString dependencyLabel(const TDependency &dependency)
{
    const QString uid = QStringLiteral("0x")
        + QString::number(dependency.Uid, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return dependency.Kind == TDependency::TargetDevice ? QLatin1Char('[') + uid + QLatin1Char(']')
                                                        : QLatin1Char('(') + uid + QLatin1Char(')');
}

} // namespace

TPkgParser::TPkgParser() = default;
TPkgParser::~TPkgParser() = default;

QStringList TPkgParser::DecodeScript(const QByteArray &bytes)
{
    return splitLines(DecodeText(bytes));
}

TPkgScript TPkgParser::ParseFile(const QString &fileName)
{
    QFile file;
    OpenForReading(file, fileName);
    QString folder = QFileInfo(fileName).absolutePath();
    // Only a root folder already ends with a slash, and it must not get a second one.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return ParseStream(file, folder);
}

TPkgScript TPkgParser::ParseStream(QIODevice &stream, const QString &baseFolder)
{
    // Comes first so that Unfinished does not show the previous script if this one fails, and
    // before BaseFolder is set, since it clears that too.
    reset();
    m_result.BaseFolder = baseFolder;
    const QByteArray bytes = readScriptBytes(stream);
    if (bytes.size() > kMaxScriptBytes)
        throwError(QStringLiteral("The PKG script is too large (more than %1 bytes)").arg(kMaxScriptBytes));
    m_result.Script = DecodeScript(bytes);
    m_lex.SetLines(m_result.Script);
    parseScript();
    // The exchange leaves an empty description behind, so Unfinished holds nothing after a
    // success.
    return std::exchange(m_result, TPkgScript());
}

// The lexer is left out because SetLines replaces its text, line offsets and position.
void TPkgParser::reset()
{
    m_result = TPkgScript();
    m_depth = 0;
}

void TPkgParser::parseScript()
{
    for (;;) {
        m_lex.SkipBlanksAndComments();
        if (m_lex.AtEnd())
            break;
        parseStatement();
    }
    finalChecks();
}

void TPkgParser::parseStatement()
{
    switch (m_lex.Peek().unicode()) {
    case '&':
        return parseLanguages();
    case '#':
        return parseHeader();
    case '[':
    case '(':
        return parseDependency();
    case '%':
        m_lex.Consume(1);
        m_result.VendorNames += m_lex.StringList();
        return;
    case ':':
        m_lex.Consume(1);
        m_result.UniqueVendor = m_lex.QuotedString();
        return;
    case '+':
        return parseProperties();
    case '*':
        return parseSignatureLine();
    case '=':
        return parseLogo();
    case '!':
    case '"':
    case '{':
    case '@':
        return parseFileRun(m_result.MainBlock);
    default:
        break;
    }
    if (m_lex.StartsQuotedString())
        return parseFileRun(m_result.MainBlock);
    if (m_lex.StartsWithWord(PkgKeyword::If))
        return ParseIfBlock(m_result.MainBlock);
    // An unknown statement is passed over one token at a time. Text that begins with a separator
    // starting no statement ("," ")" "<" ">") has an empty token; it is the rest of a line such as
    // a signing line after its first comma, so the rest of that line is passed over.
    const QString token = m_lex.Token();
    if (token.isEmpty())
        m_lex.SkipLine();
    else
        m_lex.Consume(token.size());
}

void TPkgParser::finalChecks()
{
    // Must come before the counts are compared: a script that names no language then needs exactly
    // one package name, one vendor name and one name for each dependency.
    if (m_result.Languages.isEmpty())
        m_result.Languages.append(1);
    if (m_result.PackageNames.isEmpty())
        throwPkgError(PkgMessage::NoPackageName);
    if (m_result.PackageNames.size() != m_result.Languages.size())
        throwPkgError(PkgMessage::PackageNamesCount);
    if (m_result.VendorNames.size() != m_result.Languages.size())
        throwPkgError(PkgMessage::VendorNamesCount);
    for (const TDependency &dependency : m_result.Dependencies)
        if (dependency.Names.size() != m_result.Languages.size())
            throwPkgError(PkgMessage::DependencyNamesCount, { dependencyLabel(dependency) });
}
