// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/packageinput.h"

#include "app/document/formatcheck.h"
#include "app/document/packageopen.h"
#include "base/error.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QLocale>
#include <cstdio>

namespace {

constexpr qint64 kChunk = 1 << 20;

// Copies standard input into the file; raises when it cannot, or when there is more than the
// bound.
void copyStandardInput(const QString &path)
{
    QFile in;
    QFile out(path);
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        throwError(QStringLiteral("Cannot copy standard input to %1: %2").arg(path, out.errorString()));
    qint64 total = 0;
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty())
            break;
        total += chunk.size();
        if (total > kMaxStandardInputBytes)
            throwError(QStringLiteral("Too large for a package (more than %1 bytes)")
                           .arg(QLocale(QLocale::English).toString(kMaxStandardInputBytes)));
        if (out.write(chunk) != chunk.size())
            throwError(QStringLiteral("Cannot copy standard input to %1: %2").arg(path, out.errorString()));
    }
    if (!out.flush())
        throwError(QStringLiteral("Cannot copy standard input to %1: %2").arg(path, out.errorString()));
}

} // namespace

bool IsStandardInput(const QString &argument)
{
    return argument == QLatin1String("-");
}

QString ShownArgument(const QString &argument)
{
    return IsStandardInput(argument) ? QStringLiteral("standard input") : argument;
}

TAnyPackage TPackageArgument::Open(const QString &argument)
{
    if (!IsStandardInput(argument))
        return OpenAnyPackageReadOnly(argument, m_file);
    m_copyFolder
        = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillbox-input-XXXXXX"));
    if (!m_copyFolder->isValid())
        throwError(QStringLiteral("Cannot copy standard input: %1").arg(m_copyFolder->errorString()));
    const QString copy = m_copyFolder->filePath(QStringLiteral("input.sis"));
    copyStandardInput(copy);
    if (IsLegacyPackageFile(copy))
        return OpenAnyPackageReadOnly(copy, m_file);
    TAnyPackage package;
    package.sis = openCopy();
    return package;
}

// A package is tried first (its message is the one given when nothing fits), then the containers
// that carry one at an offset, which a package at the start is not.
std::unique_ptr<TSISFile> TPackageArgument::openCopy()
{
    const QString path = m_copyFolder->filePath(QStringLiteral("input.sis"));
    try {
        return OpenPackageReadOnly(path, m_file);
    } catch (const QuillboxError &error) {
        for (const char *extension : { "n-gage", "dm" }) {
            const QString other = m_copyFolder->filePath(QStringLiteral("input.") + QLatin1String(extension));
            QFile::remove(other);
            if (!QFile::link(path, other))
                break;
            m_file.close();
            try {
                return OpenPackageReadOnly(other, m_file);
            } catch (const QuillboxError &) {
            }
        }
        m_file.close();
        throw;
    }
}
