// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Extraction and opening on all cores against one thread and against the machine's limit for the
// same bytes (pigz -d of their zlib stream into one file, zlib inflate in memory, cp of the
// package): 2,000 files of 1-64 kB, 20,000 files of 2 kB in 40 folders, one 50 MB file, batch -x
// over a folder of many packages, reading the 1 GB package of 20,000 files against the same
// structure with tiny files, and opening both as the window does (working copy and all).
//
//   bench_extract                   Google Benchmark runs
//   bench_extract --table [RUNS [PREFIX...]]
//                                   each case (or those whose names start with a prefix) RUNS
//                                   times (default 5) in a process of its own, the cases taking
//                                   turns, the disk synced before each: median time, bytes
//                                   read (/proc/self/io rchar), peak memory of the case alone
//                                   (VmHWM), and the ratios
//   bench_extract --run CASE [FOLDER]  one case once (into FOLDER), printing "seconds rchar peak-kB"

#include "app/cli/batch.h"
#include "app/cli/command.h"
#include "app/document/packagedocument.h"
#include "app/document/projectnotify.h"
#include "base/dataprogress.h"
#include "base/workers.h"
#include "benchpackage.h"
#include "sis/contents.h"
#include "sis/sisfile.h"
#include "support/sispackagebuilder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <map>
#include <unistd.h>
#include <zlib.h>

namespace {

// The same folder that BenchPackagePath uses, so names must differ between the two. The closing
// slash lets callers append a name directly.
QString benchFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillbox-bench/");
    QDir().mkpath(folder);
    return folder;
}

// Runs of noise with text between, as in real packages: deflate and inflate have work on both.
// One block of text in every eight of `block` bytes.
QByteArray fileBytes(quint32 seed, qint64 size, qint64 block = 4096)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; i += 4) {
        const quint32 word = (i / block) % 8 ? random.generate() : quint32(0x61626364 + (i % 7));
        memcpy(bytes.data() + i, &word, size_t(std::min<qint64>(4, size - i)));
    }
    return bytes;
}

// Made once and kept between runs, like the packages of bench_sis: files of minSize-maxSize bytes,
// perFolder in each folder. Beside it lies the zlib stream of all its files' bytes one after the
// other (".all.gz"), for the machine's limit on the same bytes.
QString package(
    const QString &name, int files, qint64 minSize, qint64 maxSize, int perFolder = 100, qint64 block = 4096)
{
    const QString path = benchFolder() + name + QStringLiteral(".sis");
    if (QFile::exists(path) && QFile::exists(path + QStringLiteral(".all.gz")))
        return path;
    sisbuild::Controller controller;
    controller.names = { name };
    QRandomGenerator sizes(7);
    QFile all(path + QStringLiteral(".all"));
    all.open(QIODevice::WriteOnly);
    for (int i = 0; i < files; ++i) {
        const qint64 size = minSize + qint64(sizes.bounded(quint32(maxSize - minSize + 1)));
        controller.data.push_back({ fileBytes(quint32(i + 1), size, block), true });
        all.write(controller.data.back().bytes);
        sisbuild::File file;
        file.target = QStringLiteral("!:\\data\\%1\\%2\\file%3.bin").arg(name).arg(i / perFolder).arg(i);
        file.fileIndex = quint32(i);
        controller.block.files.push_back(file);
    }
    all.close();
    QFile out(path + QStringLiteral(".part"));
    out.open(QIODevice::WriteOnly);
    out.write(sisbuild::Package(controller));
    out.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    QProcess::execute(QStringLiteral("pigz"), { QStringLiteral("-f"), all.fileName() });
    return path;
}

QString smallFiles()
{
    return package(QStringLiteral("extract-2000"), 2000, 1024, 64 * 1024);
}

QString twoKbFiles()
{
    // Text and noise in blocks of 128 bytes: even these small files have both.
    return package(QStringLiteral("extract-20000"), 20000, 2048, 2048, 500, 128);
}

QString bigFile()
{
    return package(QStringLiteral("extract-50mb"), 1, 50LL * 1024 * 1024, 50LL * 1024 * 1024);
}

// pigz -d of the package's files, one after the other, into one file of the folder: the
// machine's limit for inflating and writing the same bytes.
void unpigz(const QString &path, const QString &folder)
{
    QProcess pigz;
    pigz.setStandardInputFile(path + QStringLiteral(".all.gz"));
    pigz.setStandardOutputFile(folder + QStringLiteral("/all"));
    pigz.start(QStringLiteral("pigz"), { QStringLiteral("-d"), QStringLiteral("-c") });
    pigz.waitForFinished(-1);
}

// A folder of links to every package of the corpus, flat, as -x over a folder takes them.
QString corpusFolder()
{
    const QString folder = benchFolder() + QStringLiteral("extract-corpus/");
    if (!QDir(folder).isEmpty())
        return folder;
    QDir().mkpath(folder);
    // Beside the checkout, or beside the folder of work trees it is one of.
    QString corpus = QStringLiteral(QUILLBOX_SOURCE_DIR "/../shared/corpus/sis");
    if (!QFileInfo::exists(corpus))
        corpus = QStringLiteral(QUILLBOX_SOURCE_DIR "/../../shared/corpus/sis");
    QDirIterator it(
        corpus, { "*.sis", "*.sisx", "*.SIS", "*.SISX" }, QDir::Files, QDirIterator::Subdirectories);
    QStringList packages;
    while (it.hasNext())
        packages << it.next();
    packages.sort();
    for (int i = 0; i < packages.size(); ++i)
        QFile::link(packages.at(i),
            folder + QStringLiteral("%1-").arg(i, 4, 10, QLatin1Char('0'))
                + QFileInfo(packages.at(i)).fileName());
    return folder;
}

// The time of a case includes opening and parsing the package, not just the extraction. The thread
// count is set first so that it holds for both steps.
void extract(const QString &path, int threads, const QString &folder)
{
    SetWorkerThreads(threads);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TSISFile sis;
    sis.LoadFromStream(file, 0);
    TSISDataExtractStruct settings;
    settings.path = folder;
    sis.Contents().ExtractPackage(settings);
}

// zlib inflate of every stored file of the package into memory: the floor of one file's work.
void inflateOnly(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TSISFile sis;
    sis.LoadFromStream(file, 0);
    // The empty folder name makes InflateStoredFiles drop its output, so no disk writes enter the
    // time. The pieces of 256 kB keep a 50 MB file from being held whole.
    InflateStoredFiles(file, sis.Contents().Data().Unit(0), QString(), 256 * 1024);
}

int batch(int threads, const QString &folder)
{
    // The messages go into strings because runCase prints its result on standard output, where
    // table() expects three values and nothing else.
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CommandIo io { outStream, errStream };
    return RunBatch({ "quillbox", "-x", "-j", QString::number(threads), corpusFolder(), "-d", folder },
        folder, QStringLiteral("%filename%"), io);
}

// The package opened as the window opens it: copied into a working file, then read.
void openDocument(const QString &path, const QString &folder)
{
    struct Quiet : TDataProgress
    {
        void Started(const QString &, qint64) override { }
        void Progressed(qint64) override { }
        void Finished() override { }
    } progress;
    static TProjectNotify notify;
    // Closed when the process ends, after the case is timed: the window keeps it open too.
    static std::unique_ptr<TPackageDocument> document;
    document = std::make_unique<TPackageDocument>(notify);
    document->SetTempFolder(folder + u'/');
    document->Progress = &progress;
    document->Open(path);
    document->Progress = nullptr;
    benchmark::DoNotOptimize(document->Components().size());
}

void copyFile(const QString &path, const QString &folder)
{
    QProcess::execute(QStringLiteral("cp"), { path, folder + QStringLiteral("/copy.sis") });
}

// Removes the copy once the case is timed: a gigabyte a run would fill the disk.
struct CopyRemover
{
    QString folder;
    ~CopyRemover()
    {
        if (!folder.isEmpty())
            QFile::remove(folder + QStringLiteral("/copy.sis"));
    }
};

void open(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TSISFile sis;
    sis.LoadFromStream(file, 0);
    // Uses the result in a way the compiler must respect, so the count is not optimised away.
    benchmark::DoNotOptimize(sis.Contents().Data().UnitCount());
}

QString largePackage()
{
    // Integer division gives 53687 bytes a file, a little under 1 GB in total before compression.
    return BenchPackagePath(QStringLiteral("large"), 20000, 1024LL * 1024 * 1024 / 20000);
}

QString tinyPackage()
{
    // As many entries as the large package but hardly any data, so the ratio of the two opening
    // times shows what the amount of data costs.
    return BenchPackagePath(QStringLiteral("tiny"), 20000, 16);
}

int allCores()
{
    return std::max(1, QThread::idealThreadCount());
}

// The name is the key throughout: --run looks it up, table() files the median under it, and Google
// Benchmark shows it. The ratios at the end of table() spell the names out again, so a renamed
// case must be changed there too.
struct Case
{
    const char *name;
    const char *what;
    std::function<void(const QString &folder)> run; // folder: empty, removed after the run
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> all = {
        { "extract-2000-1", "2,000 files of 1-64 kB, 1 thread",
            [](const QString &folder) { extract(smallFiles(), 1, folder); } },
        { "extract-2000-all", "2,000 files of 1-64 kB, all cores",
            [](const QString &folder) { extract(smallFiles(), allCores(), folder); } },
        { "unpigz-2000", "  pigz -d of the same bytes",
            [](const QString &folder) { unpigz(smallFiles(), folder); } },
        { "extract-20000-1", "20,000 files of 2 kB, 1 thread",
            [](const QString &folder) { extract(twoKbFiles(), 1, folder); } },
        { "extract-20000-all", "20,000 files of 2 kB, all cores",
            [](const QString &folder) { extract(twoKbFiles(), allCores(), folder); } },
        { "unpigz-20000", "  pigz -d of the same bytes",
            [](const QString &folder) { unpigz(twoKbFiles(), folder); } },
        { "extract-50mb", "one 50 MB file, all cores",
            [](const QString &folder) { extract(bigFile(), allCores(), folder); } },
        { "inflate-50mb", "  zlib inflate of the same bytes",
            [](const QString &) { inflateOnly(bigFile()); } },
        { "unpigz-50mb", "  pigz -d of the same bytes",
            [](const QString &folder) { unpigz(bigFile(), folder); } },
        { "batch-corpus-1", "-x over the corpus folder, -j 1",
            [](const QString &folder) { batch(1, folder); } },
        { "batch-corpus-all", "-x over the corpus folder, all cores",
            [](const QString &folder) { batch(allCores(), folder); } },
        { "open-large", "read 1 GB, 20,000 files", [](const QString &) { open(largePackage()); } },
        { "open-tiny", "read 20,000 tiny files", [](const QString &) { open(tinyPackage()); } },
        { "document-large", "open 1 GB as the window does",
            [](const QString &folder) { openDocument(largePackage(), folder); } },
        { "document-tiny", "open the tiny twin as the window does",
            [](const QString &folder) { openDocument(tinyPackage(), folder); } },
        { "cp-large", "  cp of the 1 GB package",
            [](const QString &folder) { copyFile(largePackage(), folder); } },
    };
    return all;
}

// rchar counts what read calls deliver, including data from the page cache, so it does not depend
// on whether the disk was touched. Where the file cannot be opened, both readings are -1 and their
// difference is 0.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

// VmHWM of this process in kB: the high-water mark of its own memory. ru_maxrss would carry the
// parent's resident size over the fork that started it.
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void makePackages()
{
    smallFiles();
    twoKbFiles();
    bigFile();
    corpusFolder();
    largePackage();
    tinyPackage();
}

// One case in this process, writing into folder (empty); the packages exist by then, so that
// only the case is measured. What it wrote stays until the table is done: removing twenty thousand
// files just before the next run makes the file system skip over their inodes, recently freed,
// while it makes the next ones, which no extraction meets outside a benchmark.
int runCase(const QString &name, const QString &folder)
{
    makePackages();
    for (const Case &c : cases()) {
        if (name != QLatin1String(c.name))
            continue;
        QDir().mkpath(folder);
        CopyRemover remover;
        if (name == QLatin1String("cp-large"))
            remover.folder = folder;
        const qint64 before = bytesRead();
        QElapsedTimer timer;
        timer.start();
        c.run(folder);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const qint64 read = bytesRead() - before;
        std::cout << seconds << ' ' << read << ' ' << peakKb() << '\n';
        return 0;
    }
    std::cerr << "no such case\n";
    return 2;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.58 0.59 1/467
    // 1234" gives "0.52 0.58 0.59".
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QString();
}

// Every case (or those whose names start with one of the prefixes) runs times, each run in a
// process of its own; the runs of all cases take turns, so that the load of a shared machine
// falls on all of them alike and the ratios come from one run of the table.
int table(const QString &program, int runs, const QStringList &only)
{
    makePackages();
    std::vector<const Case *> chosen;
    for (const Case &c : cases())
        if (only.isEmpty() || std::any_of(only.begin(), only.end(), [&](const QString &prefix) {
                return QLatin1String(c.name).startsWith(prefix);
            }))
            chosen.push_back(&c);
    std::cout << "cores " << allCores() << ", load average before: " << loadAverage().toStdString()
              << ", median of " << runs << " runs\n\n";
    std::map<const Case *, std::vector<double>> times;
    std::map<const Case *, qint64> read, peak;
    QTemporaryDir written(benchFolder() + QStringLiteral("runs-XXXXXX"));
    for (int i = 0; i < runs; ++i) {
        for (const Case *c : chosen) {
            // What the case before wrote reaches the disk first: its write-back would slow this
            // one down, which then pays for another's bytes.
            ::sync();
            QProcess child;
            child.start(program,
                { QStringLiteral("--run"), QLatin1String(c->name),
                    written.filePath(QStringLiteral("%1-%2").arg(QLatin1String(c->name)).arg(i)) });
            child.waitForFinished(-1);
            const QStringList values = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
            if (values.size() != 3) {
                // A full disk stops a case half-way; say which and why rather than end silently.
                std::cerr << c->name
                          << " failed: " << QString::fromLocal8Bit(child.readAllStandardError()).toStdString()
                          << '\n';
                return 1;
            }
            times[c].push_back(values.at(0).toDouble());
            read[c] = values.at(1).toLongLong();
            peak[c] = std::max(peak[c], values.at(2).trimmed().toLongLong());
        }
    }
    std::cout << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                     .arg(QStringLiteral("case"), -18)
                     .arg(QStringLiteral("what"), -40)
                     .arg(QStringLiteral("seconds"), 9)
                     .arg(QStringLiteral("MB read"), 9)
                     .arg(QStringLiteral("peak MB"), 8)
                     .toStdString();
    QHash<QString, double> medians;
    for (const Case *c : chosen) {
        std::vector<double> &t = times[c];
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        medians.insert(QLatin1String(c->name), median);
        std::cout << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                         .arg(QLatin1String(c->name), -18)
                         .arg(QLatin1String(c->what), -40)
                         .arg(median, 9, 'f', 3)
                         .arg(double(read[c]) / 1e6, 9, 'f', 1)
                         .arg(double(peak[c]) / 1024, 8, 'f', 1)
                         .toStdString();
    }
    const auto ratio = [&](const char *a, std::initializer_list<const char *> b) -> QString {
        double against = 0;
        for (const char *name : b) {
            if (!medians.contains(QLatin1String(name)))
                return QStringLiteral("-");
            against += medians.value(QLatin1String(name));
        }
        if (!medians.contains(QLatin1String(a)))
            return QStringLiteral("-");
        return QString::number(medians.value(QLatin1String(a)) / std::max(1e-9, against), 'f', 2);
    };
    const std::pair<const char *, QString> lines[] = {
        { "extract 2,000 files, all cores / 1 thread:     ",
            ratio("extract-2000-all", { "extract-2000-1" }) },
        { "extract 2,000 files, all cores / pigz -d:      ", ratio("extract-2000-all", { "unpigz-2000" }) },
        { "extract 20,000 files, all cores / 1 thread:    ",
            ratio("extract-20000-all", { "extract-20000-1" }) },
        { "extract 20,000 files, all cores / pigz -d:     ", ratio("extract-20000-all", { "unpigz-20000" }) },
        { "extract 50 MB file / zlib inflate:             ", ratio("extract-50mb", { "inflate-50mb" }) },
        { "extract 50 MB file / pigz -d:                  ", ratio("extract-50mb", { "unpigz-50mb" }) },
        { "batch over the corpus, all cores / -j 1:       ",
            ratio("batch-corpus-all", { "batch-corpus-1" }) },
        { "read 1 GB of 20,000 files / tiny files:        ", ratio("open-large", { "open-tiny" }) },
        { "open 1 GB as the window / (cp + tiny twin):    ",
            ratio("document-large", { "cp-large", "document-tiny" }) },
    };
    std::cout << '\n';
    for (const auto &[text, value] : lines)
        std::cout << text << value.toStdString() << "x the time\n";
    std::cout << "load average after: " << loadAverage().toStdString() << '\n';
    return 0;
}

void BM_Case(benchmark::State &state, const Case *c)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration extracts into a new, empty folder. It is held by pointer so that reset()
        // can delete the files while the clock is stopped; a plain local would be removed with the
        // timer running.
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        c->run(folder->path());
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) {
        QTemporaryDir folder;
        return runCase(QString::fromLocal8Bit(argv[2]), folder.path());
    }
    if (argc == 4 && std::strcmp(argv[1], "--run") == 0)
        return runCase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 2 && std::strcmp(argv[1], "--table") == 0) {
        QStringList only;
        for (int i = 3; i < argc; ++i)
            only << QString::fromLocal8Bit(argv[i]);
        return table(
            QCoreApplication::applicationFilePath(), argc >= 3 ? std::max(1, atoi(argv[2])) : 5, only);
    }
    makePackages();
    for (const Case &c : cases())
        benchmark::RegisterBenchmark(c.name, BM_Case, &c)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
