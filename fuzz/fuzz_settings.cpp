// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Settings file: the INI reader, the settings record read from it and written back in place.
#include "app/settings/inifile.h"
#include "app/settings/options.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzWriteFile(FuzzBytes(data, size), QStringLiteral("settings.ini"));
    TIniFile ini;
    FuzzRun([&] {
        if (ini.Load(path)) {
            ini.SectionLines(QStringLiteral("RecentFiles"));
            ini.Value(QStringLiteral("Options"), QStringLiteral("UnpackedPath"));
            ini.SetValue(QStringLiteral("Options"), QStringLiteral("UILanguage"), QStringLiteral("2057"));
            ini.ToBytes();
        }
    });
    FuzzRun([&] {
        // Options() outlives the call, so it is reset first; otherwise values from an earlier
        // input would leak into this one and a finding would depend on the order of inputs.
        Options() = TOptions();
        LoadSettings(path);
        SaveSettings(path);
        // Reads back what SaveSettings has just written over the input file.
        LoadSettings(path);
    });
    return 0;
}
