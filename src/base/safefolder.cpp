// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/safefolder.h"

#include "base/error.h"
#include "base/leftovers.h"

#include <QDir>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Open sub-folders kept for the next files; a deep tree of many folders, or many packages
// extracted at once, must not run out of descriptors.
constexpr int kMaxOpenFolders = 64;
constexpr int kMaxOpenFoldersAll = 512;
std::atomic<int> openFoldersAll { 0 };

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isLink(int folder, const QByteArray &name)
{
    struct stat info
    {
    };
    return fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// The folder below parent, made when missing (made tells); -1 with errno set when it cannot be
// opened.
int openFolder(int parent, const QByteArray &name, bool &made)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int handle = openat(parent, name.constData(), flags);
    made = false;
    if (handle < 0 && errno == ENOENT) {
        if (mkdirat(parent, name.constData(), 0777) == 0)
            made = true;
        else if (errno != EEXIST)
            return -1;
        handle = openat(parent, name.constData(), flags);
    }
    return handle;
}

// An unnamed file is named through /proc; without it (or on systems without O_TMPFILE) files are
// written under temporary names.
bool unnamedFilesWork()
{
    static const bool works = access("/proc/self/fd", X_OK) == 0;
    return works;
}

QStringList components(const QString &relative)
{
    const QStringList parts = relative.split(u'/');
    for (const QString &part : parts) {
        // Callers build these paths; anything else is a fault of the program, refused all the same.
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            throwError(QStringLiteral("Cannot create file \"%1\". Invalid name").arg(relative));
    }
    return parts;
}

} // namespace

QString SymbolicLinkMessage(const QString &path)
{
    return QStringLiteral("Refused to follow the symbolic link \"%1\"").arg(path);
}

QString FolderCreationMessage(const QString &folder)
{
    return QStringLiteral("Error occured during creation of folder %1%2").arg(QStringLiteral("\r\n"), folder);
}

TSafeFile::TSafeFile(int folder, QByteArray name, QByteArray temporary, QString path)
    : m_folder(folder)
    , m_name(std::move(name))
    , m_temporary(std::move(temporary))
    , m_path(std::move(path))
{
}

TSafeFile::~TSafeFile()
{
    if (m_open)
        discard();
    ::close(m_folder);
}

void TSafeFile::discard()
{
    m_file.close();
    // An unnamed file goes with its descriptor.
    if (!m_temporary.isEmpty())
        unlinkat(m_folder, m_temporary.constData(), 0);
    m_open = false;
}

bool TSafeFile::nameUnnamed()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    // Straight to the final name when it is free: one change of the folder instead of two.
    if (linkat(AT_FDCWD, self.constData(), m_folder, m_name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    // Taken (an old file, or a link planted since Create): a temporary name, then the rename
    // below replaces it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = MarkedTemporaryName();
        if (linkat(AT_FDCWD, self.constData(), m_folder, temporary.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = temporary;
            return false;
        }
        if (errno != EEXIST)
            break;
    }
    return false;
}

void TSafeFile::Commit()
{
    if (!m_open)
        throwError(QStringLiteral("Cannot write file \"%1\"").arg(m_path));
    // Buffered bytes that cannot be written (a full disk) fail here, not in the writes.
    const bool flushed = m_file.flush() && m_file.error() == QFileDevice::NoError;
    const QString reason = m_file.errorString();
    if (!flushed) {
        discard();
        throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, reason));
    }
    if (m_temporary.isEmpty()) {
        const bool named = nameUnnamed();
        const int error = errno;
        if (named) {
            m_file.close();
            m_open = false;
            return;
        }
        if (m_temporary.isEmpty()) {
            discard();
            throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, systemError(error)));
        }
    }
    m_file.close();
    // rename never follows a link at the final name; one planted there since Create is replaced.
    if (renameat(m_folder, m_temporary.constData(), m_folder, m_name.constData()) != 0) {
        const int error = errno;
        discard();
        throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, systemError(error)));
    }
    m_open = false;
}

QString TSafeFile::Failure(const QString &message) const
{
    // A short write (a full disk) sets no error on the device; the write error says so instead.
    if (m_file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, m_file.errorString());
    if (message == kWriteErrorMessage)
        return QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, message);
    return message;
}

TSafeFolder::TSafeFolder(const QString &root)
    : m_root(root.endsWith(u'/') ? root : root + u'/')
{
    // The chosen folder itself is taken as it is, links and all.
    if (!QDir().mkpath(m_root))
        throwError(FolderCreationMessage(m_root.chopped(1)));
    m_handle = open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_handle < 0)
        throwError(FolderCreationMessage(m_root.chopped(1)));
}

TSafeFolder::~TSafeFolder()
{
    forgetFolders();
    ::close(m_handle);
}

void TSafeFolder::forgetFolders()
{
    for (const int handle : std::as_const(m_folders))
        ::close(handle);
    openFoldersAll.fetch_sub(int(m_folders.size()));
    m_folders.clear();
}

int TSafeFolder::folder(const QString &relative)
{
    if (relative.isEmpty())
        return m_handle;
    const auto known = m_folders.constFind(relative);
    if (known != m_folders.constEnd())
        return *known;
    const qsizetype slash = relative.lastIndexOf(u'/');
    const int parent = folder(slash < 0 ? QString() : relative.left(slash));
    const QByteArray name = QFile::encodeName(relative.mid(slash + 1));
    bool made = false;
    const int handle = openFolder(parent, name, made);
    if (handle < 0) {
        if (isLink(parent, name))
            throwError(SymbolicLinkMessage(m_root + relative));
        throwError(FolderCreationMessage(m_root + relative));
    }
    // Descriptors handed out are duplicates, so none in use is closed here.
    if (m_folders.size() >= kMaxOpenFolders || openFoldersAll.load() >= kMaxOpenFoldersAll)
        forgetFolders();
    m_folders.insert(relative, handle);
    openFoldersAll.fetch_add(1);
    if (made)
        m_swept.insert(relative); // nothing left over in a folder made just now
    return handle;
}

void TSafeFolder::MakeFolder(const QString &relative)
{
    QString clean = relative;
    while (clean.endsWith(u'/'))
        clean.chop(1);
    if (clean.isEmpty())
        return;
    components(clean);
    try {
        const std::lock_guard<std::mutex> guard(m_lock);
        folder(clean);
    } catch (const QuillboxError &error) {
        // A link is named where it was met; any other failure names the folder asked for.
        if (error.message().startsWith(QStringLiteral("Refused")))
            throw;
        throwError(FolderCreationMessage(m_root + clean));
    }
}

std::unique_ptr<TSafeFile> TSafeFolder::Create(const QString &relative)
{
    const QStringList parts = components(relative);
    const QString path = m_root + relative;
    const qsizetype slash = relative.lastIndexOf(u'/');
    if (slash >= 0)
        MakeFolder(relative.left(slash));
    const QByteArray name = QFile::encodeName(parts.last());
    int own = -1;
    int failure = 0;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const QString parent = slash < 0 ? QString() : relative.left(slash);
        const int handle = folder(parent);
        // Hidden files of an earlier run killed while writing here go before the first new file.
        if (!m_swept.contains(parent)) {
            RemoveStaleTemporaries(handle);
            m_swept.insert(parent);
        }
        own = fcntl(handle, F_DUPFD_CLOEXEC, 0);
        failure = errno;
    }
    if (own < 0)
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemError(failure)));
    struct stat info
    {
    };
    if (fstatat(own, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        const int kind = S_ISLNK(info.st_mode) ? 1 : S_ISDIR(info.st_mode) ? 2 : 0;
        if (kind != 0) {
            ::close(own);
            if (kind == 1)
                throwError(SymbolicLinkMessage(path));
            throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemError(EISDIR)));
        }
    }
    // Unnamed until complete where the system allows (a crash leaves nothing behind), else under
    // a hidden temporary name.
    QByteArray temporary;
    int handle = unnamedFilesWork() ? openat(own, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
        temporary = MarkedTemporaryName();
        handle
            = openat(own, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle < 0 && errno != EEXIST)
            break;
    }
    if (handle < 0) {
        const int error = errno;
        ::close(own);
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemError(error)));
    }
    std::unique_ptr<TSafeFile> file(new TSafeFile(own, name, temporary, path));
    if (!file->m_file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file->m_file.errorString()));
    }
    return file;
}
