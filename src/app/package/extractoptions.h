// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// How the main window extracts one component from the extract-all drop-down: the settings it starts
// with, which choices the extraction options dialog offers, and whether the dialog is asked at all.

#include <QString>

class TSISController;
struct TSISDataExtractStruct;

namespace ExtractChoice {
constexpr int AsPackage = 1; // "Extract component as Sis package"
constexpr int EmbeddedAsPackages = 2; // "Extract main package as files and subcomponents as Sis packages"
} // namespace ExtractChoice

struct TExtractOptionsPlan
{
    int Mode = 0; // ExtractChoice bits offered besides "Extract as files"
    bool Ask = false;
};

// Sets AsPackage and EmbeddedAsPackages of the settings to where the choice starts. ngage: the
// component belongs to an N-Gage file; secondPackage: to its game package.
TExtractOptionsPlan PrepareExtractOptions(
    TSISDataExtractStruct &settings, TSISController &component, bool ngage, bool secondPackage);

// The settings of the chosen button: 0 "Extract component as Sis package", 1 "Extract as files",
// 2 "Extract main package as files and subcomponents as Sis packages".
void ApplyExtractChoice(TSISDataExtractStruct &settings, int button);
// The button the settings select.
int ExtractChoiceButton(const TSISDataExtractStruct &settings);

// "q:" for "Q", "!:" for "!": the drive letter dialog's answer.
QString DriveFromChoice(const QString &item);
