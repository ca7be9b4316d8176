// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The tables of PKG words and their look-ups.

#include "pkg/vocabulary.h"

#include "sis/expression.h"

namespace {

using Kind = TFileOptionKind;
using namespace FileOption;

// Translates between the words of a PKG script and the codes used for them, in both directions for
// conditions and comparisons. The tables are constant and searched from the top, and the first
// matching row wins, so row order matters where two rows share a code. The finders return a
// pointer into a table, valid for the whole run, or null for an unknown word. File and header
// option words are compared exactly and must arrive in upper case, while condition words match in
// any case.
constexpr TFileOptionWord kFileOptions[] = {
    { QLatin1String("FF"), QLatin1String("FILE"), Kind::Operation, FileOperation::Install, 0, false },
    { QLatin1String("FR"), QLatin1String("FILERUN"), Kind::Operation, FileOperation::Run, 0, false },
    { QLatin1String("FM"), QLatin1String("FILEMIME"), Kind::Operation, FileOperation::Run, RunByMime, true },
    { QLatin1String("FT"), QLatin1String("FILETEXT"), Kind::Operation, FileOperation::Text, 0, false },
    { QLatin1String("FN"), QLatin1String("FILENULL"), Kind::Operation, FileOperation::Null, 0, false },
    // RA runs the file after installing it, so it is an install-time run as well.
    { QLatin1String("RA"), QLatin1String("RUNAFTERINSTALL"), Kind::Run, FileOperation::None,
        RunAfterInstall | RunInstall, false },
    { QLatin1String("RB"), QLatin1String("RUNBOTH"), Kind::Run, FileOperation::None, RunInstall | RunRemove,
        false },
    { QLatin1String("RI"), QLatin1String("RUNINSTALL"), Kind::Run, FileOperation::None, RunInstall, false },
    { QLatin1String("RR"), QLatin1String("RUNREMOVE"), Kind::Run, FileOperation::None, RunRemove, false },
    { QLatin1String("RBS"), QLatin1String("RUNBEFORESHUTDOWN"), Kind::Run, FileOperation::None,
        RunBeforeShutdown, false },
    { QLatin1String("RW"), QLatin1String("RUNWAITEND"), Kind::Run, FileOperation::None, RunWaitEnd, false },
    { QLatin1String("RS"), QLatin1String("RUNSENDEND"), Kind::Run, FileOperation::None, RunSendEnd, false },
    // Continuing is what a text file does anyway: no bit of its own. It is also the word of a
    // text entry whose bits have no word.
    { QLatin1String("TC"), QLatin1String("TEXTCONTINUE"), Kind::Text, FileOperation::Text, 0, true },
    { QLatin1String("TS"), QLatin1String("TEXTSKIP"), Kind::Text, FileOperation::None, TextSkip, true },
    { QLatin1String("TA"), QLatin1String("TEXTABORT"), Kind::Text, FileOperation::None, TextAbort, true },
    { QLatin1String("TE"), QLatin1String("TEXTEXIT"), Kind::Text, FileOperation::None, TextExit, true },
    { QLatin1String("FA"), QLatin1String("FORCEABORT"), Kind::Text, FileOperation::None, ForceAbort, true },
    { QLatin1String("MF"), QLatin1String("MODIFIABLE"), Kind::Modifiable, FileOperation::None, 0, false },
    { QLatin1String("VR"), QLatin1String("VERIFY"), Kind::Verify, FileOperation::Install, VerifyOnRestore,
        false },
};

// A flag of 0 means that the word is accepted but leaves no trace in the install flags. Removing
// such a row would make parseHeaderOptions reject scripts that use the word.
constexpr THeaderOptionWord kHeaderOptions[] = {
    { QLatin1String("RU"), QLatin1String("ROMUPGRADE"), InstallFlag::RomUpgrade },
    { QLatin1String("SH"), QLatin1String("SHUTDOWNAPPS"), InstallFlag::ShutdownApps },
    { QLatin1String("NR"), QLatin1String("NONREMOVABLE"), InstallFlag::NonRemovable },
    { QLatin1String("NC"), QLatin1String("NOCOMPRESS"), 0 },
    { QLatin1String("IU"), QLatin1String("IUNICODE"), 0 },
    // Builds of the SDK compiler with universal install store a flag for it; ours does not.
    { QLatin1String("H"), QLatin1String("HIDE"), 0 },
};

using Id = TConditionWordId;

// Where two words share an id, the upper row is the one ConditionWordText returns: APPPROP before
// APPCAP, PACKAGE before DEVCAP. The last column marks words that match as a prefix. A new whole
// word that begins with "Option" or "Version" would have to stand above those rows to be found.
constexpr TConditionWord kConditionWords[] = {
    { QLatin1String("AND"), Id::And, false },
    { QLatin1String("OR"), Id::Or, false },
    { QLatin1String("NOT"), Id::Not, false },
    { QLatin1String("EXISTS"), Id::Exists, false },
    { QLatin1String("APPPROP"), Id::AppProperty, false },
    { QLatin1String("APPCAP"), Id::AppProperty, false },
    { QLatin1String("PACKAGE"), Id::Package, false },
    { QLatin1String("DEVCAP"), Id::Package, false },
    { QLatin1String("Option"), Id::Option, true },
    { QLatin1String("Version"), Id::Version, true },
    { QLatin1String("supported_language"), Id::SupportedLanguage, false },
};

// Each operator has a symbol and a two-letter form. ComparisonOperator reads the symbol alone, so
// "ET" is not recognised there and gives 0.
constexpr TComparisonWord kComparisons[] = {
    { QLatin1String("="), QLatin1String("ET"), ExprOperator::Equal },
    { QLatin1String("<>"), QLatin1String("NE"), ExprOperator::NotEqual },
    { QLatin1String(">"), QLatin1String("GT"), ExprOperator::Greater },
    { QLatin1String("<"), QLatin1String("LT"), ExprOperator::Less },
    { QLatin1String(">="), QLatin1String("GE"), ExprOperator::GreaterOrEqual },
    { QLatin1String("<="), QLatin1String("LE"), ExprOperator::LessOrEqual },
};

// Works for rows that have both Word and LongWord, and either spelling finds the same row: "FR"
// and "FILERUN" are equal here, "fr" finds nothing. Condition rows are matched by other rules and
// have their own loop.
template <class Row> const Row *findWord(std::span<const Row> rows, QStringView word)
{
    for (const Row &row : rows)
        if (word == row.Word || word == row.LongWord)
            return &row;
    return nullptr;
}

// The search by code behind ComparisonSymbol and ComparisonLetters; null when the operator is not
// a comparison, which both turn into an empty string.
const TComparisonWord *comparison(quint32 op)
{
    for (const TComparisonWord &row : kComparisons)
        if (row.Operator == op)
            return &row;
    return nullptr;
}

} // namespace

std::span<const TFileOptionWord> FileOptionWords()
{
    // The span refers to the static table itself, so it can be kept without copying the rows.
    return kFileOptions;
}

const TFileOptionWord *FindFileOptionWord(QStringView word)
{
    return findWord(FileOptionWords(), word);
}

std::span<const THeaderOptionWord> HeaderOptionWords()
{
    return kHeaderOptions;
}

// The word has to be trimmed and in upper case already, as parseHeaderOptions prepares it.
const THeaderOptionWord *FindHeaderOptionWord(QStringView word)
{
    return findWord(HeaderOptionWords(), word);
}

std::span<const TConditionWord> ConditionWords()
{
    return kConditionWords;
}

const TConditionWord *FindConditionWord(QStringView word)
{
    for (const TConditionWord &row : kConditionWords) {
        // A prefix row accepts anything after its word: "OPTION3" finds the Option row, and the
        // caller still has to read the "3" itself. The other rows need the whole word, so "and"
        // matches AND but "ANDY" finds nothing.
        const bool match = row.Prefix ? word.startsWith(row.Word, Qt::CaseInsensitive)
                                      : word.compare(row.Word, Qt::CaseInsensitive) == 0;
        if (match)
            return &row;
    }
    return nullptr;
}

// The reverse of FindConditionWord, giving the word in the table's own spelling, so Option comes
// back in mixed case. An id without a row gives an empty string.
QLatin1String ConditionWordText(TConditionWordId id)
{
    for (const TConditionWord &row : kConditionWords)
        if (row.Id == id)
            return row.Word;
    return {};
}

std::span<const TComparisonWord> ComparisonWords()
{
    return kComparisons;
}

quint32 ComparisonOperator(QStringView symbol)
{
    // Whole symbols are compared, so ">=" is not taken for ">" although that row comes earlier.
    for (const TComparisonWord &row : kComparisons)
        if (symbol == row.Symbol)
            return row.Operator;
    // 0 stands for "no comparison symbol", so callers must test for it before using the result as
    // an operator.
    return 0;
}

QLatin1String ComparisonSymbol(quint32 op)
{
    const TComparisonWord *row = comparison(op);
    return row ? row->Symbol : QLatin1String();
}

// For the operator that is written ">=" this gives "GE".
QLatin1String ComparisonLetters(quint32 op)
{
    const TComparisonWord *row = comparison(op);
    return row ? row->Letters : QLatin1String();
}
