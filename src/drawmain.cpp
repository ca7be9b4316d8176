// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Entry point of quillbox-draw, to which quillbox hands the verbs that draw (--thumbnail,
// --export-images): the console verbs with Qt Gui, but without Qt Widgets or a display.

#include "app/cli/drawingcommands.h"

int main(int argc, char *argv[])
{
    UseDrawingCommands();
    return ConsoleMain(argc, argv, MakeDrawingApplication);
}
