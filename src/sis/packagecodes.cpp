// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The install-type words and the install types as the views list them.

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

constexpr TInstallTypeChoice kInstallTypeChoices[] = {
    { InstallType::SA, false },
    { InstallType::SP, false },
    { InstallType::PU, false },
    { InstallType::SA, true },
    { InstallType::PA, false },
    { InstallType::PP, false },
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

std::span<const TInstallTypeChoice> InstallTypeChoices()
{
    return kInstallTypeChoices;
}

int InstallTypeIndex(quint8 installType, quint8 installFlags)
{
    const bool romUpgrade = installFlags & InstallFlag::RomUpgrade;
    for (int i = 0; i < int(std::size(kInstallTypeChoices)); ++i) {
        const TInstallTypeChoice &choice = kInstallTypeChoices[i];
        if (choice.Type == installType && (installType != InstallType::SA || choice.RomUpgrade == romUpgrade))
            return i;
    }
    return -1;
}

bool ApplyInstallTypeChoice(int index, quint8 &installType, quint8 &installFlags)
{
    if (index < 0 || index >= int(std::size(kInstallTypeChoices)))
        return false;
    const TInstallTypeChoice &choice = kInstallTypeChoices[index];
    installType = choice.Type;
    installFlags = choice.RomUpgrade ? quint8(installFlags | InstallFlag::RomUpgrade)
                                     : quint8(installFlags & ~InstallFlag::RomUpgrade);
    return true;
}
