// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A character device to write into, such as /dev/full. The system's own would do, but a save that
// renamed a new file over its target would replace it for the whole machine when run as root: as
// root the test makes a node of its own in its folder, which is all such a fault can replace.
// Header-only.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// "null" (1, 3) or "full" (1, 7); empty when no node can be made (a folder on a nodev mount).
inline QString DeviceNode(const QTemporaryDir &dir, const QString &name, unsigned minor)
{
    if (geteuid() != 0)
        return QStringLiteral("/dev/") + name;
    const QString path = dir.filePath(name);
    if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        return {};
    QFile probe(path);
    return probe.open(QIODevice::WriteOnly) ? path : QString();
}
