// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/storelock.h"

#include "base/error.h"
#include "base/savefile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kRetryMs = 20;

} // namespace

QString TStoreLock::LockPath(const QString &storePath)
{
    return storePath + QStringLiteral(".lock");
}

TStoreLock::TStoreLock(const QString &storePath, int waitMs)
{
    const QString path = LockPath(storePath);
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw TWriteError(path, SystemErrorText(errno));
    // Polled rather than waited for, so that a program stopped while it holds the lock cannot
    // hold this one for ever.
    QElapsedTimer waited;
    waited.start();
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if ((error != EWOULDBLOCK && error != EINTR) || waited.elapsed() >= waitMs) {
            ::close(m_fd);
            m_fd = -1;
            if (error != EWOULDBLOCK && error != EINTR)
                throw TWriteError(path, SystemErrorText(error));
            throwError(QStringLiteral("%1: another program is changing the key-pair store; try again "
                                      "once it has finished")
                           .arg(storePath));
        }
        QThread::msleep(kRetryMs);
    }
}

TStoreLock::~TStoreLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock
}
