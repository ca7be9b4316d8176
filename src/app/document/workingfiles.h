// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The two working files of an open package in the temporary folder: a copy of the package file
// (so the original stays untouched until it is saved over) and the file its data is rebuilt into.

#include <QString>
#include <memory>

class QFile;
class TDataProgress;

class TWorkingFiles
{
public:
    TWorkingFiles();
    ~TWorkingFiles();
    TWorkingFiles(const TWorkingFiles &) = delete;
    TWorkingFiles &operator=(const TWorkingFiles &) = delete;

    // Copies the package into the first file (or creates both empty for a new package, source
    // empty) and opens both for reading and writing. Raises with the system's message. With a
    // progress the copy goes in steps it hears of, and it may stop the copy (TWorkCancelled):
    // no working file is left then.
    void Create(const QString &folder, const QString &source, TDataProgress *progress = nullptr);
    // Closes and deletes both files.
    void Remove();
    QFile *A() const { return m_a.get(); }
    QFile *B() const { return m_b.get(); }
    bool IsOpen() const { return m_a != nullptr; }
    // Both paths, or none when the files are not open.
    QStringList Paths() const;
    void Swap(TWorkingFiles &other) noexcept
    {
        m_a.swap(other.m_a);
        m_b.swap(other.m_b);
    }

    // "%s(%s).vellum.tmp" with the folder + name (spaces to "_"), and five random hex digits.
    static QString WorkingFileName(const QString &folder, const QString &baseName);

private:
    std::unique_ptr<QFile> m_a;
    std::unique_ptr<QFile> m_b;
};
