// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The lock of the key-pair store. Every change takes it, reads the store again, changes it and
// saves it, so that two programs changing one store at once (two --add-profile, the signing
// dialog beside the command line) keep each other's changes. It is an flock on a file beside the
// store ("certstore.dat.lock"), which the system releases when the process ends in any way, so a
// crash leaves nothing to clean up. Readers take none: a save replaces the store whole.

#include <QString>

// How long a change waits for another program's change to finish, which takes milliseconds.
constexpr int kStoreLockWaitMs = 30000;

class TStoreLock
{
public:
    // Waits up to waitMs for the lock. Raises TWriteError naming the lock file when it cannot be
    // made (a folder the user may not write), and a QuillboxError when another program holds the
    // lock all that time.
    explicit TStoreLock(const QString &storePath, int waitMs = kStoreLockWaitMs);
    ~TStoreLock();
    TStoreLock(const TStoreLock &) = delete;
    TStoreLock &operator=(const TStoreLock &) = delete;

    static QString LockPath(const QString &storePath);

private:
    int m_fd = -1;
};
