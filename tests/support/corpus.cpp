// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Whether the shared folders are there, and the status of a test run that skipped without one.

#include "corpus.h"

#include <QFileInfo>

namespace {

bool g_skipped = false;

} // namespace

bool SharedPresent(const QString &name)
{
    return QFileInfo(SharedPath(name)).isDir();
}

bool CorpusPresent()
{
    return SharedPresent(QStringLiteral("corpus"));
}

bool SharedRequired()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

QString MissingSharedMessage(const QString &name)
{
    return SharedPath(name) + QStringLiteral(" is missing (it lies beside the checkout, not in it)");
}

void NoteSharedSkip()
{
    g_skipped = true;
}

int CorpusTestStatus(int failures)
{
    if (failures != 0)
        return failures;
    return g_skipped ? kCorpusSkipStatus : 0;
}
