// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// UI language file: the header check of the language scan, then the whole file.
#include "app/settings/languagefile.h"
#include "fuzzsupport.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TUILanguage language;
    language.Path = FuzzWriteFile(FuzzBytes(data, size), QStringLiteral("fuzz.scul"));
    QFile file(language.Path);
    if (file.open(QIODevice::ReadOnly))
        ReadLanguageHeader(file, language);
    language.MenuCaption();
    FuzzRun([&] { LoadLanguage(language); });
    return 0;
}
