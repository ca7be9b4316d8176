// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/savefile.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kCopyChunk = 64 * 1024;

// Qt's text when a device holds no reason at all.
bool saysNothing(const QFileDevice &file)
{
    return file.error() == QFileDevice::NoError || file.errorString() == QFile().errorString();
}

// Why writing to the file failed; empty when nothing failed. Qt keeps no reason for a write that
// stopped short (the system gives one only for the write after it), so what the file still holds
// is written once more, which meets what stopped it: a full disk, the file size limit. A file
// that is discarded anyway may get one more block written straight to it for that; a block, not
// a byte, since a byte may still fit into the last one.
QString failureReason(QFileDevice &file, bool discarded)
{
    for (int i = 0; i < 2 && file.isOpen() && saysNothing(file) && !file.flush(); ++i) { }
    if (!saysNothing(file))
        return file.errorString();
    if (discarded && file.isOpen() && file.handle() >= 0) {
        static const char probe[kCopyChunk] = {};
        if (::write(file.handle(), probe, sizeof(probe)) < 0)
            return SystemErrorText(errno);
    }
    return file.error() != QFileDevice::NoError ? file.errorString() : QString();
}

// Runs write on the file, which is discarded when anything fails; a failure of the file itself,
// whatever words the writer found for it, becomes the write error of path. Any other error (a
// package that cannot be read) keeps its words, even on a disk that is nearly full.
void writeThrough(QFileDevice &file, const QString &path, const std::function<void(QIODevice &)> &write)
{
    try {
        write(file);
    } catch (const TWriteError &) {
        throw; // it names the file that failed: this one, or one the writer reads and rebuilds
    } catch (const QuillboxError &error) {
        if (file.error() == QFileDevice::NoError && error.message() != kWriteErrorMessage)
            throw;
        if (const QString reason = failureReason(file, true); !reason.isEmpty())
            throw TWriteError(path, reason);
        throw;
    }
}

[[noreturn]] void failed(QFileDevice &file, const QString &path)
{
    const QString reason = failureReason(file, false);
    throw TWriteError(path, reason.isEmpty() ? kWriteErrorMessage : reason);
}

// A device or a FIFO can neither seek back nor be replaced: the bytes are made in a temporary
// file first and then copied into it.
void writeThroughCopy(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QTemporaryFile staged;
    if (!staged.open())
        throw TWriteError(staged.fileTemplate(), staged.errorString());
    writeThrough(staged, staged.fileName(), write);
    if (!staged.flush() || !staged.seek(0))
        failed(staged, staged.fileName());
    // A FIFO nothing reads from would hold the open for ever, so it is opened without waiting (a
    // pipe to another program has its reader already), and written to waiting as usual.
    const int handle = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        const int error = errno;
        throw TWriteError(
            path, error == ENXIO ? QStringLiteral("No program reads from it") : SystemErrorText(error));
    }
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    QFile device;
    if (!device.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw TWriteError(path, device.errorString());
    }
    while (!staged.atEnd()) {
        const QByteArray chunk = staged.read(kCopyChunk);
        if (chunk.isEmpty())
            throw TWriteError(staged.fileName(), staged.errorString());
        if (device.write(chunk) != chunk.size())
            failed(device, path);
    }
    if (!device.flush())
        failed(device, path);
}

} // namespace

TWriteError::TWriteError(const QString &path, const QString &reason)
    : QuillboxError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason))
    , m_path(path)
    , m_reason(reason)
{
}

void SaveFile(
    const QString &path, const std::function<void(QIODevice &)> &write, QFileDevice::Permissions permissions)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        writeThroughCopy(path, write);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TWriteError(path, file.errorString());
    // Set before anything is written, so that the new file is never more open than asked.
    if (permissions && !file.setPermissions(permissions))
        throw TWriteError(path, file.errorString());
    writeThrough(file, path, write);
    if (!CommitSaveFile(file)) {
        const QString reason = failureReason(file, true);
        throw TWriteError(path, reason.isEmpty() ? kWriteErrorMessage : reason);
    }
}

bool CommitSaveFile(QSaveFile &file)
{
    // Not cancelWriting(): it would replace the reason of the failed flush with its own text.
    return file.flush() && file.commit();
}

QString WriteFailureReason(QSaveFile &file)
{
    return failureReason(file, true);
}

void RaiseWriteFailure(QIODevice &device)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        failed(*file, file->fileName());
    throwError(kWriteErrorMessage);
}
