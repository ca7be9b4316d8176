// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/languageid.h"

#include <algorithm>
#include <array>

namespace {

// Converts between QLocale and 16-bit Windows language identifiers, and decides whether texts in
// one language suit a user of another. An identifier holds the primary language in its low ten
// bits and the sublanguage in the high six; two constant tables supply these parts.
// WindowsLanguageId() packs them and LocaleOfLanguageId() looks them up in reverse, while
// LanguageServes() compares identifiers without a locale. Chinese of Taiwan is handled in code in
// both directions, so a change to it must be made twice. Nothing here keeps state between calls.
struct LanguageRow
{
    QLocale::Language language;
    quint16 primary; // primary language identifier, the low ten bits
};

// Pairs a language and territory with the number that goes above the primary bits, so it must stay
// below 64. India's 16 with English 9 gives 16 * 1024 + 9 = 16393. A row with AnyTerritory applies
// to its language wherever it is spoken.
struct TerritoryRow
{
    QLocale::Language language;
    QLocale::Territory territory;
    quint16 sublanguage; // the high six bits
};

// The order matters where two languages share a primary identifier: the reverse lookup takes the
// first row, so Serbian must stay behind Croatian and Nynorsk behind Bokmal. A language should
// have one row, since the forward lookup keeps the last match.
constexpr std::array kLanguages = {
    LanguageRow { QLocale::Arabic, 0x01 },
    LanguageRow { QLocale::Bulgarian, 0x02 },
    LanguageRow { QLocale::Catalan, 0x03 },
    LanguageRow { QLocale::Chinese, 0x04 },
    LanguageRow { QLocale::Czech, 0x05 },
    LanguageRow { QLocale::Danish, 0x06 },
    LanguageRow { QLocale::German, 0x07 },
    LanguageRow { QLocale::Greek, 0x08 },
    LanguageRow { QLocale::English, 0x09 },
    LanguageRow { QLocale::Spanish, 0x0A },
    LanguageRow { QLocale::Finnish, 0x0B },
    LanguageRow { QLocale::French, 0x0C },
    LanguageRow { QLocale::Hebrew, 0x0D },
    LanguageRow { QLocale::Hungarian, 0x0E },
    LanguageRow { QLocale::Icelandic, 0x0F },
    LanguageRow { QLocale::Italian, 0x10 },
    LanguageRow { QLocale::Japanese, 0x11 },
    LanguageRow { QLocale::Korean, 0x12 },
    LanguageRow { QLocale::Dutch, 0x13 },
    LanguageRow { QLocale::NorwegianBokmal, 0x14 },
    LanguageRow { QLocale::Polish, 0x15 },
    LanguageRow { QLocale::Portuguese, 0x16 },
    LanguageRow { QLocale::Romanian, 0x18 },
    LanguageRow { QLocale::Russian, 0x19 },
    LanguageRow { QLocale::Croatian, 0x1A },
    LanguageRow { QLocale::Slovak, 0x1B },
    LanguageRow { QLocale::Albanian, 0x1C },
    LanguageRow { QLocale::Swedish, 0x1D },
    LanguageRow { QLocale::Thai, 0x1E },
    LanguageRow { QLocale::Turkish, 0x1F },
    LanguageRow { QLocale::Urdu, 0x20 },
    LanguageRow { QLocale::Indonesian, 0x21 },
    LanguageRow { QLocale::Ukrainian, 0x22 },
    LanguageRow { QLocale::Belarusian, 0x23 },
    LanguageRow { QLocale::Slovenian, 0x24 },
    LanguageRow { QLocale::Estonian, 0x25 },
    LanguageRow { QLocale::Latvian, 0x26 },
    LanguageRow { QLocale::Lithuanian, 0x27 },
    LanguageRow { QLocale::Persian, 0x29 },
    LanguageRow { QLocale::Vietnamese, 0x2A },
    LanguageRow { QLocale::Armenian, 0x2B },
    LanguageRow { QLocale::Basque, 0x2D },
    LanguageRow { QLocale::Macedonian, 0x2F },
    LanguageRow { QLocale::Afrikaans, 0x36 },
    LanguageRow { QLocale::Georgian, 0x37 },
    LanguageRow { QLocale::Hindi, 0x39 },
    LanguageRow { QLocale::Malay, 0x3E },
    LanguageRow { QLocale::Kazakh, 0x3F },
    LanguageRow { QLocale::Swahili, 0x41 },
    LanguageRow { QLocale::Bengali, 0x45 },
    LanguageRow { QLocale::Tamil, 0x49 },
    LanguageRow { QLocale::Galician, 0x56 },
    LanguageRow { QLocale::Serbian, 0x1A },
    LanguageRow { QLocale::NorwegianNynorsk, 0x14 },
};

// Territories whose sublanguage is not the default one (1).
constexpr std::array kTerritories = {
    TerritoryRow { QLocale::English, QLocale::UnitedKingdom, 2 },
    TerritoryRow { QLocale::English, QLocale::Australia, 3 },
    TerritoryRow { QLocale::English, QLocale::Canada, 4 },
    TerritoryRow { QLocale::English, QLocale::NewZealand, 5 },
    TerritoryRow { QLocale::English, QLocale::Ireland, 6 },
    TerritoryRow { QLocale::English, QLocale::SouthAfrica, 7 },
    TerritoryRow { QLocale::English, QLocale::India, 16 },
    TerritoryRow { QLocale::Chinese, QLocale::China, 2 },
    TerritoryRow { QLocale::Chinese, QLocale::HongKong, 3 },
    TerritoryRow { QLocale::Chinese, QLocale::Singapore, 4 },
    TerritoryRow { QLocale::French, QLocale::Belgium, 2 },
    TerritoryRow { QLocale::French, QLocale::Canada, 3 },
    TerritoryRow { QLocale::French, QLocale::Switzerland, 4 },
    TerritoryRow { QLocale::German, QLocale::Switzerland, 2 },
    TerritoryRow { QLocale::German, QLocale::Austria, 3 },
    TerritoryRow { QLocale::Spanish, QLocale::Spain, 3 },
    TerritoryRow { QLocale::Spanish, QLocale::Mexico, 2 },
    TerritoryRow { QLocale::Italian, QLocale::Switzerland, 2 },
    TerritoryRow { QLocale::Dutch, QLocale::Belgium, 2 },
    TerritoryRow { QLocale::Portuguese, QLocale::Portugal, 2 },
    TerritoryRow { QLocale::Swedish, QLocale::Finland, 2 },
    TerritoryRow { QLocale::NorwegianNynorsk, QLocale::AnyTerritory, 2 },
    TerritoryRow { QLocale::Serbian, QLocale::AnyTerritory, 2 },
};

// Keeps the low ten bits: 2057 & 0x3FF is 9, English, and 2057 >> 10 is 2, the United Kingdom.
constexpr quint16 kPrimaryMask = 0x3FF;

// Primary languages whose regional forms differ in spelling or script.
constexpr std::array<quint16, 3> kRegionalPrimaries = { 0x04, 0x16, 0x1A };

} // namespace

// Looks up the primary part by language, picks a default sublanguage and lets a territory row
// replace it. German of Austria finds primary 7 and sublanguage 3, so the result is 3 * 1024 + 7 =
// 3079.
quint16 WindowsLanguageId(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    quint16 primary = 0;
    for (const LanguageRow &row : kLanguages)
        if (row.language == language)
            primary = row.primary;
    // No row uses primary 0, so it marks a language that is not in the table, the C locale
    // included; the answer is then English of the United Kingdom.
    if (primary == 0)
        return 2057;
    // Chinese without a territory is most often simplified; Spanish means modern Spain.
    quint16 sublanguage = language == QLocale::Chinese ? 2 : (language == QLocale::Spanish ? 3 : 1);
    // Taiwan has no territory row, so the default of 2 set above would stand without this; the
    // result is 1024 + 4 = 1028.
    if (language == QLocale::Chinese && locale.territory() == QLocale::Taiwan)
        sublanguage = 1;
    // Nynorsk gets sublanguage 2 here in any territory, which tells its 2068 from Bokmal's 1044.
    for (const TerritoryRow &row : kTerritories)
        if (row.language == language
            && (row.territory == locale.territory() || row.territory == QLocale::AnyTerritory))
            sublanguage = row.sublanguage;
    return quint16((sublanguage << 10) | primary);
}

// Asks Qt for the system locale at each call. LoadSettings() uses the result when the settings
// hold no usable identifier.
quint16 SystemLanguageId()
{
    return WindowsLanguageId(QLocale::system());
}

// Splits the identifier, finds the language by its primary part and then a territory by language
// and sublanguage. 3079 splits into 7 and 3 and gives German of Austria.
QLocale LocaleOfLanguageId(quint16 id)
{
    const quint16 primary = id & kPrimaryMask;
    const quint16 sublanguage = id >> 10;
    // The first row of a primary identifier is its main language (Croatian before Serbian).
    const auto row = std::find_if(kLanguages.begin(), kLanguages.end(),
        [primary](const LanguageRow &candidate) { return candidate.primary == primary; });
    // Identifier 0, which stands for no current language elsewhere, also ends here.
    if (row == kLanguages.end())
        return QLocale::c();
    for (const TerritoryRow &territory : kTerritories)
        if (territory.language == row->language && territory.sublanguage == sublanguage
            && territory.territory != QLocale::AnyTerritory)
            return QLocale(row->language, territory.territory);
    // The counterpart of the Taiwan case in WindowsLanguageId(): 1028 has sublanguage 1, for which
    // the table has no Chinese row.
    if (row->language == QLocale::Chinese && sublanguage == 1)
        return QLocale(QLocale::Chinese, QLocale::Taiwan);
    // No row fits the sublanguage, so Qt chooses the territory: 1033 has sublanguage 1 and becomes
    // English of the United States.
    return QLocale(row->language);
}

// Swapping the arguments gives the same answer. TLngCollection::FindForLocales() looks for an
// exact identifier first and uses this for a near match.
bool LanguageServes(quint16 shipped, quint16 wanted)
{
    if (shipped == wanted)
        return true;
    const quint16 primary = shipped & kPrimaryMask;
    if (primary != (wanted & kPrimaryMask))
        return false;
    // A shared primary part is enough unless it is listed as regional: 2057 serves 1033, as both
    // have 9, but 1046 does not serve 2070, as their 0x16 is listed.
    return std::find(kRegionalPrimaries.begin(), kRegionalPrimaries.end(), primary)
        == kRegionalPrimaries.end();
}
