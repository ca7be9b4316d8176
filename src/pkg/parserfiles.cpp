// File, logo and embedded-package statements.

#include "base/checksum.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "pkg/messages.h"
#include "pkg/parser.h"
#include "pkg/paths.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 kSisUid1 = 0x10201A7A;

// Words that are no operation of their own.
enum class Special : quint8 { None, Modifiable, Verify };

struct OptionWord
{
    QLatin1String longName;
    QLatin1String shortName;
    int operation; // 0 = none
    quint32 bits; // 0 = none
    bool replaces; // the bits replace all earlier ones
    Special special = Special::None;
};

const OptionWord *findOptionWord(const QString &word)
{
    using namespace PkgInstallOption;
    static const OptionWord words[] = {
        { QLatin1String("FILE"), QLatin1String("FF"), PkgFileOp::Install, 0, false },
        { QLatin1String("FILERUN"), QLatin1String("FR"), PkgFileOp::Run, 0, false },
        { QLatin1String("FILEMIME"), QLatin1String("FM"), PkgFileOp::Run, RunByMime, true },
        { QLatin1String("FILETEXT"), QLatin1String("FT"), PkgFileOp::Text, 0, false },
        { QLatin1String("FILENULL"), QLatin1String("FN"), PkgFileOp::Null, 0, false },
        { QLatin1String("RUNINSTALL"), QLatin1String("RI"), 0, RunInstall, false },
        { QLatin1String("RUNREMOVE"), QLatin1String("RR"), 0, RunRemove, false },
        { QLatin1String("RUNBOTH"), QLatin1String("RB"), 0, RunInstall | RunRemove, false },
        { QLatin1String("RUNWAITEND"), QLatin1String("RW"), 0, RunWaitEnd, false },
        { QLatin1String("RUNSENDEND"), QLatin1String("RS"), 0, RunSendEnd, false },
        { QLatin1String("RUNBEFORESHUTDOWN"), QLatin1String("RBS"), 0, RunBeforeShutdown, false },
        // RA runs the file after installing it, so it is an install-time run as well.
        { QLatin1String("RUNAFTERINSTALL"), QLatin1String("RA"), 0, RunAfterInstall | RunInstall, false },
        // Continuing is what a text file does anyway: no bit of its own.
        { QLatin1String("TEXTCONTINUE"), QLatin1String("TC"), PkgFileOp::Text, 0, true },
        { QLatin1String("TEXTSKIP"), QLatin1String("TS"), 0, TextSkip, true },
        { QLatin1String("TEXTABORT"), QLatin1String("TA"), 0, TextAbort, true },
        { QLatin1String("TEXTEXIT"), QLatin1String("TE"), 0, TextExit, true },
        { QLatin1String("FORCEABORT"), QLatin1String("FA"), 0, ForceAbort, true },
        { QLatin1String("MODIFIABLE"), QLatin1String("MF"), 0, 0, false, Special::Modifiable },
        { QLatin1String("VERIFY"), QLatin1String("VR"), PkgFileOp::Install, VerifyOnRestore, false,
            Special::Verify },
    };
    for (const OptionWord &entry : words)
        if (word == entry.longName || word == entry.shortName)
            return &entry;
    return nullptr;
}

// Only the part up to and including the last "." of a target is checked for a data-less entry
// whose file name is made at install time.
QString checkedTargetPart(const QString &target, const QStringList &sources, quint8 operation)
{
    if (sources.size() == 1 && sources.first().isEmpty() && operation != PkgFileOp::Null) {
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? QString() : target.left(dot + 1);
    }
    return target;
}

} // namespace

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
    for (;;) {
        m_lex.SkipBlanksAndComments();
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

bool TPkgParser::startsEmbeddedPackages() const
{
    qsizetype i = 1;
    const QStringView rest = m_lex.Rest();
    while (i < rest.size() && TPkgLexer::IsBlank(rest.at(i)))
        ++i;
    return i < rest.size() && rest.at(i) == QLatin1Char('@');
}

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
    if (int(packages.size()) != m_result.LanguageCount())
        throwPkgError(PkgMessage::LanguageFilesCount, { braceLine });
    m_lex.Take(QLatin1Char('}'));
    m_lex.Take(QLatin1Char(','));
    m_lex.UidInParentheses();
    for (size_t i = 0; i < packages.size(); ++i) {
        languageBranch(block, int(i)).Block.EmbeddedPackages.push_back(packages[i]);
    }
}

QStringList TPkgParser::readSources(int *braceLine)
{
    if (!m_lex.StartsWith(QLatin1Char('{')))
        return { m_lex.QuotedString() };
    *braceLine = m_lex.Line();
    m_lex.Consume(1);
    QStringList sources;
    while (m_lex.StartsQuotedString())
        sources.append(m_lex.QuotedString());
    if (sources.isEmpty())
        throwPkgError(PkgMessage::Expected, { QStringLiteral("\""), *braceLine });
    if (sources.size() != m_result.LanguageCount())
        throwPkgError(PkgMessage::LanguageFilesCount, { *braceLine });
    m_lex.Take(QLatin1Char('}'));
    return sources;
}

void TPkgParser::readFileOptions(TPkgInstFile &file)
{
    using namespace PkgInstallOption;
    bool operationWord = false;
    bool verify = false;
    bool modifiable = false;
    while (m_lex.StartsWith(QLatin1Char(','))) {
        m_lex.Consume(1);
        const QString token = m_lex.Token();
        const QString word = TrimBlanks(token).toUpper();
        const OptionWord *option = findOptionWord(word);
        if (!option)
            throwPkgError(PkgMessage::UnknownInstallOption, { word, m_lex.Line() });
        const int line = m_lex.Line();
        m_lex.Consume(token.size());
        const bool isOperation = option->operation && option->special == Special::None;
        // MF only stands before an operation word; VR only with plain install entries.
        const bool incompatible = (option->special == Special::Modifiable && operationWord)
            || (option->special == Special::Verify && operationWord && file.Operation != PkgFileOp::Install)
            || (verify && isOperation && option->operation != PkgFileOp::Install)
            || (verify && !option->operation && option->bits);
        if (incompatible)
            throwError(QStringLiteral("Incompatible install option \"%1\" at line %2").arg(word).arg(line));
        verify = verify || option->special == Special::Verify;
        modifiable = modifiable || option->special == Special::Modifiable;
        operationWord = operationWord || isOperation || (option->bits && !option->operation);
        if (option->operation)
            file.Operation = quint8(option->operation);
        if (option->bits == RunByMime) {
            m_lex.Take(QLatin1Char(','));
            file.MimeType = m_lex.QuotedString();
            if (file.InstallOptions != 0)
                throwPkgError(PkgMessage::Expected,
                    { QStringLiteral("FILEMIME, mime-type[, run-options]"), m_lex.Line() });
        }
        if (option->bits || option->replaces)
            file.InstallOptions = option->replaces ? option->bits : file.InstallOptions | option->bits;
    }
    // A file run by its MIME type is run when installed unless the script says when.
    if ((file.InstallOptions & RunByMime) && !(file.InstallOptions & (RunInstall | RunRemove)))
        file.InstallOptions |= RunInstall;
    if (file.Operation != PkgFileOp::Text && (file.InstallOptions & TextBits))
        file.Operation = PkgFileOp::Text;
    if (file.Operation != PkgFileOp::Run && (file.InstallOptions & RunBits))
        file.Operation = PkgFileOp::Run;
    // MF alone: an entry of operation 0, which the installer neither copies nor runs.
    if (modifiable && !operationWord)
        file.Operation = 0;
}

void TPkgParser::checkFileTarget(
    const QString &target, const QStringList &sources, quint8 operation, int line)
{
    const bool bad = target.isEmpty() ? operation != PkgFileOp::Text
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
    if (VerifiedOnRestore(file.TargetName))
        file.InstallOptions |= PkgInstallOption::VerifyOnRestore;
    checkFileTarget(file.TargetName, sources, file.Operation, targetLine);
    if (!(file.InstallOptions & PkgInstallOption::RunByMime))
        file.MimeType.clear();
    // A removal entry carries no data, so language variants of it would all be the same.
    if (sources.size() == 1 || file.Operation == PkgFileOp::Null) {
        file.SourceName = hostPaths.first();
        block.Files.push_back(file);
        return;
    }
    for (qsizetype i = 0; i < hostPaths.size(); ++i) {
        file.SourceName = hostPaths.at(i);
        languageBranch(block, int(i)).Block.Files.push_back(file);
    }
}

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
        targetLine = m_lex.Line();
        logo->TargetName = m_lex.QuotedString();
    }
    logo->TargetName.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString &target = logo->TargetName;
    if (!target.isEmpty() && (FirstInvalidTargetChar(target, PkgFileOp::Run) != 0 || !HasDrivePrefix(target)))
        throwPkgError(PkgMessage::InvalidDestination, { target, targetLine });
    logo->Operation = target.isEmpty() ? PkgFileOp::Run : PkgFileOp::Install | PkgFileOp::Run;
    logo->InstallOptions = 10;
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

TEmbeddedPkg TPkgParser::readEmbeddedPackageFile(const QString &name, const quint32 *expectedUid)
{
    TEmbeddedPkg package;
    package.FileName = sourceHostPath(name);
    if (package.FileName.isEmpty())
        throwPkgError(PkgMessage::FileNotFound, { name });
    QFile file;
    OpenForReading(file, package.FileName, name);
    const QByteArray header = file.read(16);
    const QString bareName = SourceFileName(name);
    if (header.size() < 16 || qFromLittleEndian<quint32>(header.constData()) != kSisUid1)
        throwPkgError(PkgMessage::PackageNotSupported, { bareName });
    const quint32 uid2 = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 uid3 = qFromLittleEndian<quint32>(header.constData() + 8);
    if (qFromLittleEndian<quint32>(header.constData() + 12) != UidChecksum(kSisUid1, uid2, uid3))
        throwPkgError(PkgMessage::PackageCorrupted, { bareName });
    package.Uid = uid3;
    if (expectedUid && *expectedUid != uid3)
        throwPkgError(PkgMessage::PackageUidDiffers, { qint64(*expectedUid), bareName, qint64(uid3) });
    return package;
}
