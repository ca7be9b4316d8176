// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Files written below one chosen folder, as extraction writes them. Sub-folders are made as
// needed, and a symbolic link met below the folder is never followed (the folder itself may be
// one): a link planted in the destination must not carry the bytes anywhere else. Each file is
// written without a name (O_TMPFILE) or, where the system cannot, under a hidden temporary name
// beside its final one, and gets its final name only when it is complete and checked (linked in
// when the name is free, else renamed over the old file), so a failure leaves no partial file
// behind and two writers never truncate each other's files. Hidden names carry the writer's
// process mark; those of a run killed half-way are removed when a file is next written into
// their folder. One folder may be written from several threads at once: its cache of open
// sub-folders is shared under a lock, and each folder is made once.
//
// A file costs four system calls where the system allows: the unnamed open, one write per
// piece of its bytes, the link to its name and the close. What stands at the name already is
// looked at only when the name is taken (a link there is refused, an old file replaced).

#include "base/descriptordevice.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <mutex>

// An open folder, closed when the last file written into it lets go.
struct TFolderHandle
{
    explicit TFolderHandle(int handle)
        : fd(handle)
    {
    }
    ~TFolderHandle();
    TFolderHandle(const TFolderHandle &) = delete;
    TFolderHandle &operator=(const TFolderHandle &) = delete;
    int fd;
};

// One file being written. Commit puts it in place; a file destroyed without Commit is removed.
class TSafeFile
{
public:
    ~TSafeFile();
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // Writes go straight to the file (pwrite), unbuffered.
    TDescriptorDevice &Device() { return m_device; }
    // The final name, for messages.
    const QString &Path() const { return m_path; }
    // Raises "Cannot write file ..." naming the file when it could not be written completely or
    // not be put in place; the temporary file is gone in either case.
    void Commit();
    // The message for an error met while writing: the device's error naming the file when a
    // write failed, else the error's own message.
    QString Failure(const QString &message) const;

private:
    friend class TSafeFolder;
    TSafeFile(std::shared_ptr<TFolderHandle> folder, int handle, QByteArray name, QByteArray temporary,
        QString path);
    void discard();
    void closeHandle();
    // Gives a file made without a name its final name, or else a temporary one (then false).
    bool nameUnnamed();
    // Raises when what stands at the name may not be replaced: a link or a folder.
    void refuseLinkOrFolder();

    std::shared_ptr<TFolderHandle> m_folder;
    int m_handle;
    QByteArray m_name;
    QByteArray m_temporary; // empty: made without a name
    QString m_path;
    TDescriptorDevice m_device;
    bool m_open = true;
};

class TSafeFolder
{
public:
    // Creates the folder when it is missing. Raises when it cannot be made or opened.
    explicit TSafeFolder(const QString &root);
    ~TSafeFolder();
    TSafeFolder(const TSafeFolder &) = delete;
    TSafeFolder &operator=(const TSafeFolder &) = delete;

    // Ends with "/".
    const QString &Root() const { return m_root; }

    // relative: a path below the root with "/" between its components, none of them empty, "."
    // or "..". Missing folders are made; an existing link on the way or at the name is refused
    // with "Refused to follow the symbolic link ..." naming it.
    std::unique_ptr<TSafeFile> Create(const QString &relative);
    // Makes the folder and every folder above it below the root.
    void MakeFolder(const QString &relative);

private:
    // The folder, made when missing; m_lock held.
    std::shared_ptr<TFolderHandle> folder(const QString &relative);
    // The same, naming the folder asked for in the message of a failure; m_lock held.
    std::shared_ptr<TFolderHandle> openFolderLocked(const QString &relative);
    void forgetFolders();

    QString m_root;
    std::shared_ptr<TFolderHandle> m_handle;
    std::mutex m_lock;
    QHash<QString, std::shared_ptr<TFolderHandle>> m_folders; // open sub-folders, by relative path
    QSet<QString> m_swept; // folders rid of the hidden files of earlier runs
};

// "Refused to follow the symbolic link "..."".
QString SymbolicLinkMessage(const QString &path);
// "Error occured during creation of folder ..." with the folder on a line of its own.
QString FolderCreationMessage(const QString &folder);
