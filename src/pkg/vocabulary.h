// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors
#pragma once

// The words of PKG scripts, one table per construct, which the script reader reads and the
// generator writes: file options (operations and option bits), header options, condition words
// and comparison operators, and the statement keywords. A new word is one row here. Install
// types are in sis/packagecodes.h beside their codes; condition variables are the VARS table.

#include "sis/packagecodes.h"

#include <QLatin1String>
#include <QStringView>
#include <span>

namespace PkgKeyword {
constexpr QLatin1String If("IF");
constexpr QLatin1String ElseIf("ELSEIF");
constexpr QLatin1String Else("ELSE");
constexpr QLatin1String EndIf("ENDIF");
constexpr QLatin1String Type("TYPE");
} // namespace PkgKeyword

// What a file option word does to an entry.
enum class TFileOptionKind : quint8 {
    Operation, // sets the operation: FF, FR, FM, FT, FN
    Run, // adds run bits
    Text, // sets the text bits (and the text operation), replacing earlier bits
    Modifiable, // MF: no operation of its own; alone, the entry gets operation None
    Verify, // VR: verify on restore, for install entries only
};

struct TFileOptionWord
{
    QLatin1String Word; // the short form, which the generator writes
    QLatin1String LongWord;
    TFileOptionKind Kind;
    quint32 Operation; // FileOperation the word sets, None for none
    quint32 Bits; // FileOption bits it sets
    bool Replaces; // the bits replace all earlier ones instead of being added
};

// In the order the generator writes the run words: a row is written when all its bits are set and
// no earlier row took them.
std::span<const TFileOptionWord> FileOptionWords();
// The row whose word or long word is the upper-case word; none for an unknown word.
const TFileOptionWord *FindFileOptionWord(QStringView word);

// A header option word; Flag 0 is accepted and changes nothing.
struct THeaderOptionWord
{
    QLatin1String Word;
    QLatin1String LongWord;
    quint8 Flag; // InstallFlag
};

// In the order the generator writes the flags.
std::span<const THeaderOptionWord> HeaderOptionWords();
const THeaderOptionWord *FindHeaderOptionWord(QStringView word);

enum class TConditionWordId : quint8 {
    And,
    Or,
    Not,
    Exists,
    AppProperty,
    Package,
    Option,
    Version,
    SupportedLanguage
};

// A word of a condition, compared without regard to case. The first row of each id is the
// spelling the generator writes; a prefix row matches every word that begins with it (optionN).
struct TConditionWord
{
    QLatin1String Word;
    TConditionWordId Id;
    bool Prefix;
};

std::span<const TConditionWord> ConditionWords();
const TConditionWord *FindConditionWord(QStringView word);
QLatin1String ConditionWordText(TConditionWordId id);

// The comparison operators of conditions with their codes and the two letters that name them in
// version conditions.
struct TComparisonWord
{
    QLatin1String Symbol;
    QLatin1String Letters;
    quint32 Operator; // ExprOperator::Equal ... LessOrEqual
};

std::span<const TComparisonWord> ComparisonWords();
// Operator code of a symbol, 0 when it is none.
quint32 ComparisonOperator(QStringView symbol);
// Symbol and letters of an operator code (empty for other codes).
QLatin1String ComparisonSymbol(quint32 op);
QLatin1String ComparisonLetters(quint32 op);

// The file a version condition and a supported_language condition test for: the prefix, then
// the rest of the condition.
constexpr QLatin1String kPkgVersionFile("\\sys\\install\\pkgversion\\?");
constexpr QLatin1String kSupportedLanguageFile("\\sys\\install\\supportedlanguage\\?");
