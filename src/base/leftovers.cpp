// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/leftovers.h"

#include "base/processmark.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Working folders are a few levels deep; a deeper tree is not ours and is left alone rather
// than opened level by level.
constexpr int kMaxDepth = 64;

QList<QByteArray> entryNames(int folder)
{
    QList<QByteArray> names;
    const int own = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return names;
    DIR *listing = fdopendir(own);
    if (!listing) {
        ::close(own);
        return names;
    }
    rewinddir(listing);
    while (const dirent *entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    closedir(listing);
    return names;
}

bool removeTree(int folder, const QByteArray &name, int depth)
{
    struct stat info
    {
    };
    if (fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT;
    if (depth >= kMaxDepth)
        return false;
    // O_NOFOLLOW: a folder swapped for a link since the check is not entered.
    const int inner = openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return errno == ENOENT;
    bool removed = true;
    for (const QByteArray &entry : entryNames(inner))
        removed = removeTree(inner, entry, depth + 1) && removed;
    ::close(inner);
    return (unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT) && removed;
}

} // namespace

QByteArray MarkedTemporaryName()
{
    return ".quillbox-" + ProcessMark().toLatin1() + '-'
        + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
}

bool RemoveTreeAt(int folder, const QByteArray &name)
{
    return removeTree(folder, name, 0);
}

int RemoveStaleProcessFolders(const QString &root)
{
    const int folder = open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    int removed = 0;
    for (const QByteArray &name : entryNames(folder)) {
        const QString text = QString::fromLatin1(name);
        if (!IsStaleMark(text))
            continue;
        struct stat info
        {
        };
        // Only folders are made there; anything else of that name is not ours to judge.
        if (fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)
            && RemoveTreeAt(folder, name))
            ++removed;
    }
    ::close(folder);
    return removed;
}

int RemoveStaleTemporaries(int folder)
{
    static const QByteArray prefix = ".quillbox-";
    static const QByteArray suffix = ".part";
    int removed = 0;
    for (const QByteArray &name : entryNames(folder)) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        // ".quillbox-<mark>-<n>.part": the mark is what lies before the last "-".
        const QByteArray middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const qsizetype dash = middle.lastIndexOf('-');
        if (dash > 0 && IsStaleMark(QString::fromLatin1(middle.left(dash)))
            && unlinkat(folder, name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}
