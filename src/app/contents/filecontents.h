// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// One file of a package opened for viewing and editing: which page shows it, the stream over its
// bytes (a temporary copy the caller owns), whether edits are allowed and whether any was made.
// Every edit runs through Edit(): when it fails, the stream gets its bytes back as they were before
// the edit, so a half-done change is never put back into the package.

#include <QIODevice>
#include <QString>
#include <functional>

class TSISController;
class TSISFileDescription;
class TSISPackageContents;

// The page for a file, by the extension of its target (tested in a fixed order).
enum class TContentPage {
    Text,
    E32Header,
    MifImages,
    MbmImages,
    Skin,
    Resource,
    Hex, // every other file: its bytes, read only
};

TContentPage ContentPageFor(const TSISFileDescription &entry);
// The same rule on the parts of an entry.
TContentPage ContentPageFor(const QString &target, quint32 operation, quint32 capabilities);

class TFileContents
{
public:
    // The entry may be null (a loose file); then it has no controller and no private folders.
    TFileContents(QIODevice &stream, TSISFileDescription *entry, bool editable);

    QIODevice &Stream() const { return m_stream; }
    TSISFileDescription *Entry() const { return m_entry; }
    // The controller whose install blocks list the entry.
    TSISController *Controller() const;
    bool Editable() const { return m_editable; }
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // The file name of the entry's target, or the name given to a loose file ("" without either).
    QString FileName() const;
    void SetFileName(const QString &name) { m_name = name; }

    // The package the entry belongs to and the folder for temporary copies of its other files,
    // for pages that edit those too (the skin's images); null and "" when not given.
    TSISPackageContents *Package() const { return m_package; }
    const QString &TempFolder() const { return m_tempFolder; }
    void SetPackage(TSISPackageContents *package, const QString &tempFolder);

    // Runs an edit of the stream. On success the contents is marked modified; when the edit raises,
    // the stream is put back as it was, `reload` runs (so the format object mirrors the file again)
    // and the error passes on. Raises "This file is read only" outside edit mode.
    void Edit(const std::function<void()> &edit, const std::function<void()> &reload);

private:
    QIODevice &m_stream;
    TSISFileDescription *m_entry;
    bool m_editable;
    bool m_modified = false;
    TSISPackageContents *m_package = nullptr;
    QString m_tempFolder;
    QString m_name;
};
