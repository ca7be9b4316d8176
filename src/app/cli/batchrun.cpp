// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batchrun.h"

#include "app/cli/batchfolders.h"
#include "app/cli/packagefiles.h"
#include "app/cli/terminalprogress.h"
#include "app/document/packageopen.h"
#include "app/legacy/legacydocument.h"
#include "app/legacy/legacyverbs.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/filenames.h"
#include "base/terminaltext.h"
#include "base/workers.h"
#include "sis/dataprogress.h"
#include "sis/extract.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <atomic>
#include <mutex>

namespace {

// "quillbox: PATH: message" for standard error, the package's texts in it shown, not obeyed.
QString errorLine(const QString &path, const QString &message)
{
    return QStringLiteral("quillbox: %1: %2\n").arg(TerminalText(path), TerminalMessage(message));
}

// One name of the command line and a package it found; names that find nothing are reported
// where they stand among the packages.
struct BatchItem
{
    QString name;
    QString path; // empty: the name found no package
};

std::vector<BatchItem> listItems(const QStringList &names)
{
    std::vector<BatchItem> items;
    for (const QString &name : names) {
        const QStringList files = ExpandBatchName(name);
        if (files.isEmpty())
            items.push_back({ name, {} });
        for (const QString &path : files)
            items.push_back({ name, path });
    }
    return items;
}

// What extracting one package of a batch printed and found.
struct BatchOutcome
{
    QStringList lines; // for standard error, in order
    QString file;
    QString folder;
    QStringList errors; // empty: extracted
    int kept = 0; // existing files left as they were (-k)
};

// The files of every package of the run, for the progress line: packages add theirs as they are
// planned, and every file done counts, whichever thread did it.
class TBatchProgress
{
public:
    explicit TBatchProgress(TTerminalProgress &line)
        : m_line(line)
    {
    }
    void Planned(qsizetype files)
    {
        m_total += files;
        show();
    }
    void FileDone()
    {
        ++m_done;
        show();
    }

private:
    void show()
    {
        m_line.Show(QStringLiteral("Extracting ") + CountOfText(m_done, m_total, QStringLiteral("files")));
    }

    TTerminalProgress &m_line;
    std::atomic<qint64> m_total = 0;
    std::atomic<qint64> m_done = 0;
};

// One package's extraction counted into the run's progress.
class TPackageProgress : public TDataProgress
{
public:
    explicit TPackageProgress(TBatchProgress &batch)
        : m_batch(batch)
    {
    }
    void Started(const QString &, qint64) override { }
    void Progressed(qint64) override { m_batch.FileDone(); }
    void Finished() override { }

private:
    TBatchProgress &m_batch;
};

class TBatchRun
{
public:
    TBatchRun(const BatchArguments &parsed, const QString &format, CommandIo &io, bool progressOnTerminal)
        : m_parsed(parsed)
        // An empty format would ask for a folder in the window; without one the file name serves.
        , m_format(format.isEmpty() ? QStringLiteral("%filename%") : format)
        , m_io(io)
        , m_line(io.err, progressOnTerminal && parsed.verbosity != TBatchVerbosity::Quiet)
        , m_progress(m_line)
    {
    }

    int Run();

private:
    void reportProblems();
    void extractItem(int i);
    void extractPackage(int i, TBatchFolderTurn &turn);
    TExtractChoices choicesFor(int i);
    void say(int i, const QString &line);
    void printLines(int i);
    void printLinesLocked(int i);
    void finishItem(int i);
    void report(const QString &file, const QString &folder, const QStringList &errors, int kept);

    const BatchArguments &m_parsed;
    const QString m_format;
    CommandIo &m_io;
    TTerminalProgress m_line;
    TBatchProgress m_progress;
    std::vector<BatchItem> m_items;
    std::vector<BatchOutcome> m_outcomes;
    std::vector<qsizetype> m_printed;
    std::mutex m_outcomeLock;
    int m_turn = 0; // the package whose lines are printed as they come; those after it wait
    TBatchFolders m_folders;
    int m_fileThreads = 1;
    int m_failed = 0;
    int m_extracted = 0;
    QList<QJsonObject> m_summary; // --json: one object per package, written when all are done
};

int TBatchRun::Run()
{
    reportProblems();
    m_items = listItems(m_parsed.names);
    m_outcomes.resize(m_items.size());
    m_printed.assign(m_items.size(), 0);
    // Packages go in parallel, each on its share of the threads; what each prints is held back
    // and printed in the order of the packages, as one thread would.
    const int threads = WorkerThreads();
    const int packageThreads = std::max(1, std::min<int>(threads, int(m_items.size())));
    m_fileThreads = std::max(1, threads / packageThreads);
    RunInOrder(
        int(m_items.size()), [this](int i) { extractItem(i); },
        [this](int i, std::exception_ptr error) {
            if (error)
                std::rethrow_exception(error);
            finishItem(i);
        },
        [this](int i) { printLines(i); }, packageThreads);
    m_line.Clear();
    if (m_parsed.json) {
        TJsonReportWriter json(m_io.out, m_summary.size() != 1);
        for (const QJsonObject &object : std::as_const(m_summary))
            json.Add(object);
        json.Finish();
    }
    if (m_extracted == 0 && m_failed == 0)
        return ExitUsage;
    return m_failed == 0 ? ExitOk : ExitFailed;
}

void TBatchRun::reportProblems()
{
    for (const QString &problem : m_parsed.problems) {
        m_io.err << "quillbox: " << problem << '\n';
        report(problem.section(QStringLiteral(": "), 0, 0), QString(),
            { problem.section(QStringLiteral(": "), 1) }, 0);
    }
    m_failed = int(m_parsed.problems.size());
}

// On a worker thread.
void TBatchRun::extractItem(int i)
{
    const BatchItem &item = m_items[size_t(i)];
    BatchOutcome &outcome = m_outcomes[size_t(i)];
    TBatchFolderTurn turn(m_folders, i);
    if (item.path.isEmpty()) {
        const QString message = QStringLiteral("no package files found");
        say(i, errorLine(QDir::toNativeSeparators(item.name), message));
        outcome.file = item.name;
        outcome.errors = QStringList { message };
        return;
    }
    outcome.file = item.path;
    extractPackage(i, turn);
}

void TBatchRun::extractPackage(int i, TBatchFolderTurn &turn)
{
    const QString &path = m_items[size_t(i)].path;
    BatchOutcome &outcome = m_outcomes[size_t(i)];
    QStringList skipped;
    try {
        QFile file;
        const TAnyPackage package = OpenAnyPackageReadOnly(path, file);
        TPackageProgress progress(m_progress);
        TSISDataExtractStruct settings;
        settings.EmbeddedAsPackages = m_parsed.embeddedAsPackages;
        settings.Subfolders = m_parsed.subfolders;
        settings.root = m_parsed.destination;
        const QString folder = turn.Take(path,
            package.legacy ? ExpandFolderFormat(m_format, path, LegacyFolderFacts(*package.legacy))
                           : ExpandFolderFormat(m_format, path, *package.sis));
        settings.path = WithTrailingSlash(m_parsed.destination + folder);
        if (m_parsed.verbosity != TBatchVerbosity::Quiet)
            say(i,
                QStringLiteral("Extracting %1 into %2\n")
                    .arg(TerminalText(path), TerminalText(settings.path)));
        outcome.folder = settings.path;
        if (package.legacy) {
            outcome.kept
                = ExtractLegacySelected(*package.legacy, settings, choicesFor(i), skipped, &progress);
        } else {
            package.sis->Contents().Progress = &progress;
            outcome.kept = ExtractSelected(*package.sis, settings, choicesFor(i));
        }
    } catch (const TExtractionFailed &failure) {
        for (const QString &message : failure.Failures())
            say(i, errorLine(path, message));
        outcome.errors = failure.Failures();
    } catch (const QuillboxError &error) {
        say(i, errorLine(path, error.message()));
        outcome.errors = QStringList { error.message() };
    }
    // A stub's files, whose data is not in the package: said, not failed.
    if (m_parsed.verbosity != TBatchVerbosity::Quiet)
        for (const QString &message : std::as_const(skipped))
            say(i, errorLine(path, message));
}

TExtractChoices TBatchRun::choicesFor(int i)
{
    TExtractChoices choices;
    choices.writePkg = m_parsed.writePkg;
    choices.threads = m_fileThreads;
    choices.includes = m_parsed.includes;
    choices.keepExisting = m_parsed.keepExisting;
    choices.planned = [this](qsizetype count) { m_progress.Planned(count); };
    if (m_parsed.verbosity == TBatchVerbosity::Verbose)
        choices.written = [this, i](const QString &path) {
            say(i, QStringLiteral("  ") + TerminalText(path) + QLatin1Char('\n'));
        };
    return choices;
}

// A line of package i; printed at once when it is that package's turn, so a long extraction says
// what it does before it ends.
void TBatchRun::say(int i, const QString &line)
{
    const std::lock_guard<std::mutex> guard(m_outcomeLock);
    m_outcomes[size_t(i)].lines << line;
    if (i == m_turn)
        printLinesLocked(i);
}

void TBatchRun::printLines(int i)
{
    const std::lock_guard<std::mutex> guard(m_outcomeLock);
    printLinesLocked(i);
}

// The lines of package i said and not printed yet.
void TBatchRun::printLinesLocked(int i)
{
    const QStringList &lines = m_outcomes[size_t(i)].lines;
    QString text;
    for (qsizetype &printed = m_printed[size_t(i)]; printed < lines.size(); ++printed)
        text += lines.at(printed);
    if (!text.isEmpty())
        m_line.Print(text);
}

void TBatchRun::finishItem(int i)
{
    const BatchOutcome &outcome = m_outcomes[size_t(i)];
    {
        const std::lock_guard<std::mutex> guard(m_outcomeLock);
        printLinesLocked(i);
        if (outcome.kept > 0 && m_parsed.verbosity != TBatchVerbosity::Quiet)
            m_line.Print(QStringLiteral("Kept %1 existing %2 in %3\n")
                             .arg(outcome.kept)
                             .arg(outcome.kept == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                                 TerminalText(outcome.folder)));
        m_turn = i + 1;
        if (size_t(m_turn) < m_outcomes.size())
            printLinesLocked(m_turn);
    }
    report(outcome.file, outcome.folder, outcome.errors, outcome.kept);
    if (outcome.errors.isEmpty())
        ++m_extracted;
    else
        ++m_failed;
}

void TBatchRun::report(const QString &file, const QString &folder, const QStringList &errors, int kept)
{
    if (!m_parsed.json)
        return;
    QJsonObject object { { QStringLiteral("file"), file }, { QStringLiteral("folder"), folder },
        { QStringLiteral("extracted"), errors.isEmpty() },
        { QStringLiteral("errors"), QJsonArray::fromStringList(errors) } };
    if (m_parsed.keepExisting)
        object.insert(QStringLiteral("kept"), kept);
    m_summary.append(object);
}

} // namespace

BatchCommand::BatchCommand()
    : Command(BatchCommandDecl())
    , m_fixed(false)
{
}

BatchCommand::BatchCommand(const QString &currentFolder, const QString &folderFormat)
    : Command(BatchCommandDecl())
    , m_currentFolder(currentFolder)
    , m_folderFormat(folderFormat)
    , m_fixed(true)
{
}

int BatchCommand::run(const TCommandCall &call, CommandIo &io)
{
    const BatchArguments parsed = BatchArgumentsFrom(call, m_fixed ? m_currentFolder : QDir::currentPath());
    if (!parsed.error.isEmpty())
        return WrongCall(io, parsed.error);
    if (parsed.threads >= 0)
        SetWorkerThreads(parsed.threads);
    const bool progress = io.errIsTerminal;
    return TBatchRun(parsed, m_fixed ? m_folderFormat : Options().ExtractionDirFormat, io, progress).Run();
}

int RunBatch(
    const QStringList &arguments, const QString &currentFolder, const QString &folderFormat, CommandIo &io)
{
    BatchCommand command(currentFolder, folderFormat);
    return command.execute(arguments.mid(2), io);
}
