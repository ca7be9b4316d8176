// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Saving files. A save writes the new file completely under a temporary name beside its target
// (QSaveFile) and only then puts it in place, so a failed save leaves the target as it was.
// Qt loses the system's reason for a failed write on the way: a write that stops short on a
// full disk sets none, and QSaveFile::cancelWriting() replaces it with its own text. The reason
// is found again here once, so that every failure names the file that could not be written and
// says why ("No space left on device").

#include "base/error.h"

#include <QFileDevice>
#include <QSaveFile>
#include <functional>

// A file that could not be created, written or put in place. The message, for a window, is
// "Cannot write file "<path>". <reason>"; the command line prints "<path>: <reason>".
class TWriteError : public QuillboxError
{
public:
    TWriteError(const QString &path, const QString &reason);

    const QString &path() const noexcept { return m_path; }
    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// Writes path with write(device) and puts it in place once it was written whole, with the
// permissions given (none: those of the file it replaces, or the default ones). An error that
// write raises because the device failed becomes a TWriteError; any other propagates as it is.
// A target that exists and is no regular file (a device such as /dev/null, a FIFO) gets the
// bytes copied in once they are complete: renaming a new file over it would replace the node.
void SaveFile(const QString &path, const std::function<void(QIODevice &)> &write,
    QFileDevice::Permissions permissions = {});

// Finishes a QSaveFile. QSaveFile::commit() (Qt 6.4) renames the new file into place even when
// flushing its write buffer wrote only part of it, so the buffer is flushed first; a short flush
// leaves the target as it was (the new file is discarded with the QSaveFile). False when the file
// could not be written completely or not be put in place; WriteFailureReason then says why.
bool CommitSaveFile(QSaveFile &file);

// The system's reason a write to the file failed; empty when nothing failed. It may write into
// the file to find out, which is discarded anyway.
QString WriteFailureReason(QSaveFile &file);

// Raises the failure of a write to the device: a TWriteError naming the file, with the system's
// reason, when it is a file (a working file that stays); kWriteErrorMessage for any other device.
[[noreturn]] void RaiseWriteFailure(QIODevice &device);
