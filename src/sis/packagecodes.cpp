// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The install-type words.

#include "sis/packagecodes.h"

namespace {

constexpr TInstallTypeWord kInstallTypes[] = {
    { QLatin1String("SA"), QLatin1String("SISAPP"), InstallType::SA, true },
    { QLatin1String("SP"), QLatin1String("SISPATCH"), InstallType::SP, true },
    { QLatin1String("PU"), QLatin1String("PARTIALUPGRADE"), InstallType::PU, true },
    { QLatin1String("PA"), QLatin1String("PIAPP"), InstallType::PA, true },
    { QLatin1String("PP"), QLatin1String("PIPATCH"), InstallType::PP, true },
    { QLatin1String("SC"), QLatin1String("SISCONFIG"), InstallType::SA, false },
    { QLatin1String("SO"), QLatin1String("SISOPTION"), InstallType::SA, false },
    { QLatin1String("SY"), QLatin1String("SISSYSTEM"), InstallType::SA, false },
    { QLatin1String("SU"), QLatin1String("SISUPGRADE"), InstallType::SA, false },
};

} // namespace

std::span<const TInstallTypeWord> InstallTypeWords()
{
    return kInstallTypes;
}

const TInstallTypeWord *FindInstallTypeWord(QStringView word)
{
    for (const TInstallTypeWord &row : kInstallTypes)
        if (word == row.Word || word == row.LongWord)
            return &row;
    return nullptr;
}

QString InstallTypeCode(quint8 installType)
{
    for (const TInstallTypeWord &row : kInstallTypes)
        if (row.Current && row.Code == installType)
            return row.Word;
    return {};
}
