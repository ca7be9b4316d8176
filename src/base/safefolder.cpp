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

TFolderHandle::~TFolderHandle()
{
    if (fd >= 0) {
        ::close(fd);
        openFoldersAll.fetch_sub(1);
    }
}

TSafeFile::TSafeFile(
    std::shared_ptr<TFolderHandle> folder, int handle, QByteArray name, QByteArray temporary, QString path)
    : m_folder(std::move(folder))
    , m_handle(handle)
    , m_name(std::move(name))
    , m_temporary(std::move(temporary))
    , m_path(std::move(path))
    , m_device(handle)
{
}

TSafeFile::~TSafeFile()
{
    if (m_open)
        discard();
}

void TSafeFile::closeHandle()
{
    m_device.close();
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

void TSafeFile::discard()
{
    closeHandle();
    // An unnamed file goes with its descriptor.
    if (!m_temporary.isEmpty())
        unlinkat(m_folder->fd, m_temporary.constData(), 0);
    m_open = false;
}

void TSafeFile::refuseLinkOrFolder()
{
    struct stat info
    {
    };
    if (fstatat(m_folder->fd, m_name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISLNK(info.st_mode)) {
        discard();
        throwError(SymbolicLinkMessage(m_path));
    }
    if (S_ISDIR(info.st_mode)) {
        discard();
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(m_path, SystemErrorText(EISDIR)));
    }
}

bool TSafeFile::nameUnnamed()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_handle);
    // Straight to the final name when it is free: one change of the folder instead of two.
    // linkat never follows a link standing at the name: it fails as for any taken name.
    if (linkat(AT_FDCWD, self.constData(), m_folder->fd, m_name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    // Taken: an old file is replaced by the rename below, through a temporary name; a link or a
    // folder is not.
    refuseLinkOrFolder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = MarkedTemporaryName();
        if (linkat(AT_FDCWD, self.constData(), m_folder->fd, temporary.constData(), AT_SYMLINK_FOLLOW) == 0) {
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
    // Writes go straight to the file; one that failed (a full disk) fails the file here too.
    if (const int error = m_device.SystemError()) {
        discard();
        throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, SystemErrorText(error)));
    }
    if (m_temporary.isEmpty()) {
        const bool named = nameUnnamed();
        const int error = errno;
        if (named) {
            closeHandle();
            m_open = false;
            return;
        }
        if (m_temporary.isEmpty()) {
            discard();
            throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, SystemErrorText(error)));
        }
    } else {
        refuseLinkOrFolder();
    }
    closeHandle();
    // rename never follows a link at the final name; one planted there since the check is
    // replaced.
    if (renameat(m_folder->fd, m_temporary.constData(), m_folder->fd, m_name.constData()) != 0) {
        const int error = errno;
        discard();
        throwError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, SystemErrorText(error)));
    }
    m_open = false;
}

QString TSafeFile::Failure(const QString &message) const
{
    // The device's own error says why a write failed (a full disk).
    if (const int error = m_device.SystemError())
        return QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, SystemErrorText(error));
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
    const int handle = open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        throwError(FolderCreationMessage(m_root.chopped(1)));
    openFoldersAll.fetch_add(1);
    m_handle = std::make_shared<TFolderHandle>(handle);
}

TSafeFolder::~TSafeFolder()
{
    forgetFolders();
}

void TSafeFolder::forgetFolders()
{
    // Files still being written keep their folders open until they are done.
    m_folders.clear();
}

std::shared_ptr<TFolderHandle> TSafeFolder::folder(const QString &relative)
{
    if (relative.isEmpty())
        return m_handle;
    const auto known = m_folders.constFind(relative);
    if (known != m_folders.constEnd())
        return *known;
    const qsizetype slash = relative.lastIndexOf(u'/');
    const std::shared_ptr<TFolderHandle> parent = folder(slash < 0 ? QString() : relative.left(slash));
    const QByteArray name = QFile::encodeName(relative.mid(slash + 1));
    bool made = false;
    const int handle = openFolder(parent->fd, name, made);
    if (handle < 0) {
        if (isLink(parent->fd, name))
            throwError(SymbolicLinkMessage(m_root + relative));
        throwError(FolderCreationMessage(m_root + relative));
    }
    openFoldersAll.fetch_add(1);
    auto opened = std::make_shared<TFolderHandle>(handle);
    if (m_folders.size() >= kMaxOpenFolders || openFoldersAll.load() >= kMaxOpenFoldersAll)
        forgetFolders();
    m_folders.insert(relative, opened);
    if (made)
        m_swept.insert(relative); // nothing left over in a folder made just now
    return opened;
}

void TSafeFolder::MakeFolder(const QString &relative)
{
    QString clean = relative;
    while (clean.endsWith(u'/'))
        clean.chop(1);
    if (clean.isEmpty())
        return;
    components(clean);
    const std::lock_guard<std::mutex> guard(m_lock);
    openFolderLocked(clean);
}

std::shared_ptr<TFolderHandle> TSafeFolder::openFolderLocked(const QString &relative)
{
    try {
        return folder(relative);
    } catch (const QuillboxError &error) {
        // A link is named where it was met; any other failure names the folder asked for.
        if (error.message().startsWith(QStringLiteral("Refused")))
            throw;
        throwError(FolderCreationMessage(m_root + relative));
    }
}

std::unique_ptr<TSafeFile> TSafeFolder::Create(const QString &relative)
{
    const QStringList parts = components(relative);
    const QString path = m_root + relative;
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString parent = slash < 0 ? QString() : relative.left(slash);
    const QByteArray name = QFile::encodeName(parts.last());
    std::shared_ptr<TFolderHandle> handle;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        handle = parent.isEmpty() ? m_handle : openFolderLocked(parent);
        // Hidden files of an earlier run killed while writing here go before the first new file.
        if (!m_swept.contains(parent)) {
            RemoveStaleTemporaries(handle->fd);
            m_swept.insert(parent);
        }
    }
    // Unnamed until complete where the system allows (a crash leaves nothing behind), else under
    // a hidden temporary name.
    QByteArray temporary;
    int file = unnamedFilesWork() ? openat(handle->fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        temporary = MarkedTemporaryName();
        file = openat(
            handle->fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0) {
        const int error = errno;
        throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SystemErrorText(error)));
    }
    return std::unique_ptr<TSafeFile>(new TSafeFile(std::move(handle), file, name, temporary, path));
}
