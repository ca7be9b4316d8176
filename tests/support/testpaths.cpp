/*
 * Resolves test paths against one root: QUILLBOX_SOURCE_DIR or, when that is unset or empty, the
 * directory the test was started in.
 */
#include "testpaths.h"

#include <QDir>

QString SourceDir()
{
    const QByteArray env = qgetenv("QUILLBOX_SOURCE_DIR");
    return env.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(env);
}

QString FixturePath(const QString &relative)
{
    return SourceDir() + QStringLiteral("/tests/data/") + relative;
}

QString CorpusPath(const QString &relative)
{
    return QDir::cleanPath(SourceDir() + QStringLiteral("/../shared/corpus/") + relative);
}
