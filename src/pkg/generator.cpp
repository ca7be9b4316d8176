// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/generator.h"

#include "base/tables.h"
#include "base/uidtext.h"
#include "pkg/lexer.h"
#include "pkg/pkgtree.h"
#include "pkg/vocabulary.h"
#include "sis/condition.h"
#include "sis/controller.h"
#include "sis/extract.h"
#include "sis/extractnames.h"
#include "sis/extractplan.h"

#include <QRegularExpression>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kComment = QStringLiteral("; ");
const QString kSeparator = QStringLiteral(", ");

// Characters written as codes wherever they stand: the quote, which would end the string; control
// characters, CR and LF among them, which would end the line or reach a terminal raw; the
// characters a text view turns into a line break or a blank when the window saves the script;
// and surrogates without their other half, which no encoding keeps. The C1 controls have no code
// (the reader refuses them, as the SDK compiler does), and inside quotes they mean themselves.
bool needsCode(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if (c < 0x20 || c == u'"' || c == 0x7F || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0
        || c == 0xFDD1)
        return true;
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// A text as the reader reads it back exactly. It always begins with a quote, as every statement
// that holds a string wants, and a character code joins each quoted part to the next; a "<n>"
// inside the quotes is plain text. Blanks that would begin a quoted part, which the reader skips,
// are codes too.
QString quoted(const QString &text)
{
    QString out(QLatin1Char('"'));
    bool open = true; // inside a quoted part
    bool partStart = true; // nothing written into the part yet, or no part open
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (needsCode(text, i) || (partStart && TPkgLexer::IsBlank(c))) {
            if (open)
                out += QLatin1Char('"');
            open = false;
            partStart = true;
            out += QStringLiteral("<%1>").arg(c.unicode());
            continue;
        }
        if (!open)
            out += QLatin1Char('"');
        open = true;
        partStart = false;
        out += c;
    }
    if (open)
        out += QLatin1Char('"');
    return out;
}

QString firstWordOf(TFileOptionKind kind)
{
    for (const TFileOptionWord &row : FileOptionWords())
        if (row.Kind == kind)
            return row.Word;
    return {};
}

// The operation word of an entry: of the words of its operation, the one that sets most of its
// bits (FM rather than FR for a file run by its MIME type).
const TFileOptionWord *operationWord(quint32 operation, quint32 bits)
{
    const TFileOptionWord *best = nullptr;
    for (const TFileOptionWord &row : FileOptionWords())
        if (row.Kind == TFileOptionKind::Operation && row.Operation == operation
            && (bits & row.Bits) == row.Bits && (!best || row.Bits > best->Bits))
            best = &row;
    return best;
}

// Each run word takes its bits, so RA leaves no RI behind; the after-install bit alone has no word.
QStringList runWords(quint32 bits)
{
    QStringList words;
    for (const TFileOptionWord &row : FileOptionWords()) {
        if (row.Kind == TFileOptionKind::Run && (bits & row.Bits) == row.Bits) {
            words << row.Word;
            bits &= ~row.Bits;
        }
    }
    return words;
}

// The word that sets exactly the bits of a text entry, else the one that sets none (the reader
// gives every text word's entry a text operation); no word for no bits.
QString textWord(quint32 bits)
{
    if (bits == 0)
        return {};
    QString fallback;
    for (const TFileOptionWord &row : FileOptionWords()) {
        if (row.Kind != TFileOptionKind::Text)
            continue;
        if (row.Bits == bits)
            return row.Word;
        if (row.Bits == 0 && fallback.isEmpty())
            fallback = row.Word;
    }
    return fallback;
}

// The words of the operation and of the bits that belong to it. Plain files need none: the
// reader starts every entry as an install entry.
QString operationText(const TSISFileDescription &entry)
{
    const quint32 bits = entry.Options & ~FileOption::VerifyOnRestore;
    if (entry.Operation == FileOperation::None)
        return bits == 0 ? firstWordOf(TFileOptionKind::Modifiable) : QString();
    const TFileOptionWord *operation = operationWord(entry.Operation, bits);
    if (!operation || operation->Operation == FileOperation::Install)
        return {};
    QStringList words { operation->Word };
    if (operation->Bits & FileOption::RunByMime)
        words << quoted(entry.MimeType.Text);
    if (entry.Operation == FileOperation::Run)
        words << runWords(bits & ~operation->Bits);
    const QString text = entry.Operation == FileOperation::Text ? textWord(bits) : QString();
    if (!text.isEmpty())
        words << text;
    return words.join(kSeparator);
}

QString quotedList(const TSISStringArray &strings, const QString &separator)
{
    QStringList parts;
    for (int i = 0; i < strings.Count(); ++i)
        parts.append(quoted(strings.Strings(i)));
    return parts.join(separator);
}

// The reader wants one name per language; a package without any gets empty ones.
QString perLanguageText(const TSISStringArray &names, int languages)
{
    // Names that exist are written as they are, even when their number differs from the number of
    // languages.
    if (names.Count() > 0)
        return quotedList(names, kSeparator);
    QStringList empty;
    // At least one empty name is written, so a package without languages still gets a "" in its
    // header.
    for (int i = 0; i < std::max(languages, 1); ++i)
        empty << QStringLiteral("\"\"");
    return empty.join(kSeparator);
}

QString numberText(qint32 value)
{
    if (value >= 0 && value <= 9)
        return QString::number(value);
    return UidText(quint32(value));
}

QString typeText(const TSISInfo &info)
{
    QString text = InstallTypeCode(info.InstallType);
    for (const THeaderOptionWord &option : HeaderOptionWords())
        if (info.InstallFlags & option.Flag)
            text += kSeparator + option.Word;
    return text;
}

QString versionText(const TSISVersion &version)
{
    return QString::asprintf("%d, %d, %d", version.Major, version.Minor, version.Build);
}

bool isGreater(const TSISVersion &a, const TSISVersion &b)
{
    if (a.Major != b.Major)
        return a.Major > b.Major;
    if (a.Minor != b.Minor)
        return a.Minor > b.Minor;
    return a.Build > b.Build;
}

QString dependencyVersionText(const TSISVersionRange &range)
{
    // A negative lower major number stands for any version; an upper bound is not looked at in
    // that case.
    if (range.From.Major < 0)
        return QStringLiteral("*, *, *");
    QString text = versionText(range.From);
    // The reader refuses an upper bound below the lower one, so such a bound is left out.
    if (range.HasTo() && !isGreater(range.From, range.To))
        text += QStringLiteral(" ~ ") + versionText(range.To);
    return text;
}

QString optionsText(const TSISSupportedOptions &options)
{
    QString text;
    const int count = options.Options.Count();
    for (int i = 0; i < count; ++i) {
        const TSISStringArray &names = options.Options.Item(i).Names;
        // Two options with two names each give !({"A","B"}, then a line break, {"C","D"}, a line
        // break and the closing parenthesis. Options with a single name stay on one line, as in
        // !({"A"},{"B"}).
        text += QLatin1Char('{') + quotedList(names, QStringLiteral(",")) + QLatin1Char('}');
        if (i + 1 < count)
            text += QLatin1Char(',');
        if (names.Count() >= 2)
            text += kCrLf;
    }
    return QStringLiteral("!(%1)").arg(text);
}

QString versionPattern()
{
    QStringList letters;
    for (const TComparisonWord &comparison : ComparisonWords())
        letters << comparison.Letters;
    return QLatin1Char('^') + QRegularExpression::escape(kPkgVersionFile)
        + QStringLiteral("(0x[1-9a-f][0-9a-f]*|0x0),(%1),(0|[1-9][0-9]*),(0|[1-9][0-9]*),(0|[1-9][0-9]*)$")
              .arg(letters.join(QLatin1Char('|')));
}

// The middle part of a version or file-existence test.
// A version test only when the reader turns it back into this very text (the UID in lower-case
// hex without leading zeros, plain decimals); any other text stays a file test.
QString existsText(const QString &value)
{
    static const QRegularExpression version(versionPattern());
    if (!version.match(value).hasMatch())
        return QStringLiteral("(%1(%2))").arg(ConditionWordText(TConditionWordId::Exists), quoted(value));
    QString rest = value.mid(kPkgVersionFile.size());
    for (const TComparisonWord &comparison : ComparisonWords()) {
        const qsizetype found = rest.indexOf(comparison.Letters, 0, Qt::CaseInsensitive);
        if (found >= 0) {
            rest.replace(found, comparison.Letters.size(), comparison.Symbol);
            break;
        }
    }
    return QStringLiteral("%1(%2)").arg(ConditionWordText(TConditionWordId::Version), rest);
}

QString conditionT(const TSISExpression *x);

QString rightText(const TSISExpression &x)
{
    const TSISExpression *right = x.RightOperand.get();
    if (!right)
        return {};
    if (right->Operator == ExprOperator::Number) {
        const TSISExpression *left = x.LeftOperand.get();
        // Numbers compared with a variable above 10 are written in decimal, others by numberText.
        // The value 300 reads 300 next to variable 11 but 0x0000012C next to variable 10.
        if (left && left->Operator == ExprOperator::Variable && left->IntegerValue > 10)
            return QString::number(right->IntegerValue);
        return numberText(right->IntegerValue);
    }
    return conditionT(right);
}

QString conditionT(const TSISExpression *x)
{
    if (!x)
        return {};
    QString left = conditionT(x->LeftOperand.get());
    QString right = rightText(*x);
    QString middle;
    switch (x->Operator) {
    case ExprOperator::Equal:
    case ExprOperator::NotEqual:
    case ExprOperator::Greater:
    case ExprOperator::Less:
    case ExprOperator::GreaterOrEqual:
    case ExprOperator::LessOrEqual:
        middle = ComparisonSymbol(x->Operator);
        break;
    case ExprOperator::And:
        middle = QLatin1Char(' ') + ConditionWordText(TConditionWordId::And) + QLatin1Char(' ');
        break;
    case ExprOperator::Or:
        middle = QLatin1Char(' ') + ConditionWordText(TConditionWordId::Or) + QLatin1Char(' ');
        break;
    case ExprOperator::Not:
        middle = QStringLiteral("(%1 %2)").arg(ConditionWordText(TConditionWordId::Not), left);
        left.clear();
        break;
    case ExprOperator::Exists:
        middle = existsText(x->StringValue.Text);
        break;
    case ExprOperator::AppProperties:
        middle = QStringLiteral("(%1(%2, %3))")
                     .arg(ConditionWordText(TConditionWordId::AppProperty), left,
                         conditionT(x->RightOperand.get()));
        left.clear();
        right.clear();
        break;
    case ExprOperator::Package:
        middle = QStringLiteral("(%1(%2))").arg(ConditionWordText(TConditionWordId::Package), left);
        left.clear();
        break;
    case ExprOperator::String:
        middle = quoted(x->StringValue.Text);
        break;
    case ExprOperator::Option:
        middle
            = QStringLiteral("(%1%2)").arg(ConditionWordText(TConditionWordId::Option)).arg(x->IntegerValue);
        break;
    case ExprOperator::Variable:
        middle = VariableName(quint32(x->IntegerValue));
        break;
    case ExprOperator::Number:
        middle = numberText(x->IntegerValue);
        break;
    default:
        break;
    }
    QString text = left + middle + right;
    if (!left.isEmpty() && !middle.isEmpty() && !right.isEmpty())
        text = QLatin1Char('(') + text + QLatin1Char(')');
    // NOT 0 is how an ELSE branch is stored.
    if (text == QStringLiteral("(%1 0)").arg(ConditionWordText(TConditionWordId::Not)))
        text = PkgKeyword::Else;
    return text;
}

} // namespace

QString ConditionText(const TSISExpression &expression)
{
    QString text = conditionT(&expression);
    // Removes one outer pair: (a AND b) becomes a AND b, and (PACKAGE(x)) becomes PACKAGE(x). A
    // Version(...) test does not start with a parenthesis and so keeps its own.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2);
    return text;
}

QString FileOptionsText(const TSISFileDescription &entry)
{
    QString text = operationText(entry);
    // Verify on restore is written where the reader would not set it by itself and can take it.
    if ((entry.Options & FileOption::VerifyOnRestore) && entry.Operation == FileOperation::Install
        && !VerifiedOnRestore(entry.Target.Text)) {
        const QString verify = firstWordOf(TFileOptionKind::Verify);
        text = text.isEmpty() ? verify : verify + kSeparator + text;
    }
    return text;
}

QString PkgSourceName(const TSISFileDescription &entry)
{
    return ExtractionHostName(entry);
}

QString JoinPkgLines(const QStringList &lines)
{
    QString text;
    // An item that already ends with a line break is followed by an empty line; GeneratePkg uses
    // this to space its sections.
    for (const QString &line : lines)
        text += line + kCrLf;
    return text;
}

QString GeneratePkgText(TSISController &controller, TPkgGeneratorSettings settings)
{
    QStringList lines;
    // A fresh generator is used for each call, so no names or indent carry over between scripts.
    TPkgGenerator(settings).GeneratePkg(controller, lines);
    return JoinPkgLines(lines);
}

TPkgGenerator::TPkgGenerator(TPkgGeneratorSettings settings)
    : m_settings(settings)
{
}

void TPkgGenerator::GeneratePkg(TSISController &c, QStringList &lines)
{
    const TSISInfo &info = c.Info;
    if (c.SupportedLanguages.Count() > 0) {
        QStringList codes;
        for (quint32 number : c.SupportedLanguages.Codes()) {
            const QString code = LanguageCode(number & 0xFFFF);
            codes << (code.isEmpty() ? QString::number(number) : code);
        }
        lines << kComment + QStringLiteral("Languages") << QLatin1Char('&') + codes.join(kSeparator) + kCrLf;
    }

    lines << kComment + QStringLiteral("Package header");
    lines << QStringLiteral("#{%1}, (%2), %3, %4, %5, TYPE=%6")
                 .arg(perLanguageText(info.Names, c.SupportedLanguages.Count()), UidText(info.UID()))
                 .arg(info.Version.Major)
                 .arg(info.Version.Minor)
                 .arg(info.Version.Build)
                 .arg(typeText(info))
            + kCrLf;

    const auto &devices = c.Prerequisites.TargetDevices;
    const auto &dependencies = c.Prerequisites.Dependencies;
    if (devices.Count() + dependencies.Count() > 0) {
        QString item = kComment + QStringLiteral("Dependencies") + kCrLf;
        for (int i = 0; i < devices.Count(); ++i) {
            const TSISDependency &d = devices.Item(i);
            item += QStringLiteral("[%1], %2, {%3}")
                        .arg(UidText(d.UID), dependencyVersionText(d.VersionRange),
                            quotedList(d.Names, kSeparator))
                + kCrLf;
        }
        for (int i = 0; i < dependencies.Count(); ++i) {
            const TSISDependency &d = dependencies.Item(i);
            item += QStringLiteral("(%1), %2, {%3}")
                        .arg(UidText(d.UID), dependencyVersionText(d.VersionRange),
                            quotedList(d.Names, kSeparator))
                + kCrLf;
        }
        lines << item;
    }

    lines << kComment + QStringLiteral("Vendor names");
    lines << QStringLiteral("%{") + perLanguageText(info.VendorNames, c.SupportedLanguages.Count())
            + QLatin1Char('}');
    lines << QLatin1Char(':') + quoted(info.VendorUniqueName.Text);
    lines << QString();

    if (c.Logo) {
        const TSISFileDescription &logo = c.Logo->FileDescription();
        lines << kComment + QStringLiteral("Logo");
        const QString source = m_settings.StubPackage ? QString()
            : m_settings.Plan                         ? m_settings.Plan->FilePath(&c, logo.FileIndex)
                                                      : PkgSourceName(logo);
        lines << QStringLiteral("=%1, %2, %3")
                     .arg(quoted(source), quoted(logo.MimeType.Text), quoted(logo.Target.Text))
                + kCrLf;
    }

    const TSISPropertiesArray &properties = c.Properties.Array;
    if (properties.Count() > 0) {
        QStringList pairs;
        for (int i = 0; i < properties.Count(); ++i)
            pairs << QString::asprintf("%d=%d", properties.Items(i).Key, properties.Items(i).Value);
        lines << kComment + QStringLiteral("PKG properties");
        lines << QStringLiteral("+(") + pairs.join(kSeparator) + QLatin1Char(')') + kCrLf;
    }

    const qsizetype before = lines.size();
    BlockLines(c.InstallBlock, lines);
    if (lines.size() > before)
        lines << kCrLf;
}

// Gives an entry the name its file has after extraction. The first call for a file index settles
// the name; without a plan, later calls for that index return the same one.
QString TPkgGenerator::sourceName(TSISFileDescription &entry, TSISController &controller)
{
    if (entry.Operation == FileOperation::Null || m_settings.StubPackage)
        return {};
    if (m_settings.Plan)
        return m_settings.Plan->FilePath(&controller, entry.FileIndex);
    // This lookup must come before the clash test: a second entry with the same file index would
    // otherwise find its own name in use and get a different one.
    const auto known = m_namesByIndex.constFind(entry.FileIndex);
    if (known != m_namesByIndex.constEnd())
        return *known;
    QString name = PkgSourceName(entry);
    // Names are compared in lower case, so a.txt and A.TXT clash on hosts that ignore case. The
    // later one gets a name built from the data index and its file index.
    if (m_usedNames.contains(name.toLower()))
        name = IndexedName(name, controller.AbsoluteDataIndex(), entry.FileIndex);
    // An empty name is not recorded, so it never counts as taken.
    if (!name.isEmpty()) {
        m_namesByIndex.insert(entry.FileIndex, name);
        m_usedNames.insert(name.toLower());
    }
    return name;
}

void TPkgGenerator::BlockLines(TSISInstallBlock &block, QStringList &lines)
{
    TSISController *controller = block.OwningController();
    const bool ownBlock = block.Branch() == nullptr;
    if (ownBlock) {
        m_usedNames.clear();
        m_namesByIndex.clear();
        m_indent = 0;
    }
    const QString indent(m_indent, QLatin1Char(' '));

    for (int i = 0; i < block.Controllers.Count(); ++i) {
        TSISController &embedded = block.Controllers.Controller(i);
        QString file = m_settings.Plan ? m_settings.Plan->PackagePath(&embedded) : QString();
        if (file.isEmpty())
            file = SafeComponent(embedded.PackageName()) + QStringLiteral(".sis");
        lines << indent + QStringLiteral("@%1, (%2)").arg(quoted(file), UidText(embedded.Info.UID()));
    }
    if (block.Controllers.Count() > 0 && m_indent == 0)
        lines << QString();

    QString prefix;
    if (m_settings.ExtractToSubfolders && !m_settings.Plan && controller && controller->ParentController())
        prefix = SafeComponent(controller->PackageName()) + QLatin1Char('/');

    for (int i = 0; i < block.Files.Count(); ++i) {
        TSISFileDescription &entry = block.Files.Item(i);
        QString source = controller ? sourceName(entry, *controller) : QString();
        if (!source.isEmpty())
            source.prepend(prefix);
        QString item = indent + quoted(source) + QLatin1Char('-') + quoted(entry.Target.Text);
        const QString options = FileOptionsText(entry);
        if (!options.isEmpty())
            item += kSeparator + options;
        lines << item;
    }

    if (ownBlock && controller && controller->SupportedOptions.Options.Count() > 0)
        lines << optionsText(controller->SupportedOptions) + kCrLf;

    for (int i = 0; i < block.Ifs.Count(); ++i)
        IfLines(block.Ifs.If(i), ownBlock, lines);
}

void TPkgGenerator::IfLines(TSISIf &branch, bool inOwnBlock, QStringList &lines)
{
    const QString indent(m_indent, QLatin1Char(' '));
    auto nestedBlock = [this](TSISInstallBlock &block) {
        QStringList nested;
        m_indent += 3;
        BlockLines(block, nested);
        m_indent -= 3;
        return nested;
    };

    const QString condition = ConditionText(branch.Expression);
    const QStringList body = nestedBlock(branch.InstallBlock);
    if (!condition.isEmpty())
        lines << indent + PkgKeyword::If + QLatin1Char(' ') + condition << body;

    for (int i = 0; i < branch.ElseIfs.Count(); ++i) {
        TSISElseIf &elseIf = branch.ElseIfs.Item(i);
        const QString text = ConditionText(elseIf.Expression);
        const QString keyword
            = text.startsWith(PkgKeyword::Else) ? QString() : PkgKeyword::ElseIf + QLatin1Char(' ');
        const QStringList elseBody = nestedBlock(elseIf.InstallBlock);
        lines << indent + keyword + text << elseBody;
    }

    lines << indent + PkgKeyword::EndIf;
    if (inOwnBlock)
        lines << QString();
}
