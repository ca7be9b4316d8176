// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Reading UI language files (".scul"): the magic "lucs", a header record with the identifier,
// sort key and names, and a text record with the four text tables. Records are a 16-bit tag,
// a 32-bit length of the data and the data, little-endian.

#include "app/settings/localization.h"

#include <QIODevice>

enum TLanguageTag : quint16 {
    TagHeader = 0,
    TagFirstName = 1,
    TagSecondName = 2,
    TagThirdText = 3,
    TagId = 5,
    TagSortKey = 6,
    TagTexts = 16,
    TagControlCaptions = 17,
    TagControlHints = 18,
    TagCaptionTexts = 19,
    TagMessageTexts = 20,
};

// Files larger than this are not language files.
inline constexpr qint64 kMaxLanguageFileSize = 32 * 1024 * 1024;

inline const QString kLanguageFileDamaged
    = QStringLiteral("Wrong language file structure. File may be corrupted");

// Clears the language's fields and tables and reads the header; false when it is not valid.
bool ReadLanguageHeader(QIODevice &device, TUILanguage &language);
// Reads the whole file at language.Path into the language; raises kLanguageFileDamaged.
void LoadLanguage(TUILanguage &language);
