// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --edit IN -o OUT [--component N] OPERATION...: the changes the window makes to a
// package, made from a script. The operations (app/cli/editoperations.h) are done in the order
// given on one component; OUT is written only when every one of them succeeded, with the window's
// backup rule when it is IN. IN itself is never written otherwise.

#include "app/cli/command.h"
#include "app/cli/editoperations.h"

class EditCommand : public Command
{
public:
    EditCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

// Opens the package file, does the steps on component (as --pkg --component counts) and saves
// it. Raises QuillboxError with the message of the step that failed (or the reader's, or the
// writer's); nothing is written then. notes receives the warnings of the steps.
void EditPackageFile(const QString &input, const QString &output, int component,
    const QList<TEditStep> &steps, const QString &storePath, QStringList *notes = nullptr);
