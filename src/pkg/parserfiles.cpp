// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// File, logo and embedded-package statements.

#include "base/checksum.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "legacy/packageformat.h"
#include "pkg/messages.h"
#include "pkg/parser.h"
#include "pkg/paths.h"
#include "pkg/vocabulary.h"

#include <QFile>
#include <QtEndian>

namespace {

// The first 32-bit word a package header must carry; the header checksum below is calculated over
// it as well.
constexpr quint32 kSisUid1 = 0x10201A7A;

// Whether a word sets the operation of the entry: VR does so only to say the entry installs.
bool setsOperation(const TFileOptionWord &option)
{
    return option.Operation != FileOperation::None && option.Kind != TFileOptionKind::Verify;
}

// Only the part up to and including the last "." of a target is checked for a data-less entry
// whose file name is made at install time.
QString checkedTargetPart(const QString &target, const QStringList &sources, quint8 operation)
{
    // A lone empty source marks the data-less entry. For "C:\docs\note.*" the part handed on is
    // "C:\docs\note.", so what follows the last dot is not examined. A Null entry is excluded from
    // this and has its whole target examined.
    if (sources.size() == 1 && sources.first().isEmpty() && operation != FileOperation::Null) {
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? QString() : target.left(dot + 1);
    }
    return target;
}

} // namespace

// An empty source is not an error here: it gives an empty path, which stands for an entry without
// data, and a caller that needs a real file must test for it. The message quotes the source as the
// script writes it, not the resolved path.
QString TPkgParser::sourceHostPath(const QString &source) const
{
    if (source.isEmpty())
        return {};
    const QString path = ResolveSourcePath(m_result.BaseFolder, source);
    if (!SourceFileExists(path))
        throwPkgError(PkgMessage::FileNotFound, { source });
    return path;
}

// Files, embedded packages, and the options and properties statements, which may stand inside
// conditional blocks too but always belong to the whole package.
void TPkgParser::parseFileRun(TPkgInstBlock &block)
{
    // Entries are taken until something that starts none of them, which is left unread for the
    // caller: parseScript goes on to the next statement, readIfBranches looks there for its
    // keyword. Having no entry at all is fine.
    for (;;) {
        m_lex.SkipBlanksAndComments();
        // This test must come before the next one, since a list of language files opens with the
        // same brace and parseFile would otherwise take both.
        if (m_lex.StartsWith(QLatin1Char('{')) && startsEmbeddedPackages())
            parseLanguageEmbeddedPackages(block);
        else if (m_lex.StartsQuotedString() || m_lex.StartsWith(QLatin1Char('{')))
            parseFile(block);
        else if (m_lex.StartsWith(QLatin1Char('@')))
            parseEmbeddedPackage(block);
        else if (m_lex.StartsWith(QLatin1Char('!')))
            parseOptions();
        else if (m_lex.StartsWith(QLatin1Char('+')))
            parseProperties();
        else
            return;
    }
}

// Looks past the brace without consuming anything, so whichever parse method is chosen still finds
// the brace in place.
bool TPkgParser::startsEmbeddedPackages() const
{
    // Starts at 1 because the caller has already seen the brace at 0. In "{ @" index 1 is a blank
    // and index 2 is the "@", so the answer is true.
    qsizetype i = 1;
    const QStringView rest = m_lex.Rest();
    while (i < rest.size() && TPkgLexer::IsBlank(rest.at(i)))
        ++i;
    return i < rest.size() && rest.at(i) == QLatin1Char('@');
}

// Call it with index 0 first and then with rising indexes, adding no other IF block to this block
// in between: index 0 opens a new IF block, and each later index appends an ELSEIF to the last
// one. Three languages thus give one IF and two ELSEIFs.
TPkgElseIf &TPkgParser::languageBranch(TPkgInstBlock &block, int index)
{
    TPkgElseIf *branch = nullptr;
    if (index == 0) {
        block.IfBlocks.push_back(std::make_unique<TPkgIfBlock>());
        branch = block.IfBlocks.back().get();
    } else {
        TPkgIfBlock &ifBlock = *block.IfBlocks.back();
        ifBlock.ElseIfs.push_back(std::make_unique<TPkgElseIf>());
        branch = ifBlock.ElseIfs.back().get();
    }
    // Builds by hand the tree that a written condition "language variable = number" would give,
    // with the number taken from the script's language list at the same index.
    TCondExpression &condition = *branch->Condition;
    condition.EOperator = CondOp::Equal;
    condition.CreateOperand(TCondExpression::Left) = TCondExpression(CondOp::Variable, kLanguageVariable);
    condition.CreateOperand(TCondExpression::Right)
        = TCondExpression(CondOp::Number, qint32(m_result.LanguageAt(index)));
    return *branch;
}

// { @"en.sis" @"fr.sis" }, (uid): one package per language, chosen like language-dependent files.
// The UID is read but, as the SDK compiler does, not compared with the packages'.
void TPkgParser::parseLanguageEmbeddedPackages(TPkgInstBlock &block)
{
    const int braceLine = m_lex.Line();
    m_lex.Consume(1);
    std::vector<TEmbeddedPkg> packages;
    while (m_lex.StartsWith(QLatin1Char('@'))) {
        m_lex.Consume(1);
        packages.push_back(readEmbeddedPackageFile(m_lex.QuotedString(), nullptr));
    }
    // Packages and languages are paired by position, so the counts must agree before any branch is
    // made.
    if (int(packages.size()) != m_result.LanguageCount())
        throwPkgError(PkgMessage::LanguageFilesCount, { braceLine });
    m_lex.Take(QLatin1Char('}'));
    m_lex.Take(QLatin1Char(','));
    m_lex.UidInParentheses();
    // The block is touched only now that the whole statement has been read, so a failing statement
    // leaves no half-built IF block in it.
    for (size_t i = 0; i < packages.size(); ++i) {
        languageBranch(block, int(i)).Block.EmbeddedPackages.push_back(packages[i]);
    }
}

// Never returns an empty list. A plain quoted string gives a list of one and leaves braceLine as
// it was; a braced list must hold one source per language, in the order of the languages.
QStringList TPkgParser::readSources(int *braceLine)
{
    if (!m_lex.StartsWith(QLatin1Char('{')))
        return { m_lex.QuotedString() };
    *braceLine = m_lex.Line();
    m_lex.Consume(1);
    QStringList sources;
    while (m_lex.StartsQuotedString())
        sources.append(m_lex.QuotedString());
    // Tested before the count so that "{ }" is reported as a missing quoted name, not as a wrong
    // number of files.
    if (sources.isEmpty())
        throwPkgError(PkgMessage::Expected, { QStringLiteral("\""), *braceLine });
    if (sources.size() != m_result.LanguageCount())
        throwPkgError(PkgMessage::LanguageFilesCount, { *braceLine });
    m_lex.Take(QLatin1Char('}'));
    return sources;
}

void TPkgParser::readFileOptions(TPkgInstFile &file)
{
    using namespace FileOption;
    // Set by a word that names an operation and also by one that only carries option bits, since
    // such bits can decide the operation after the loop.
    bool operationWord = false;
    bool verify = false;
    bool modifiable = false;
    while (m_lex.StartsWith(QLatin1Char(','))) {
        m_lex.Consume(1);
        const QString token = m_lex.Token();
        // The lookup uses the trimmed upper-case word, but the untrimmed token is what gets
        // consumed, so its own length must be used there.
        const QString word = TrimBlanks(token).toUpper();
        const TFileOptionWord *option = FindFileOptionWord(word);
        if (!option)
            throwPkgError(PkgMessage::UnknownInstallOption, { word, m_lex.Line() });
        // Taken before the word is consumed, because consuming can move the reader on to a later
        // line.
        const int line = m_lex.Line();
        m_lex.Consume(token.size());
        const bool isOperation = setsOperation(*option);
        const bool isVerify = option->Kind == TFileOptionKind::Verify;
        const bool isModifiable = option->Kind == TFileOptionKind::Modifiable;
        // MF only stands before an operation word; VR only with plain install entries.
        const bool incompatible = (isModifiable && operationWord)
            || (isVerify && operationWord && file.Operation != FileOperation::Install)
            || (verify && isOperation && option->Operation != FileOperation::Install)
            || (verify && option->Operation == FileOperation::None && option->Bits);
        if (incompatible)
            throwError(QStringLiteral("Incompatible install option \"%1\" at line %2").arg(word).arg(line));
        // The checks above compare this word with those before it, so the flags take it in only
        // afterwards.
        verify = verify || isVerify;
        modifiable = modifiable || isModifiable;
        operationWord
            = operationWord || isOperation || (option->Bits && option->Operation == FileOperation::None);
        if (option->Operation != FileOperation::None)
            file.Operation = quint8(option->Operation);
        // The MIME type follows as a further quoted argument. This word is refused when earlier
        // words have already set option bits, so run options must come after it.
        if (option->Bits & RunByMime) {
            m_lex.Take(QLatin1Char(','));
            file.MimeType = m_lex.QuotedString();
            if (file.InstallOptions != 0)
                throwPkgError(PkgMessage::Expected,
                    { QStringLiteral("FILEMIME, mime-type[, run-options]"), m_lex.Line() });
        }
        // Bits normally add up, while a replacing word discards the earlier ones: with 1 already
        // set, a word carrying 4 gives 5, or just 4 if it replaces.
        if (option->Bits || option->Replaces)
            file.InstallOptions = option->Replaces ? option->Bits : file.InstallOptions | option->Bits;
    }
    // A file run by its MIME type is run when installed unless the script says when.
    if ((file.InstallOptions & RunByMime) && !(file.InstallOptions & (RunInstall | RunRemove)))
        file.InstallOptions |= RunInstall;
    // Bits decide the operation even when no word named it. If both text and run bits are set the
    // entry ends up as Run, because that test comes last.
    if (file.Operation != FileOperation::Text && (file.InstallOptions & TextBits))
        file.Operation = FileOperation::Text;
    if (file.Operation != FileOperation::Run && (file.InstallOptions & RunBits))
        file.Operation = FileOperation::Run;
    // MF alone: an entry that the installer neither copies nor runs.
    if (modifiable && !operationWord)
        file.Operation = FileOperation::None;
}

void TPkgParser::checkFileTarget(
    const QString &target, const QStringList &sources, quint8 operation, int line)
{
    // Only a Text entry may lack a target. Any other target needs a drive prefix and no invalid
    // character, and which characters count depends on the operation, so the options must have
    // been read first.
    const bool bad = target.isEmpty() ? operation != FileOperation::Text
                                      : !HasDrivePrefix(target)
            || FirstInvalidTargetChar(checkedTargetPart(target, sources, operation), operation) != 0;
    if (bad)
        throwPkgError(PkgMessage::InvalidDestination, { target, line });
}

void TPkgParser::parseFile(TPkgInstBlock &block)
{
    int braceLine = 0;
    const QStringList sources = readSources(&braceLine);
    QStringList hostPaths;
    // Sources are resolved before the target is read, so a missing file is reported ahead of any
    // mistake later in the entry.
    for (const QString &source : sources)
        hostPaths.append(sourceHostPath(source));
    m_lex.Take(QLatin1Char('-'));
    TPkgInstFile file;
    // The target is checked after its options, which may end on a later line; the message names
    // the line the target is written on.
    const int targetLine = m_lex.Line();
    // The SDK compiler takes "/" in a target for "\".
    file.TargetName = m_lex.QuotedString().replace(QLatin1Char('/'), QLatin1Char('\\'));
    readFileOptions(file);
    // Added after the options are read: set earlier, this bit would make the MIME word fail and
    // could be wiped by a replacing word.
    if (VerifiedOnRestore(file.TargetName))
        file.InstallOptions |= FileOption::VerifyOnRestore;
    checkFileTarget(file.TargetName, sources, file.Operation, targetLine);
    // A replacing word after the MIME word can drop its bit, which would leave a MIME type that no
    // longer applies.
    if (!(file.InstallOptions & FileOption::RunByMime))
        file.MimeType.clear();
    // A removal entry carries no data, so language variants of it would all be the same.
    if (sources.size() == 1 || file.Operation == FileOperation::Null) {
        file.SourceName = hostPaths.first();
        block.Files.push_back(file);
        return;
    }
    // Each language gets its own copy of the entry, differing only in the source. With two
    // languages, { "a.txt" "b.txt" } puts a.txt under the IF and b.txt under the ELSEIF, with the
    // same target and options.
    for (qsizetype i = 0; i < hostPaths.size(); ++i) {
        file.SourceName = hostPaths.at(i);
        languageBranch(block, int(i)).Block.Files.push_back(file);
    }
}

// The logo is built apart and stored at the very end, so a failing statement does not disturb
// m_result, and a later logo statement replaces an earlier one.
void TPkgParser::parseLogo()
{
    m_lex.Consume(1);
    const QString source = m_lex.QuotedString();
    const QString hostPath = sourceHostPath(source);
    m_lex.Take(QLatin1Char(','));
    auto logo = std::make_unique<TPkgInstFile>();
    logo->SourceName = hostPath;
    logo->MimeType = m_lex.QuotedString();
    int targetLine = m_lex.Line();
    if (m_lex.StartsWith(QLatin1Char(','))) {
        m_lex.Consume(1);
        // Taken again after the comma, since the target may be written on a later line than the
        // MIME type.
        targetLine = m_lex.Line();
        logo->TargetName = m_lex.QuotedString();
    }
    logo->TargetName.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString &target = logo->TargetName;
    if (!target.isEmpty()
        && (FirstInvalidTargetChar(target, FileOperation::Run) != 0 || !HasDrivePrefix(target)))
        throwPkgError(PkgMessage::InvalidDestination, { target, targetLine });
    // Without a target the logo is only run; with one it is also installed there.
    logo->Operation = target.isEmpty() ? FileOperation::Run : FileOperation::Install | FileOperation::Run;
    logo->InstallOptions = FileOption::RunInstall | FileOption::RunByMime;
    m_result.Logo = std::move(logo);
}

void TPkgParser::parseEmbeddedPackage(TPkgInstBlock &block)
{
    m_lex.Consume(1);
    const QString name = m_lex.QuotedString();
    m_lex.Take(QLatin1Char(','));
    const quint32 uid = m_lex.UidInParentheses();
    block.EmbeddedPackages.push_back(readEmbeddedPackageFile(name, &uid));
}

// Reads just the 16-byte header, four little-endian 32-bit words: three UIDs at offsets 0, 4 and 8
// and their checksum at 12. The third UID becomes the package's own. A null expectedUid skips the
// comparison with the script.
TEmbeddedPkg TPkgParser::readEmbeddedPackageFile(const QString &name, const quint32 *expectedUid)
{
    TEmbeddedPkg package;
    package.FileName = sourceHostPath(name);
    // sourceHostPath lets an empty name through, but an embedded package must have a file.
    if (package.FileName.isEmpty())
        throwPkgError(PkgMessage::FileNotFound, { name });
    QFile file;
    OpenForReading(file, package.FileName, name);
    const QByteArray header = file.read(16);
    const QString bareName = SourceFileName(name);
    // The length is tested first so that a short file is refused before any word is read from its
    // header.
    if (header.size() < 16 || qFromLittleEndian<quint32>(header.constData()) != kSisUid1) {
        // The first part stays as it was: callers compare it.
        const QString refusal = PkgMessageText(PkgMessage::PackageNotSupported, { bareName });
        // The header may be shorter than 16 bytes here, as short files also reach this point.
        if (DetectPackageFormat(header) == TPackageFormat::Legacy)
            throwError(refusal + QStringLiteral(": ") + OlderFormatEmbedRefusal());
        throwError(refusal);
    }
    const quint32 uid2 = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 uid3 = qFromLittleEndian<quint32>(header.constData() + 8);
    if (qFromLittleEndian<quint32>(header.constData() + 12) != UidChecksum(kSisUid1, uid2, uid3))
        throwPkgError(PkgMessage::PackageCorrupted, { bareName });
    package.Uid = uid3;
    // Compared only after the checksum holds, so a damaged header is reported as corrupted and not
    // as a differing UID.
    if (expectedUid && *expectedUid != uid3)
        throwPkgError(PkgMessage::PackageUidDiffers, { qint64(*expectedUid), bareName, qint64(uid3) });
    return package;
}
