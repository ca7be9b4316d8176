// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TLegacyDocument, an open package of the older SIS format (EPOC to Symbian OS 8.1) without its
// widgets: the read-only counterpart of TPackageDocument that the window's views show instead of
// it. The file is read where it is and stays open, read-only, while the package is shown; nothing
// is ever written into it. The texts are the reader's own (legacy/legacysummary.h), so that the
// window and `quillbox --info` say the same, and every file's bytes pass the reader's checks
// before they are shown or written anywhere.
//
// Open raises QuillboxError (the system's reason, the refusal of a file of neither format, the
// reader's message) and leaves the open package as it was. The extraction commands raise the
// reader's and the system's messages, or say in their result what failed.

#include "app/cli/batch.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "legacy/legacysummary.h"

#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TDataProgress;
// A row of the file list and the component it belongs to.
struct TLegacyListedFile
{
    int component = 0; // in Components()
    TLegacyFileRow row;

    bool HasData() const { return row.present && row.record && row.record->fileType != LegacyFileType::Null; }
};

class TLegacyDocument
{
public:
    TLegacyDocument();
    ~TLegacyDocument();
    TLegacyDocument(const TLegacyDocument &) = delete;
    TLegacyDocument &operator=(const TLegacyDocument &) = delete;

    void Open(const QString &path);
    void Close();
    bool IsOpen() const { return m_package != nullptr; }
    const TLegacyPackage *Package() const { return m_package.get(); }
    // The file the package was read from (absolute); empty when none is open.
    QString Path() const { return m_path; }

    // The package, then its embedded packages depth-first, as `--pkg --component` counts them.
    const QList<const TLegacyPackage *> &Components() const { return m_components; }
    const TLegacyPackage *Component(int index) const;
    // How deep the component lies: 0 for the package itself.
    int Depth(int index) const;
    // The component's name, or "Package(N)" for one without a name.
    QString ComponentName(int index) const;
    int SelectedIndex() const { return m_selected; }
    // An index outside the components selects none.
    void SelectComponent(int index);

    // The summary fields of a component: the reader's, with its embedded packages.
    QList<TLegacySummaryField> Summary(int index) const;
    // The signing certificates of a component, DER, the end entity first.
    QList<QByteArray> Certificates(int index) const;
    // The files of a component in PKG order, then those of its embedded packages when asked.
    QList<TLegacyListedFile> Files(int index, bool withSubcomponents) const;
    // The PKG script of a component in the old syntax, with CR LF line ends.
    QString PkgText(int index) const;
    // True when some file of the package has data in the file (a stub made by makesis -s has none).
    bool HasFileData() const;

    // Extracts a component as the command line does, with its scripts, into the folder (made when
    // missing).
    TLegacyExtractResult ExtractComponent(int index, const QString &folder,
        const TLegacyExtractOptions &options, TDataProgress *progress = nullptr) const;
    // An embedded component's own bytes as a package file in the folder, named as extraction
    // names it; returns the path written. Raises for the package itself and for damaged data.
    QString ExtractComponentAsPackage(int index, const QString &folder) const;
    // The bytes of a listed file, checked, in pieces (ReadLegacyData).
    void ReadFile(const TLegacyListedFile &file, const std::function<void(QByteArrayView)> &sink) const;
    // Writes the files into the folder under their own names (made unique), skipping files without
    // data; returns the paths written. What failed is listed in failures, the others are written.
    QStringList ExtractFiles(const QList<TLegacyListedFile> &files, const QString &folder,
        QStringList &failures, TDataProgress *progress = nullptr) const;
    // Writes one file to path, which is replaced only once the whole file is written.
    void ExtractFile(const TLegacyListedFile &file, const QString &path) const;

    // The last component of the file's target, fit for a host file name.
    static QString OwnFileName(const TLegacyListedFile &file);

private:
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<TLegacyPackage> m_package;
    QString m_path;
    QList<const TLegacyPackage *> m_components;
    int m_selected = -1;
};

// "Packages of the older SIS format keep no digest of their files": the console's hash command.
QString LegacyNoDigestMessage();

// What the folder-name placeholders stand for in a package of the older format: its name, UID
// (UID1, the package's own) and version.
TFolderFacts LegacyFolderFacts(const TLegacyPackage &package);
