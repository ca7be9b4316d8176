// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The operations of quillbox --edit: each one is a change the window makes with one of its dialogs
// or commands, made through the same widget-free code (the sessions of app/package, the E32 page's
// model, the signing session, TPackageDocument), so that a package edited on the command line and
// one edited in the window come out the same. One table declares every operation for the parser,
// the help and the completions, and says how it is read and done.
//
// A step that cannot be done raises QuillboxError naming it: "--remove-file '!:\sys\bin\x.exe':
// no such target". What it and the steps before changed stays in the open package; the caller
// then writes nothing.

#include "app/cli/commanddecl.h"
#include "app/cli/commandparser.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TE32Contents;
class TPackageDocument;
class TSISController;
class TSISFileDescription;
class TSISPackageContents;

// One operation as given, with the modifiers that followed it (--run, --text, --if-not-installed).
struct TEditStep
{
    QString option; // "--add-file"
    QStringList words;
    quint32 runOptions = 0; // --run: the run option bits
    bool text = false; // --text
    bool ifNotInstalled = false; // --if-not-installed

    // "--remove-file '!:\sys\bin\x.exe'": how messages name the step.
    QString Shown() const;
};

// The declarations of every operation and modifier, in the order the help lists them.
std::vector<TArgumentDecl> EditOperationArguments();

// Reads the operations given, in their order, into steps: the words of each are checked, and each
// modifier must follow the operation it modifies. Returns the wrong-call message (empty when the
// call is fine).
QString ReadEditSteps(const QList<TCommandCall::TGiven> &given, QList<TEditStep> &steps);

class TPackageEditor
{
public:
    // Edits the component at the index of the document's components. workFolder holds temporary
    // copies of files being changed; storePath is the key-pair store --sign-with signs from.
    TPackageEditor(
        TPackageDocument &document, int component, const QString &workFolder, const QString &storePath);

    // Does the step. A step that changed something marks the package modified, which drops the
    // component's signatures as the window does; one that changed nothing keeps them.
    void Apply(const TEditStep &step);
    // What a step did short of what was asked, or what it lost, to be told as warnings.
    const QStringList &Notes() const { return m_notes; }

    // The operations; each returns whether it changed the package.
    bool SetUid(const TEditStep &step);
    bool SetVersion(const TEditStep &step);
    bool SetName(const TEditStep &step);
    bool SetVendor(const TEditStep &step);
    bool SetVendorName(const TEditStep &step);
    bool SetType(const TEditStep &step);
    bool AddLanguage(const TEditStep &step);
    bool RemoveLanguage(const TEditStep &step);
    bool AddDevice(const TEditStep &step);
    bool RemoveDevice(const TEditStep &step);
    bool AddDependency(const TEditStep &step);
    bool RemoveDependency(const TEditStep &step);
    bool AddFile(const TEditStep &step);
    bool ReplaceFile(const TEditStep &step);
    bool RemoveFile(const TEditStep &step);
    bool SetDrive(const TEditStep &step);
    bool Embed(const TEditStep &step);
    bool SetCapabilities(const TEditStep &step);
    bool SetUid3(const TEditStep &step);
    bool Unsign(const TEditStep &step);
    bool Stub(const TEditStep &step);
    bool SignWith(const TEditStep &step);

private:
    TSISController &component() const { return *m_component; }
    TSISPackageContents &contents() const;
    // The component's own entries (its logo, then its install block tree) whose target matches
    // the pattern as -x --include matches; withData leaves out the entries removed on uninstall.
    // Raises "no such target" when none matches.
    QList<TSISFileDescription *> matching(const QString &pattern, bool withData) const;
    void requireFileData() const;
    // The E32 page's model on a temporary copy of the entry's file, put back when edit changed it.
    bool editExecutable(TSISFileDescription &entry, const std::function<bool(TE32Contents &)> &edit);

    TPackageDocument &m_document;
    TSISController *m_component;
    QString m_workFolder;
    QString m_storePath;
    QStringList m_notes;
};
