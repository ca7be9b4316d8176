// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/regularfile.h"

#include "base/error.h"
#include "base/texts.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

bool isRegular(const struct stat &info)
{
    return S_ISREG(info.st_mode);
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throwError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

} // namespace

QString OpenRegularFile(QFile &file, const QString &path)
{
    file.close();
    file.setFileName(path);
    // Opening a FIFO waits for a writer, so the kind of file is looked at before opening it, and
    // again on the open file in case it was replaced on the way.
    struct stat info
    {
    };
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return SystemErrorText(errno);
    if (!isRegular(info))
        return NotRegularFileReason();
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (fstat(file.handle(), &info) != 0 || !isRegular(info)) {
        file.close();
        return NotRegularFileReason();
    }
    return {};
}

QString OpenRegularFile(QFile &file, const QString &path, const TSizeBound &bound)
{
    if (QString reason = OpenRegularFile(file, path); !reason.isEmpty())
        return reason;
    // The open file's own size: the name may lead elsewhere by now.
    const qint64 size = file.size();
    if (size > bound.maxBytes) {
        file.close();
        return QStringLiteral("Too large for %1 (%2 bytes; at most %3)")
            .arg(QString::fromLatin1(bound.kind))
            .arg(size)
            .arg(bound.maxBytes);
    }
    return {};
}

void OpenForReading(QFile &file, const QString &path, const QString &shown)
{
    const QString reason = OpenRegularFile(file, path);
    if (!reason.isEmpty())
        refuse(shown.isEmpty() ? path : shown, reason);
}

void OpenForReading(QFile &file, const QString &path, const TSizeBound &bound)
{
    const QString reason = OpenRegularFile(file, path, bound);
    if (!reason.isEmpty())
        refuse(path, reason);
}

QByteArray ReadRegularFile(const QString &path, const TSizeBound &bound)
{
    QFile file;
    OpenForReading(file, path, bound);
    // Only what the bound allowed is read, even when the file grows meanwhile.
    const qint64 size = file.size();
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        throwError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return bytes;
}

bool IsRegularFile(const QString &path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && stat(QFile::encodeName(path).constData(), &info) == 0 && isRegular(info);
}
