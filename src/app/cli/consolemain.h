// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the programs' entry points share. quillbox runs the console verbs on Qt Core alone and
// hands every other call, whole, to the program beside it that runs it: the window to quillbox-gui,
// the verbs that draw to quillbox-draw (drawingverbs.h). The hand-over replaces the process
// (exec), so exit status, standard streams and signals are the other program's as if it had been
// called itself.

#include "app/cli/command.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

// The program beside quillbox that opens the window.
inline constexpr char kWindowProgram[] = "quillbox-gui";

// The command line as the process received it, program name first.
QStringList RawArguments(int argc, char *argv[]);

// The line said instead of opening the window where there is no display; empty when there is one
// (Qt would abort with its own words).
QString MissingDisplayLine();

// Makes the application object a console call needs (command: its verb, null for the main help,
// version or a wrong call).
using TApplicationMaker
    = std::unique_ptr<QCoreApplication> (*)(int &argc, char **argv, const Command *command);

// The entry point of a console program: the window's call and a verb run by another program go
// to that program; the rest runs here, without a display, with the application object makeApp
// makes (a QCoreApplication when null). Returns the exit status.
int ConsoleMain(int &argc, char **argv, TApplicationMaker makeApp = nullptr);

// Replaces this process by the program of that name in this program's folder, with the same
// arguments, the program's name among them. Returns only when it could not be started, having
// said why: status 1.
int HandOver(const QString &program, int &argc, char **argv);
