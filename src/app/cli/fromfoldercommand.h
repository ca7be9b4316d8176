// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --from-folder DIR -o OUT --uid UID --name TEXT [--vendor TEXT] [--package-version X.Y.Z]
// [--type TYPE]: the window's "Create from Folder" on the command line. Every file below the
// folder (what extraction wrote) goes into a new package under the target its path gives back, by
// the window's rules; OUT is written only when every file was read.

#include "app/cli/command.h"

class FromFolderCommand : public Command
{
public:
    FromFolderCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

// What the new package is made of and named.
struct TFolderPackage
{
    QString folder;
    quint32 uid = 0; // 0 becomes 1, as in the window
    QString name;
    QString vendor; // empty: the window's default vendor
    QString version; // "X.Y.Z"; empty: the window's
    int installTypeIndex = 0; // in the install-type list
};

// Builds the package and writes it. Raises QuillboxError naming a folder that is not there, the
// files that could not be read, too little free space for the working files, or the reader's and
// writer's errors; nothing is written then.
void BuildFromFolder(const TFolderPackage &package, const QString &output);
