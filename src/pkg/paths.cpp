// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/paths.h"

#include "pkg/pkgtree.h"

#include <QFile>
#include <QStringList>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>

namespace {

// What the resolution of a source found at the path it returned. The parser asks whether that
// very path is a file next: the answer is at hand, and no second look at the disk is needed.
struct Found
{
    QString path;
    bool known = false;
    bool file = false; // exists and is not a folder
};
thread_local Found t_found;

void remember(const QString &path, bool known, bool file)
{
    t_found = { path, known, file };
}

// The entry of folder named name, else the first in name order whose name equals it ignoring
// case; empty when none. kind: the entry's type from the listing (DT_UNKNOWN when not given).
QString findIgnoringCase(const QString &folder, const QString &name, unsigned char &kind)
{
    DIR *listing = opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return {};
    QString best;
    kind = DT_UNKNOWN;
    while (const dirent *entry = readdir(listing)) {
        const QString candidate = QFile::decodeName(entry->d_name);
        if (candidate == QLatin1String(".") || candidate == QLatin1String("..")
            || candidate.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (candidate == name || best.isEmpty() || candidate.compare(best) < 0) {
            best = candidate;
            kind = entry->d_type;
            if (candidate == name)
                break;
        }
    }
    closedir(listing);
    return best;
}

// The path with each component looked up in its folder's listing, no file looked at on its own.
QString lookUpIgnoringCase(const QString &folder, const QString &relative, unsigned char &kind)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = folder;
    kind = DT_UNKNOWN;
    for (const QString &part : parts) {
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            path += part;
            kind = DT_DIR;
            continue;
        }
        const QString match = findIgnoringCase(path, part, kind);
        if (match.isEmpty())
            return {};
        path += match;
    }
    return path;
}

} // namespace

QString ResolveSourcePath(const QString &baseFolder, const QString &source)
{
    QString converted = source;
    converted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    remember({}, false, false);
    if (converted.isEmpty() || converted.contains(QChar(0)))
        return converted; // no file name holds a NUL
    QString root;
    QString relative;
    if (converted.startsWith(QLatin1Char('/'))) {
        root = QStringLiteral("/");
        relative = converted.mid(1);
    } else if (HasDrivePrefix(source)) {
        return converted; // a Windows drive has no meaning on this host
    } else {
        root = baseFolder.isEmpty() ? QStringLiteral("./") : baseFolder;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        relative = converted;
    }
    const QString exact = root + relative;
    struct stat info
    {
    };
    if (stat(QFile::encodeName(exact).constData(), &info) == 0) {
        remember(exact, true, !S_ISDIR(info.st_mode));
        return exact;
    }
    unsigned char kind = DT_UNKNOWN;
    const QString found = lookUpIgnoringCase(root, relative, kind);
    if (found.isEmpty()) {
        remember(exact, true, false);
        return exact;
    }
    // A link, or a listing that does not say, is looked at when asked about.
    remember(found, kind == DT_REG || kind == DT_DIR, kind == DT_REG);
    return found;
}

bool SourceFileExists(const QString &hostPath)
{
    if (hostPath.isEmpty() || hostPath.contains(QChar(0)))
        return false;
    // Taken once: asked again later, the disk may have changed.
    if (t_found.known && t_found.path == hostPath)
        return std::exchange(t_found, {}).file;
    struct stat info
    {
    };
    return stat(QFile::encodeName(hostPath).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool HasDrivePrefix(const QString &path)
{
    return (path.size() >= 2 && path.at(1) == QLatin1Char(':')) || path.startsWith(QLatin1String("\\\\"));
}

int FirstInvalidTargetChar(const QString &target, quint8 operation)
{
    static const QString invalid = QStringLiteral("/*?:\"<>|");
    for (const QChar c : invalid) {
        if (c == QLatin1Char('*') && operation == FileOperation::Null)
            continue;
        qsizetype at = target.indexOf(c);
        if (c == QLatin1Char(':') && at == 1)
            at = target.indexOf(c, 2);
        if (at >= 0)
            return int(at + 1);
    }
    return 0;
}

QString SourceFileName(const QString &source)
{
    // Without a separator both searches give -1, and mid(0) returns the whole source.
    const qsizetype slash
        = std::max(source.lastIndexOf(QLatin1Char('\\')), source.lastIndexOf(QLatin1Char('/')));
    return source.mid(slash + 1);
}
