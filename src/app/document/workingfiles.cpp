// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/workingfiles.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/texts.h"
#include "sis/dataprogress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <vector>

namespace {

// Copies go in steps of this size, so that a large package shows how far it has come and the
// copy can be stopped soon.
constexpr qint64 kCopyStep = 32 << 20;

std::unique_ptr<QFile> openReadWrite(const QString &path, QIODevice::OpenMode extra = {})
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | extra))
        throwError(CannotCreateFileMessage(path, file->errorString()));
    return file;
}

[[noreturn]] void copyFailed(const QString &source, int error)
{
    throwError(QStringLiteral("Cannot copy file \"%1\". %2").arg(source, SystemErrorText(error)));
}

// The plain copy, for systems that copy no bytes in the kernel between these two files.
void copyThroughMemory(
    int in, int out, qint64 from, qint64 size, const QString &source, TDataProgress *progress)
{
    std::vector<char> buffer(size_t(std::min<qint64>(1 << 20, std::max<qint64>(size, 1))));
    for (qint64 done = from; done < size;) {
        const ssize_t got
            = ::pread(in, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), size - done)), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            copyFailed(source, got < 0 ? errno : EIO);
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::pwrite(out, buffer.data() + put, size_t(got - put), done + put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                copyFailed(source, n < 0 ? errno : ENOSPC);
            put += n;
        }
        done += got;
        if (progress)
            progress->Progressed(done);
    }
}

// The working copy made by the kernel (the package opened only when it is a regular file: a FIFO
// would block the copy, a link to /dev/zero never end it): sharing the file's extents where the file system
// can (nothing is copied at all), else copied inside the kernel in steps that progress hears of and may stop,
// else through memory.
void copyWorkingFile(const QString &source, const QString &target, TDataProgress *progress)
{
    QFile in;
    OpenForReading(in, source);
    const qint64 size = in.size();
    const int out
        = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        throwError(CannotCreateFileMessage(target, SystemErrorText(errno)));
    const auto closeOut = qScopeGuard([out] { ::close(out); });
    if (progress)
        progress->Started(QStringLiteral("Opening"), size);
#ifdef __linux__
    if (ioctl(out, FICLONE, in.handle()) == 0) {
        if (progress) {
            progress->Progressed(size);
            progress->Finished();
        }
        return;
    }
    qint64 done = 0;
    while (done < size) {
        loff_t from = done;
        loff_t to = done;
        const ssize_t copied
            = copy_file_range(in.handle(), &from, out, &to, size_t(std::min(kCopyStep, size - done)), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied <= 0) {
            // Not between these files (another file system, an old kernel): through memory.
            const int error = copied < 0 ? errno : 0;
            if (done == 0
                && (error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL
                    || error == 0)) {
                copyThroughMemory(in.handle(), out, 0, size, source, progress);
                done = size;
                break;
            }
            copyFailed(source, error ? error : EIO);
        }
        done += copied;
        if (progress)
            progress->Progressed(done);
    }
#else
    copyThroughMemory(in.handle(), out, 0, size, source, progress);
#endif
    if (progress)
        progress->Finished();
}

} // namespace

TWorkingFiles::TWorkingFiles() = default;

TWorkingFiles::~TWorkingFiles()
{
    Remove();
}

QString TWorkingFiles::WorkingFileName(const QString &folder, const QString &baseName)
{
    QString name = baseName;
    name.replace(u' ', u'_');
    const quint32 random = QRandomGenerator::global()->bounded(100000u);
    return QString::asprintf("%s(%.5X).vellum.tmp", qUtf8Printable(folder + name), random);
}

void TWorkingFiles::Create(const QString &folder, const QString &source, TDataProgress *progress)
{
    Remove();
    QDir().mkpath(folder);
    const QString base = source.isEmpty() ? QStringLiteral("untitled") : QFileInfo(source).completeBaseName();
    const QString pathA = WorkingFileName(folder, base);
    const QString pathB = WorkingFileName(folder, QStringLiteral("2-") + base);
    try {
        if (!source.isEmpty()) {
            QFile::remove(pathA);
            copyWorkingFile(source, pathA, progress);
        }
        m_a = openReadWrite(pathA);
        m_b = openReadWrite(pathB, QIODevice::Truncate);
    } catch (...) {
        Remove();
        QFile::remove(pathA);
        QFile::remove(pathB);
        throw;
    }
}

void TWorkingFiles::Remove()
{
    for (std::unique_ptr<QFile> *file : { &m_a, &m_b }) {
        if (!*file)
            continue;
        (*file)->close();
        (*file)->remove();
        file->reset();
    }
}

QStringList TWorkingFiles::Paths() const
{
    if (!IsOpen())
        return {};
    return { m_a->fileName(), m_b->fileName() };
}
