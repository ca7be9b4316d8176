// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --theme SKIN.skn -o OUT.sis [--mif FILE] [--mbm FILE] [--dll FILE]: builds an S60 theme
// package without a display, for theme designers' build scripts. Files not given are found as the
// theme dialog finds them; the package is written only when the whole build succeeded.

#include "app/cli/command.h"

struct TThemeBuildFiles
{
    QString Skin;
    QString Mif;
    QString Mbm;
    QString Dll;
};

class ThemeCommand : public Command
{
public:
    ThemeCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

// Fills in the MIF, MBM and index DLL that were not given (a name left empty was not found).
// Raises the skin's load messages.
void CompleteThemeFiles(TThemeBuildFiles &files);

// Builds the theme package into the file; raises QuillboxError with the builder's message. The
// output is replaced only once the package is completely written.
void BuildThemePackageFile(const TThemeBuildFiles &files, const QString &output);
