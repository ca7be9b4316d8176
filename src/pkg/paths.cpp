// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "pkg/paths.h"

#include "pkg/pkgtree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The entry of folder whose name equals name ignoring case, or an empty string.
QString findIgnoringCase(const QString &folder, const QString &name)
{
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

QString lookUpIgnoringCase(QString folder, const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(path + part)) {
            path += part;
            continue;
        }
        const QString match = findIgnoringCase(path, part);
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
    if (QFileInfo::exists(exact))
        return exact;
    const QString found = lookUpIgnoringCase(root, relative);
    return found.isEmpty() ? exact : found;
}

bool SourceFileExists(const QString &hostPath)
{
    if (hostPath.isEmpty() || hostPath.contains(QChar(0)))
        return false;
    const QFileInfo info(hostPath);
    return info.exists() && !info.isDir();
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
    const qsizetype slash
        = std::max(source.lastIndexOf(QLatin1Char('\\')), source.lastIndexOf(QLatin1Char('/')));
    return source.mid(slash + 1);
}
