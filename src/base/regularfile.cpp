#include "base/regularfile.h"

#include "base/error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The system's text for the error; files are opened from worker threads too, where strerror's
// buffer could be overwritten while it is read.
QString systemErrorText(int error)
{
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof(buffer)));
}

bool isRegular(const struct stat &info)
{
    return S_ISREG(info.st_mode);
}

} // namespace

QString OpenRegularFile(QFile &file, const QString &path)
{
    file.close();
    file.setFileName(path);
    // Opening a FIFO waits for a writer, so the kind of file is looked at before opening it, and
    // again on the open file in case it was replaced on the way.
    struct stat info
    {
    };
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return systemErrorText(errno);
    if (!isRegular(info))
        return QStringLiteral("Not a regular file");
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (fstat(file.handle(), &info) != 0 || !isRegular(info)) {
        file.close();
        return QStringLiteral("Not a regular file");
    }
    return {};
}

void OpenForReading(QFile &file, const QString &path, const QString &shown)
{
    const QString reason = OpenRegularFile(file, path);
    if (!reason.isEmpty())
        throwError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown.isEmpty() ? path : shown, reason));
}
