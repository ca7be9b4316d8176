// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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
    const QString root = SharedPath(QStringLiteral("corpus"));
    // A test that fails in a clone without the corpus says what it lacks.
    if (!QFileInfo(root).isDir())
        qWarning("%s is missing: a test that reads it starts with REQUIRE_CORPUS()", qPrintable(root));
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
