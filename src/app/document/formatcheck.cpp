// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/formatcheck.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "legacy/legacypackage.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Enough for the refusal to name what the file is.
constexpr qint64 kFirstBytes = 64;

// Judged by the file's extension alone, in any case of letters.
bool isContainer(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("n-gage") || suffix == QLatin1String("dm");
}

bool isEncrypted(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\x01\x11\x20", 3));
}

} // namespace

TPackageFormat CheckedPackageFormat(QIODevice &file, const QString &path)
{
    // The position is put back before the format is judged, so the caller finds the stream where
    // it was even when the file is refused.
    const qint64 at = file.pos();
    if (!file.seek(0))
        throwError(QStringLiteral("Stream read error"));
    const QByteArray first = file.read(kFirstBytes);
    file.seek(at);
    const TPackageFormat format = DetectPackageFormat(first);
    // The Legacy format wins over the extension: a ".dm" file that starts as a legacy package is
    // reported as Legacy. A container or encrypted file whose bytes fit neither format passes as
    // Symbian9.
    if (format != TPackageFormat::Neither || isContainer(path) || isEncrypted(first))
        return format == TPackageFormat::Legacy ? format : TPackageFormat::Symbian9;
    throwError(NotSisPackageMessage(first));
}

TPackageFormat CheckedPackageFormat(const QString &path)
{
    QFile file;
    OpenForReading(file, path);
    return CheckedPackageFormat(file, path);
}

bool IsLegacyPackageFile(const QString &path)
{
    QFile file;
    // OpenRegularFile returns an error text, empty on success, so nothing is read from a file that
    // did not open.
    return OpenRegularFile(file, path).isEmpty() && IsLegacySis(file.read(kFirstBytes));
}

QString LegacyReadOnlyMessage()
{
    return QStringLiteral(
        "The package is of the older SIS format (EPOC to Symbian OS 8.1), which Quillbox only views and "
        "extracts");
}
