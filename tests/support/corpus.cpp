// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Whether the shared corpus is there, and the status of a test run that skipped without it.

#include "corpus.h"

#include <QFileInfo>

namespace {

bool g_skipped = false;

} // namespace

bool CorpusPresent()
{
    return QFileInfo(CorpusPath({})).isDir();
}

bool CorpusRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString MissingCorpusMessage()
{
    return QStringLiteral("the shared corpus of real files is missing: ") + CorpusPath({});
}

void NoteCorpusSkip()
{
    g_skipped = true;
}

int CorpusTestStatus(int failures)
{
    if (failures != 0)
        return failures;
    return g_skipped ? kCorpusSkipStatus : 0;
}
