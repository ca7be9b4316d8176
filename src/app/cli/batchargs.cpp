// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batchargs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString absoluteFrom(const QString &path, const QString &currentFolder)
{
    const QString clean = QDir::fromNativeSeparators(path);
    return QDir::isAbsolutePath(clean) ? QDir::cleanPath(clean)
                                       : QDir::cleanPath(currentFolder + QLatin1Char('/') + clean);
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool isPackageName(const QString &name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".sis")) || lower.endsWith(QLatin1String(".sisx"))
        || lower.endsWith(QLatin1String(".n-gage"));
}

} // namespace

bool IsBatchMode(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1).toLower() == QLatin1String("-x");
}

int ParseThreadCount(const QString &text)
{
    bool ok = false;
    const int count = text.toInt(&ok, 10);
    // Only plain digits: "+4", " 4" or "4k" are mistakes worth reporting.
    const bool digits
        = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return ok && digits && count <= kMaxThreadOption ? count : -1;
}

bool TakeThreadOption(const QStringList &arguments, qsizetype &i, int &count, QString &text)
{
    const QString &argument = arguments.at(i);
    if (!argument.startsWith(QLatin1String("-j")))
        return false;
    const bool separate = argument.size() == 2;
    if (separate && i + 1 >= arguments.size()) {
        count = -1;
        text = QString();
        return true;
    }
    text = separate ? arguments.at(++i) : argument.mid(2);
    count = ParseThreadCount(text);
    return true;
}

QString ThreadCountMessage(const QString &text)
{
    const QString message
        = QStringLiteral("-j needs a thread count from 0 (one per core) to %1").arg(kMaxThreadOption);
    return text.isNull() ? message : message + QStringLiteral(", not \"%1\"").arg(text);
}

bool HasWildcard(const QString &fileName)
{
    return fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?'));
}

BatchArguments ParseBatchArguments(const QStringList &arguments, const QString &currentFolder)
{
    BatchArguments result;
    result.destination = withSlash(QDir::cleanPath(currentFolder));
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        const QString lower = argument.toLower();
        if (lower == QLatin1String("-d")) {
            if (i + 1 >= arguments.size()) {
                result.error = QStringLiteral("-d needs a destination folder");
                return result;
            }
            result.destination = withSlash(absoluteFrom(arguments.at(i + 1), currentFolder));
            break;
        }
        if (result.names.isEmpty()) {
            if (lower == QLatin1String("-xcsis")) {
                result.embeddedAsPackages = true;
                continue;
            }
            if (lower == QLatin1String("-xcsd")) {
                result.subfolders = true;
                continue;
            }
            if (lower == QLatin1String("-nopkg")) {
                result.writePkg = false;
                continue;
            }
            if (lower == QLatin1String("--json")) {
                result.json = true;
                continue;
            }
            QString value;
            if (TakeThreadOption(arguments, i, result.threads, value)) {
                if (result.threads < 0) {
                    result.error = ThreadCountMessage(value);
                    return result;
                }
                continue;
            }
        }
        const QString path = absoluteFrom(argument, currentFolder);
        const QFileInfo info(path);
        if (!HasWildcard(info.fileName()) && info.isDir())
            result.names.append(withSlash(path));
        else if (HasWildcard(info.fileName()) || info.isFile())
            result.names.append(path);
        else if (info.exists())
            result.problems.append(QStringLiteral("%1: not a regular file").arg(argument));
        else
            result.problems.append(QStringLiteral("%1: no such file or folder").arg(argument));
    }
    if (result.names.isEmpty() && result.problems.isEmpty())
        result.error = QStringLiteral("no package, folder or mask given");
    return result;
}

QStringList FindPackageFiles(const QString &folder, const QString &mask, bool recurse)
{
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(mask), QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (recurse)
                found += FindPackageFiles(withSlash(entry.filePath()), mask, recurse);
        } else if (entry.isFile() && pattern.match(entry.fileName()).hasMatch()
            && isPackageName(entry.fileName())) {
            found.append(entry.filePath());
        }
    }
    return found;
}

QStringList ExpandBatchName(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = name.left(slash + 1);
    QString fileName = name.mid(slash + 1);
    if (fileName.isEmpty())
        fileName = QStringLiteral("*");
    if (!HasWildcard(fileName) && QFileInfo(name).isFile())
        return { name };
    if (!fileName.contains(QLatin1Char('.')))
        fileName += QStringLiteral(".*");
    return FindPackageFiles(folder, fileName, false);
}
