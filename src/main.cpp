// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Entry point of quillbox, the program users call: the console verbs on Qt Core alone, so that
// they start fast and load no display library. The window's call goes to quillbox-gui and the
// verbs that draw to quillbox-draw, both beside it (app/cli/consolemain.h).

#include "app/cli/consolemain.h"

int main(int argc, char *argv[])
{
    return ConsoleMain(argc, argv);
}
