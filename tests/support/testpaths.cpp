// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "testpaths.h"

#include <QDir>
#include <QDirIterator>

QString SourceDir()
{
    const QByteArray env = qgetenv("QUILLBOX_SOURCE_DIR");
    return env.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(env);
}

QString FixturePath(const QString &relative)
{
    return SourceDir() + QStringLiteral("/tests/data/") + relative;
}

QString SharedPath(const QString &relative)
{
    return QDir::cleanPath(SourceDir() + QStringLiteral("/../shared/") + relative);
}

QString CorpusPath(const QString &relative)
{
    return SharedPath(QStringLiteral("corpus/") + relative);
}

QString ExamplePackagePath()
{
    // The program lies at the top of the build folder, examples/ below it.
    return qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/examples/hello.sis");
}

QStringList FilesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(folder.size() + 1);
    names.sort();
    return names;
}
