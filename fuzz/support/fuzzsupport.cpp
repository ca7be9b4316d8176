// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

// Drops every message except a fatal one, which is printed before the process ends with abort().
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        abort();
    }
}

// Hands out a reference to the owning pointer, so FuzzScratchFolder can replace the folder; the
// last one is removed when the static is destroyed at exit.
std::unique_ptr<QTemporaryDir> &scratch()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

} // namespace

void FuzzInit()
{
    // QCoreApplication keeps references to argc and argv, so both need static storage.
    static int argc = 1;
    static char name[] = "quillbox-fuzz";
    static char *argv[] = { name, nullptr };
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    static QCoreApplication app(argc, argv);
}

bool FuzzVerbose()
{
    static const bool verbose = qEnvironmentVariableIsSet("QUILLBOX_FUZZ_VERBOSE");
    return verbose;
}

QString FuzzScratchFolder()
{
    auto &dir = scratch();
    // Removes the old folder first; the assignment alone would create the new one before deleting
    // the old.
    dir.reset();
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillbox-fuzz-XXXXXX"));
    if (!dir->isValid())
        abort();
    return dir->path() + QLatin1Char('/');
}

QString FuzzWriteFile(const QByteArray &bytes, const QString &name)
{
    const QString path = FuzzWriteInto(FuzzScratchFolder(), name, bytes);
    if (path.isEmpty())
        abort();
    return path;
}

QString FuzzWriteInto(const QString &folder, const QString &relativePath, const QByteArray &bytes)
{
    const QString path = folder + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed mkpath is not tested above because open() then fails here as well.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QString FuzzSafeRelativePath(const QString &name)
{
    QString unified = name;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList kept;
    for (QString component : unified.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Control characters go before the "." and ".." test, since removing them can produce such
        // a component: ".", 0x01, "." becomes "..". For example, "a\..\b" gives "a/b".
        component.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
        component.truncate(64);
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            continue;
        kept << component;
        if (kept.size() == 8)
            break;
    }
    return kept.join(QLatin1Char('/'));
}
