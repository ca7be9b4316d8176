// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Runs console work in-process with output and error streams of its own, as a script would see
// it: the exit status and what each stream received. Header-only.

#include "app/cli/command.h"

#include <QString>
#include <QTextStream>

struct TCapturedRun
{
    int status = -1;
    QString out;
    QString err;
};

// work(io) returns the exit status.
template <class Work> TCapturedRun CaptureRun(Work work)
{
    TCapturedRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CommandIo io { out, err };
    result.status = work(io);
    out.flush();
    err.flush();
    return result;
}
