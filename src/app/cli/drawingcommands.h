// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The work of the verbs that draw, for the programs that link Qt Gui (quillbox-draw and
// quillbox-gui): they put it in the place of the declarations quillbox hands over.

#include "app/cli/consolemain.h"

// Puts --thumbnail and --export-images in place of their declarations in Commands().
void UseDrawingCommands();

// The application object of a console call in a program that draws: a QGuiApplication on the
// offscreen platform for --thumbnail, whose fonts and Qt Svg want one (file managers call it
// where there may be no display at all), else a QCoreApplication.
std::unique_ptr<QCoreApplication> MakeDrawingApplication(int &argc, char **argv, const Command *command);
