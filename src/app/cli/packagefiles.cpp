// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/packagefiles.h"

#include "app/cli/packageinput.h"
#include "app/cli/terminalprogress.h"
#include "app/document/formatcheck.h"
#include "base/error.h"
#include "base/savefile.h"
#include "base/terminaltext.h"
#include "sis/ngagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <optional>

// Runs the verbs that take a list of package files and writes what each file gives as text or
// JSON. RunFileListVerb reads the parsed call and wraps the verb's callbacks so that they know the
// form asked for; ReportFiles then opens the files one at a time, turns an error into that file's
// result and writes it before the next file is opened. The JSON writer follows that loop and
// depends on its order: made once, one Add per file, Finish last, as brackets and separators are
// written while the objects come.
TJsonReportWriter::TJsonReportWriter(QTextStream &out, bool several)
    : m_out(out)
    , m_several(several)
{
    if (m_several)
        m_out << "[\n";
}

void TJsonReportWriter::Add(const QJsonObject &object)
{
    // The separator goes before every object but the first, so no call has to know whether it is
    // the last: a and b give "[", a, ",", b, "]", each bracket and object starting a line.
    if (m_several && m_count > 0)
        m_out << ",\n";
    m_out << QJsonDocument(object).toJson(m_several ? QJsonDocument::Compact : QJsonDocument::Indented);
    m_out.flush();
    ++m_count;
}

void TJsonReportWriter::Finish()
{
    if (m_several)
        m_out << (m_count > 0 ? "\n]\n" : "]\n");
}

QString FileErrorLine(const QString &path, const QString &message)
{
    // The path may be relative while the message names the absolute one: for "../a.sis" given in
    // /tmp/x, a message about "/tmp/a.sis" is recognised only by this form.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || message.contains(path) || message.contains(absolute)
        || message.contains(QDir::toNativeSeparators(path)))
        return QStringLiteral("quillbox: %1\n").arg(TerminalMessage(message));
    return QStringLiteral("quillbox: %1: %2\n").arg(TerminalText(path), TerminalMessage(message));
}

QString FileErrorLine(const QString &path, const QuillboxError &error)
{
    if (const auto *write = dynamic_cast<const TWriteError *>(&error))
        return QStringLiteral("quillbox: %1: %2\n")
            .arg(TerminalText(write->path()), TerminalMessage(write->reason()));
    return FileErrorLine(path, error.message());
}

std::vector<TArgumentDecl> FileListArguments(const QString &jsonHelp)
{
    return { Flag({ QStringLiteral("--json") }, jsonHelp), PackageFileArgument(TCount::OneOrMore) };
}

TArgumentDecl PackageFileArgument(TCount count)
{
    return Positional(QStringLiteral("FILE"), QStringLiteral("A package: .sis, .sisx, .n-gage or .dm."),
        PackageFiles(), count);
}

TFileListArguments FileListFrom(const TCommandCall &call)
{
    return { call.Values(QStringLiteral("FILE")), call.Has(QStringLiteral("--json")) };
}

QList<TSISFile *> FilePackages(TSISFile &file)
{
    // The file itself is always first, so an index into this list is the index NGagePackageRole
    // expects.
    QList<TSISFile *> packages { &file };
    if (auto *ngage = dynamic_cast<TNGageFile *>(&file); ngage && ngage->GamePackage())
        packages << ngage->GamePackage();
    return packages;
}

QString NGagePackageRole(int index)
{
    return index == 0 ? QStringLiteral("meta-data") : QStringLiteral("game");
}

int ReportFiles(const TFileListArguments &call, CommandIo &io, const TFileReporter &report,
    const QString &task, const TLegacyReporter &legacy)
{
    const bool several = call.files.size() > 1;
    bool ok = true;
    std::optional<TJsonReportWriter> json;
    if (call.json)
        json.emplace(io.out, several);
    TTerminalProgress line(io.err, io.errIsTerminal && several && !task.isEmpty());
    for (qsizetype i = 0; i < call.files.size(); ++i) {
        const QString &path = call.files.at(i);
        line.Show(task + u' ' + CountOfText(i, call.files.size(), QStringLiteral("files")));
        TFileReport result;
        try {
            // Declared before the package, so it is destroyed after it: the open file and any copy
            // of standard input outlast the reader that uses them.
            TPackageArgument argument;
            const TAnyPackage package = argument.Open(path);
            // Raised inside the try block, so a refused package costs only its own result and the
            // loop goes on.
            if (package.legacy && !legacy)
                throwError(LegacyReadOnlyMessage());
            result = package.legacy ? legacy(*package.legacy, path) : report(*package.sis, path);
        } catch (const QuillboxError &error) {
            line.Print(FileErrorLine(ShownArgument(path), error.message()));
            result.ok = false;
            // The error object takes the file's place, which keeps the array at one object per
            // argument, in their order. It holds the argument as given, "-" included, where the
            // error line says "standard input".
            result.json = QJsonObject { { QStringLiteral("file"), path },
                { QStringLiteral("error"), error.message() } };
            result.text.clear();
        }
        ok = ok && result.ok;
        // Standard output may be the same terminal: the progress line goes before the report.
        line.Clear();
        if (json) {
            // A failed file has empty text, so in text form it gets no "File:" heading either; in
            // JSON its error object is added here.
            json->Add(result.json);
        } else if (!result.text.isEmpty()) {
            if (several)
                io.out << (i > 0 ? "\n" : "") << "File: " << TerminalText(ShownArgument(path)) << '\n';
            io.out << result.text;
            // Flushed for each file, so that an error line of a later file, which goes to the
            // other stream, does not overtake this report on a shared terminal.
            io.out.flush();
        }
    }
    line.Clear();
    if (json)
        json->Finish();
    return ok ? ExitOk : ExitFailed;
}

TFileReport FormReport(
    bool json, const std::function<QJsonObject()> &asJson, const std::function<QString()> &asText, bool ok)
{
    TFileReport report;
    report.ok = ok;
    if (json)
        report.json = asJson();
    else
        report.text = asText();
    return report;
}

int RunFileListVerb(const TCommandCall &call, CommandIo &io, const TFormReporter &report, const QString &task,
    const TLegacyFormReporter &legacy)
{
    const TFileListArguments files = FileListFrom(call);
    TLegacyReporter legacyReport;
    // Wrapped only when the verb gave a callback. A lambda around an empty one would itself count
    // as set, so ReportFiles would call it instead of refusing the package.
    if (legacy)
        legacyReport = [&](const TLegacyPackage &package, const QString &path) {
            return legacy(package, path, files.json);
        };
    return ReportFiles(
        files, io, [&](TSISFile &package, const QString &path) { return report(package, path, files.json); },
        task, legacyReport);
}
