// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacytables.h"

#include <array>

namespace {

// Translates the numbers stored in a package into PKG tokens, display names and JSON words, and
// decodes code page 1252 text. The language, type and variable tables are indexed by the stored
// number, so a row's position is its meaning; the file types are searched instead. The lookups
// share no changing state and can be called in any order. An unknown number never fails: token and
// option lookups return an empty string, while names and words return a readable substitute.
struct TLanguageRow
{
    const char *code; // the PKG code of makesis 2.0, or nullptr
    const char *name;
};

// Indexed by the language number. 48 shares "SF" with 11 in makesis 2.0, whose first match
// wins, so it is written as a number; 86, 95 and 99 have no code.
constexpr std::array<TLanguageRow, 100> kLanguages { {
    { nullptr, "Test" },
    { "EN", "UK English" },
    { "FR", "French" },
    { "GE", "German" },
    { "SP", "Spanish" },
    { "IT", "Italian" },
    { "SW", "Swedish" },
    { "DA", "Danish" },
    { "NO", "Norwegian" },
    { "FI", "Finnish" },
    { "AM", "American English" },
    { "SF", "Swiss French" },
    { "SG", "Swiss German" },
    { "PO", "Portuguese" },
    { "TU", "Turkish" },
    { "IC", "Icelandic" },
    { "RU", "Russian" },
    { "HU", "Hungarian" },
    { "DU", "Dutch" },
    { "BL", "Belgian Flemish" },
    { "AU", "Australian English" },
    { "BF", "Belgian French" },
    { "AS", "Austrian German" },
    { "NZ", "New Zealand English" },
    { "IF", "International French" },
    { "CS", "Czech" },
    { "SK", "Slovak" },
    { "PL", "Polish" },
    { "SL", "Slovenian" },
    { "TC", "Taiwan Chinese" },
    { "HK", "Hong Kong Chinese" },
    { "ZH", "PRC Chinese" },
    { "JA", "Japanese" },
    { "TH", "Thai" },
    { "AF", "Afrikaans" },
    { "SQ", "Albanian" },
    { "AH", "Amharic" },
    { "AR", "Arabic" },
    { "HY", "Armenian" },
    { "TL", "Tagalog" },
    { "BE", "Belarussian" },
    { "BN", "Bengali" },
    { "BG", "Bulgarian" },
    { "MY", "Burmese" },
    { "CA", "Catalan" },
    { "HR", "Croatian" },
    { "CE", "Canadian English" },
    { "IE", "International English" },
    { nullptr, "South African English" },
    { "ET", "Estonian" },
    { "FA", "Farsi" },
    { "CF", "Canadian French" },
    { "GD", "Scots Gaelic" },
    { "KA", "Georgian" },
    { "EL", "Greek" },
    { "CG", "Cyprus Greek" },
    { "GU", "Gujarati" },
    { "HE", "Hebrew" },
    { "HI", "Hindi" },
    { "IN", "Indonesian" },
    { "GA", "Irish" },
    { "SZ", "Swiss Italian" },
    { "KN", "Kannada" },
    { "KK", "Kazakh" },
    { "KM", "Khmer" },
    { "KO", "Korean" },
    { "LO", "Lao" },
    { "LV", "Latvian" },
    { "LT", "Lithuanian" },
    { "MK", "Macedonian" },
    { "MS", "Malay" },
    { "ML", "Malayalam" },
    { "MR", "Marathi" },
    { "MO", "Moldavian" },
    { "MN", "Mongolian" },
    { "NN", "Norwegian Nynorsk" },
    { "BP", "Brazilian Portuguese" },
    { "PA", "Punjabi" },
    { "RO", "Romanian" },
    { "SR", "Serbian" },
    { "SI", "Sinhalese" },
    { "SO", "Somali" },
    { "OS", "International Spanish" },
    { "LS", "Latin American Spanish" },
    { "SH", "Swahili" },
    { "FS", "Finland Swedish" },
    { nullptr, "Reserved" },
    { "TA", "Tamil" },
    { "TE", "Telugu" },
    { "BO", "Tibetan" },
    { "TI", "Tigrinya" },
    { "CT", "Cyprus Turkish" },
    { "TK", "Turkmen" },
    { "UK", "Ukrainian" },
    { "UR", "Urdu" },
    { nullptr, "Reserved" },
    { "VI", "Vietnamese" },
    { "CY", "Welsh" },
    { "ZU", "Zulu" },
    { nullptr, "Other" },
} };

// The token is nullptr for types that have none, and the name is set in every row.
struct TTypeRow
{
    const char *token;
    const char *name;
};

// Indexed by the package type. A row inserted in the middle would shift the meaning of all later
// numbers, so new types can only go at the end, with the array size raised.
constexpr std::array<TTypeRow, 8> kTypes { {
    { "SA", "Application" },
    { "SY", "System component" },
    { "SO", "Optional component" },
    { "SC", "Configuration" },
    { "SP", "Patch" },
    { "SU", "Upgrade" },
    { nullptr, "MIDlet suite" },
    { nullptr, "MIDlet" },
} };

// Unlike the other rows, this one carries its own number, because the file types have a gap
// between 8 and 99.
struct TFileTypeRow
{
    quint32 type;
    // Null for types without a PKG token; name and word are set in every row.
    const char *token;
    const char *name;
    // The spelling used in the JSON output. It is separate from the display name, so one can
    // change without the other.
    const char *word;
};

// Searched by the type field, so the order of the rows has no effect on the result.
constexpr std::array<TFileTypeRow, 10> kFileTypes { {
    { 0, "FF", "File", "file" },
    { 1, "FT", "Text", "text" },
    { 2, nullptr, "Component", "component" },
    { 3, "FR", "Run", "run" },
    { 4, "FN", "Null", "null" },
    { 5, "FM", "MIME", "mime" },
    { 6, nullptr, "Sub-package", "subPackage" },
    { 7, nullptr, "Container package", "containerPackage" },
    { 8, nullptr, "Uninstallation text", "uninstallText" },
    { 99, nullptr, "Not installed", "notInstalled" },
} };

// Returns the row of the file type, or nullptr if there is none, which every caller must test. The
// pointer refers to the constant table, so it stays valid.
const TFileTypeRow *fileTypeRow(quint32 type)
{
    for (const TFileTypeRow &row : kFileTypes)
        if (row.type == type)
            return &row;
    return nullptr;
}

// The HAL attributes in the order compiled into makesis 2.0.
constexpr std::array<const char *, 69> kHalVariables { {
    "Manufacturer",
    "ManufacturerHardwareRev",
    "ManufacturerSoftwareRev",
    "ManufacturerSoftwareBuild",
    "Model",
    "MachineUid",
    "DeviceFamily",
    "DeviceFamilyRev",
    "CPU",
    "CPUArch",
    "CPUABI",
    "CPUSpeed",
    "SystemStartupReason",
    "SystemException",
    "SystemTickPeriod",
    "MemoryRAM",
    "MemoryRAMFree",
    "MemoryROM",
    "MemoryPageSize",
    "PowerGood",
    "PowerBatteryGood",
    "PowerBackup",
    "PowerBackupGood",
    "PowerExternal",
    "Keyboard",
    "KeyboardDeviceKeys",
    "KeyboardAppKeys",
    "KeyboardClick",
    "KeyboardClickState",
    "KeyboardClickVolume",
    "KeyboardClickVolumeMax",
    "DisplayXPixels",
    "DisplayYPixels",
    "DisplayXTwips",
    "DisplayYTwips",
    "DisplayColors",
    "DisplayState",
    "DisplayContrast",
    "DisplayContrastMax",
    "Backlight",
    "BacklightState",
    "Pen",
    "PenX",
    "PenY",
    "PenDisplayOn",
    "PenClick",
    "PenClickState",
    "PenClickVolume",
    "PenClickVolumeMax",
    "Mouse",
    "MouseX",
    "MouseY",
    "MouseState",
    "MouseSpeed",
    "MouseAcceleration",
    "MouseButtons",
    "MouseButtonState",
    "CaseState",
    "CaseSwitch",
    "CaseSwitchDisplayOn",
    "CaseSwitchDisplayOff",
    "LEDs",
    "LEDmask",
    "IntegratedPhone",
    "DisplayBrightness",
    "DisplayBrightnessMax",
    "KeyboardBacklightState",
    "AccessoryPower",
    "NumHalAttributes",
} };

// Variable codes from here on lie above the indexes of kHalVariables, so the ranges in
// LegacyVariableName can't overlap.
constexpr quint32 kLanguageVariable = 0x1000;
constexpr quint32 kRemoteInstallVariable = 0x1001;
// The base of the option variables, not an option itself: the first option is 0x2001.
constexpr quint32 kOptionVariables = 0x2000;
// At most 128 options fit the selection bits of an options record.
constexpr quint32 kMaxOptions = 128;

// Code page 1252 at 0x80..0x9F; 0 marks the five unassigned bytes, read as Latin-1.
constexpr std::array<char16_t, 32> kCp1252High { {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
} };

} // namespace

// Language 3 gives "GE". An empty result can mean a language without a code, such as 48, or a
// number outside the table, such as 100; languageKey writes the number in both cases.
QString LegacyLanguageCode(quint32 language)
{
    // The range test has to come first, because the index operator of std::array does not check
    // its argument.
    if (language >= kLanguages.size() || !kLanguages[language].code)
        return {};
    return QString::fromLatin1(kLanguages[language].code);
}

// Every row has a name, so only the range needs testing: 100 gives "Language 100". Names are not
// unique, as 86 and 95 are both "Reserved", so they can't serve as keys.
QString LegacyLanguageName(quint32 language)
{
    if (language >= kLanguages.size())
        return QStringLiteral("Language %1").arg(language);
    return QString::fromLatin1(kLanguages[language].name);
}

// Empty both for the known types 6 and 7, which have no token, and for unknown types from 8 up.
// LegacyTypeName tells these cases apart.
QString LegacyTypeToken(quint32 type)
{
    if (type >= kTypes.size() || !kTypes[type].token)
        return {};
    return QString::fromLatin1(kTypes[type].token);
}

// Type 8 is the first one past the table and gives "Unknown (8)".
QString LegacyTypeName(quint32 type)
{
    if (type >= kTypes.size())
        return QStringLiteral("Unknown (%1)").arg(type);
    return QString::fromLatin1(kTypes[type].name);
}

// Two cases end in an empty string: no row for the type, and a row without a token. The row is
// tested before its token is read.
QString LegacyFileTypeToken(quint32 fileType)
{
    const TFileTypeRow *row = fileTypeRow(fileType);
    return row && row->token ? QString::fromLatin1(row->token) : QString();
}

// An unknown type keeps its number in the text, so 50 gives "Unknown type 50".
QString LegacyFileTypeName(quint32 fileType)
{
    const TFileTypeRow *row = fileTypeRow(fileType);
    return row ? QString::fromLatin1(row->name) : QStringLiteral("Unknown type %1").arg(fileType);
}

// Unknown types all share one word here; the number itself is in the "fileTypeCode" key of the
// JSON.
QString LegacyFileTypeWord(quint32 fileType)
{
    const TFileTypeRow *row = fileTypeRow(fileType);
    return row ? QString::fromLatin1(row->word) : QStringLiteral("unknown");
}

// The whole value is the index, so 2 gives "TA", and any higher bit set makes the result empty.
QString LegacyTextOption(quint32 details)
{
    static const char *const options[] = { "TC", "TS", "TA", "TE" };
    return details < 4 ? QString::fromLatin1(options[details]) : QString();
}

// Only the low byte selects the option, because the run flags share the same value. 0x0102 is
// masked to 2 and gives "RB"; without the mask it would be out of range.
QString LegacyRunOption(quint32 details)
{
    static const char *const options[] = { "RI", "RR", "RB" };
    const quint32 when = details & 0xFF;
    return when < 3 ? QString::fromLatin1(options[when]) : QString();
}

// The node type is the index: 0 gives "=", 5 gives "<=" and 7 gives "OR". An empty result means
// the node is not one of these operators.
QString LegacyOperatorText(quint32 nodeType)
{
    static const char *const operators[] = { "=", "<>", ">", "<", ">=", "<=", "AND", "OR" };
    return nodeType < 8 ? QString::fromLatin1(operators[nodeType]) : QString();
}

// Tries the HAL table first, then the two single codes, then the option range. Code 4 gives
// "Model", while 69, just past the table, gives an empty string.
QString LegacyVariableName(quint32 code)
{
    if (code < kHalVariables.size())
        return QString::fromLatin1(kHalVariables[code]);
    if (code == kLanguageVariable)
        return QStringLiteral("Language");
    if (code == kRemoteInstallVariable)
        return QStringLiteral("RemoteInstall");
    // Options count from 1, hence the strict lower bound: 0x2001 is "option1", 0x2080 is
    // "option128", and 0x2000 and 0x2081 have no name.
    if (code > kOptionVariables && code <= kOptionVariables + kMaxOptions)
        return QStringLiteral("option%1").arg(code - kOptionVariables);
    return {};
}

// Each byte becomes exactly one character, so the text is as long as the input and a zero byte
// does not end it.
QString DecodeCp1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // A plain char may be signed. Without this conversion, bytes from 0x80 up could be
        // negative and miss the range test below.
        const auto b = quint8(byte);
        // 0x92 is entry 18 of the table and gives 0x2019. 0x81 finds a 0 there and stays 0x0081,
        // and 0xE9 is outside the range and stays 0x00E9, as in Latin-1.
        const char16_t high = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : 0;
        text.append(QChar(high ? high : char16_t(b)));
    }
    return text;
}
