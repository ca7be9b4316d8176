// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Which way a command line goes: the window (no arguments, or one package to open) or the
// console (a verb, the help, the version, or a wrong call). Nothing on the command line needs a
// display except opening the window, so a wrong call never starts it.

#include "app/cli/command.h"

// The window's call, quillbox [PACKAGE...]: its synopsis and description in the main help.
const TCommandDecl &WindowCallDecl();

// arguments: the whole command line, program name first.
bool IsWindowCall(const QStringList &arguments);
// The packages the window call names, in their order; empty when none.
QStringList WindowCallPackages(const QStringList &arguments);

// Runs a call that is not the window's: the verb, the main help or version, or the wrong-call
// lines with status 2.
int RunCommandLine(const QStringList &arguments, CommandIo &io);
