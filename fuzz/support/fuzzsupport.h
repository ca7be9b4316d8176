// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Shared pieces of the fuzz targets: one Qt application per process, silenced Qt messages, a
// scratch folder emptied after every input, and a runner that accepts the readers' own errors.
// Any other exception escapes to libFuzzer and counts as a finding.

#include "base/error.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>

void FuzzInit();
inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
// A fresh empty folder (ending with "/") that lives until the next call.
QString FuzzScratchFolder();
// Writes the bytes to a file of that name in a fresh scratch folder and returns its path.
QString FuzzWriteFile(const QByteArray &bytes, const QString &name);
// Writes the bytes to folder + relativePath, making the folders on the way; returns the path, or
// empty when the path cannot be written (names from the input may clash with a folder).
QString FuzzWriteInto(const QString &folder, const QString &relativePath, const QByteArray &bytes);
// A name from the input made into a relative path that stays inside its folder: "\" separates
// folders as "/" does, empty, "." and ".." components and control characters go, and the path
// keeps at most eight components of at most 64 characters. Empty when nothing is left.
QString FuzzSafeRelativePath(const QString &name);

// True when QUILLBOX_FUZZ_VERBOSE is set: the targets then say on standard error what the
// program refused and why, for reproducing a finding.
bool FuzzVerbose();

template <class F> void FuzzRun(F &&body)
{
    try {
        body();
    } catch (const QuillboxError &error) {
        // A clear refusal is the expected outcome for most damaged inputs.
        if (FuzzVerbose())
            fprintf(stderr, "refused: %s\n", qPrintable(error.message()));
    }
}
