#pragma once

// Shared pieces of the fuzz targets: one Qt application per process, silenced Qt messages, a
// scratch folder emptied after every input, and a runner that accepts the readers' own errors.
// Any other exception escapes to libFuzzer and counts as a finding.

#include "base/error.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

void FuzzInit();
inline QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
// A fresh empty folder (ending with "/") that lives until the next call.
QString FuzzScratchFolder();
// Writes the bytes to a file of that name in a fresh scratch folder and returns its path.
QString FuzzWriteFile(const QByteArray &bytes, const QString &name);

template <class F> void FuzzRun(F &&body)
{
    try {
        body();
    } catch (const QuillboxError &) {
        // A clear refusal is the expected outcome for most damaged inputs.
    }
}
