// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --build SCRIPT.pkg -o OUT.sis [-j N]: builds a package from a PKG script without a display,
// so the program can stand in for the package compiler in a build pipeline. The package is
// written only when the whole build succeeded; errors go to the error stream with the reader's
// message.

#include "app/cli/command.h"

class TDataProgress;

class BuildCommand : public Command
{
public:
    BuildCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

// Builds the script into the package file, the "AllowDuplicateFiles" setting applying; raises
// QuillboxError with the reader's or the builder's message. The output is replaced only once the
// package is completely written. progress, when given, hears of every file added and of the save.
void BuildPackageFile(const QString &script, const QString &output, TDataProgress *progress = nullptr);

// The -o option of the verbs that write a package.
TArgumentDecl OutputOption(const QString &help);

// Where packages built without a display keep their working files: the program's temporary
// folder, made now when it is not there yet, else the system's.
QString ConsoleWorkFolder();
