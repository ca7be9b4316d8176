// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox -x: each package of the command line is opened read-only as its own source and
// extracted into a folder named by the folder-name format below the destination (ExtractSelected).
// Every package that fails is reported with its path and the reason, and the run goes on.

#include "app/cli/batch.h"
#include "app/cli/batchargs.h"

class BatchCommand : public Command
{
public:
    // The program's: names relative to the current folder, the folder-name format of the
    // settings.
    BatchCommand();
    // With a current folder and a format of its own, for RunBatch.
    BatchCommand(const QString &currentFolder, const QString &folderFormat);

protected:
    int run(const TCommandCall &call, CommandIo &io) override;

private:
    QString m_currentFolder;
    QString m_folderFormat;
    bool m_fixed;
};
