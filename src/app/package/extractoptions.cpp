// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/extractoptions.h"

#include "sis/contents.h"
#include "sis/controller.h"

TExtractOptionsPlan PrepareExtractOptions(
    TSISDataExtractStruct &settings, TSISController &component, bool ngage, bool secondPackage)
{
    settings.AsPackage = component.AbsoluteDataIndex() != 0 || ngage;
    settings.EmbeddedAsPackages = false;
    TExtractOptionsPlan plan;
    if (ngage || settings.AsPackage)
        plan.Mode |= ExtractChoice::AsPackage;
    const bool plainOrSecond = !ngage || secondPackage;
    if (component.HasEmbeddedPackages() || !plainOrSecond)
        plan.Mode |= ExtractChoice::EmbeddedAsPackages;
    plan.Ask = settings.AsPackage || (plan.Mode & ExtractChoice::EmbeddedAsPackages);
    return plan;
}

void ApplyExtractChoice(TSISDataExtractStruct &settings, int button)
{
    settings.AsPackage = button == 0;
    settings.EmbeddedAsPackages = button == 2;
}

int ExtractChoiceButton(const TSISDataExtractStruct &settings)
{
    if (settings.AsPackage)
        return 0;
    return settings.EmbeddedAsPackages ? 2 : 1;
}

QString DriveFromChoice(const QString &item)
{
    return item.left(1).toLower() + u':';
}
