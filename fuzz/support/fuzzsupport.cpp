/*
 * Sets up one Qt application for the process and hands out scratch folders, of which one exists at
 * a time.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        abort();
    }
}

std::unique_ptr<QTemporaryDir> &scratch()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

} // namespace

void FuzzInit()
{
    // QCoreApplication keeps referring to argc and argv, so these are static like the application
    // itself.
    static int argc = 1;
    static char name[] = "quillbox-fuzz";
    static char *argv[] = { name, nullptr };
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    static QCoreApplication app(argc, argv);
}

QString FuzzScratchFolder()
{
    auto &dir = scratch();
    // The old folder goes before the new one is made; paths from an earlier call, FuzzWriteFile's
    // included, are dead from here on.
    dir.reset();
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillbox-fuzz-XXXXXX"));
    if (!dir->isValid())
        abort();
    return dir->path() + QLatin1Char('/');
}

QString FuzzWriteFile(const QByteArray &bytes, const QString &name)
{
    const QString path = FuzzScratchFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        abort();
    return path;
}
