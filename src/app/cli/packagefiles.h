// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the read-only verbs over package files share: "[--json] FILE..." arguments, opening each
// file read-only, error lines that name the file once, and JSON output (one object for one file,
// an array of one object per line for several, an object with "error" for a file that failed).

#include "app/cli/command.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

class QuillboxError;
class TSISFile;
struct TLegacyPackage;

// "quillbox: FILE: message", or "quillbox: message" when the message names the file already (or
// there is no file to name); the message's control characters shown escaped and its further lines
// indented (TerminalMessage).
QString FileErrorLine(const QString &path, const QString &message);
// The same for an error; a file that could not be written is named instead of path, with the
// system's reason: "quillbox: OUT: No space left on device".
QString FileErrorLine(const QString &path, const QuillboxError &error);

struct TFileListArguments
{
    QStringList files;
    bool json = false;
};

// The declaration of "[--json] FILE...": jsonHelp says what --json prints.
std::vector<TArgumentDecl> FileListArguments(const QString &jsonHelp);
// The declared argument of a package file: a file of a package container, or "-".
TArgumentDecl PackageFileArgument(TCount count = TCount::Required);
TFileListArguments FileListFrom(const TCommandCall &call);

// The packages of a file: the file itself, and the game package of an N-Gage file after it.
QList<TSISFile *> FilePackages(TSISFile &file);
// "meta-data" for the first package of an N-Gage file, "game" for the second.
QString NGagePackageRole(int index);

// JSON objects written as the verbs over package files write them: the only one indented, else an
// array with one compact object per line, each written as it comes.
class TJsonReportWriter
{
public:
    TJsonReportWriter(QTextStream &out, bool several);
    void Add(const QJsonObject &object);
    void Finish();

private:
    QTextStream &m_out;
    bool m_several;
    int m_count = 0;
};

// What one file gives: its text, or its JSON object; ok false makes the exit status 1.
struct TFileReport
{
    QString text;
    QJsonObject json;
    bool ok = true;
};
// The report in the form asked for: the JSON object or the text, only the one made.
TFileReport FormReport(bool json, const std::function<QJsonObject()> &asJson,
    const std::function<QString()> &asText, bool ok = true);
using TFileReporter = std::function<TFileReport(TSISFile &package, const QString &path)>;
// The report of a package of the older format; a verb without one refuses such packages.
using TLegacyReporter = std::function<TFileReport(const TLegacyPackage &package, const QString &path)>;

// Opens every file ("-": standard input) and reports it; a file that cannot be opened is reported
// as an error (on the error stream, and as {"file", "error"} in JSON) and the others go on.
// Several files in text get a "File: PATH" line each. With a task ("Verifying") and several files,
// a terminal's error stream shows how many are done. Returns 0 when every file was opened and
// reported ok, else 1.
int ReportFiles(const TFileListArguments &call, CommandIo &io, const TFileReporter &report,
    const QString &task = {}, const TLegacyReporter &legacy = {});

// A verb over "[--json] FILE...": ReportFiles with the report of each file in the form asked for.
using TFormReporter = std::function<TFileReport(TSISFile &package, const QString &path, bool json)>;
using TLegacyFormReporter
    = std::function<TFileReport(const TLegacyPackage &package, const QString &path, bool json)>;
int RunFileListVerb(const TCommandCall &call, CommandIo &io, const TFormReporter &report,
    const QString &task = {}, const TLegacyFormReporter &legacy = {});
