// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Extraction and opening on all cores against one thread and against plain zlib inflate of the
// same bytes: 2,000 files of 1-64 kB, one 50 MB file, batch -x over a folder of many packages,
// and opening the 1 GB package of 20,000 files against the same structure with tiny files.
//
//   bench_extract                   Google Benchmark runs
//   bench_extract --table [RUNS]    each case RUNS times (default 5) in a process of its own:
//                                   median time, bytes read (/proc/self/io rchar), peak memory
//   bench_extract --run CASE        one case once, printing "seconds rchar peak-kB" (for --table)

#include "app/cli/batch.h"
#include "app/cli/command.h"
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
#include <sys/resource.h>
#include <zlib.h>

namespace {

QString benchFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillbox-bench/");
    QDir().mkpath(folder);
    return folder;
}

// Runs of noise with text between, as in real packages: deflate and inflate have work on both.
QByteArray fileBytes(quint32 seed, qint64 size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (qint64 i = 0; i < size; i += 4) {
        const quint32 word = (i / 4096) % 8 ? random.generate() : quint32(0x61626364 + (i % 7));
        memcpy(bytes.data() + i, &word, size_t(std::min<qint64>(4, size - i)));
    }
    return bytes;
}

// Made once and kept between runs, like the packages of bench_sis.
QString package(const QString &name, int files, qint64 minSize, qint64 maxSize)
{
    const QString path = benchFolder() + name + QStringLiteral(".sis");
    if (QFile::exists(path))
        return path;
    sisbuild::Controller controller;
    controller.names = { name };
    QRandomGenerator sizes(7);
    for (int i = 0; i < files; ++i) {
        const qint64 size = minSize + qint64(sizes.bounded(quint32(maxSize - minSize + 1)));
        controller.data.push_back({ fileBytes(quint32(i + 1), size), true });
        sisbuild::File file;
        file.target = QStringLiteral("!:\\data\\%1\\%2\\file%3.bin").arg(name).arg(i / 100).arg(i);
        file.fileIndex = quint32(i);
        controller.block.files.push_back(file);
    }
    QFile out(path + QStringLiteral(".part"));
    out.open(QIODevice::WriteOnly);
    out.write(sisbuild::Package(controller));
    out.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

QString smallFiles()
{
    return package(QStringLiteral("extract-2000"), 2000, 1024, 64 * 1024);
}

QString bigFile()
{
    return package(QStringLiteral("extract-50mb"), 1, 50LL * 1024 * 1024, 50LL * 1024 * 1024);
}

// A folder of links to every package of the corpus, flat, as -x over a folder takes them.
QString corpusFolder()
{
    const QString folder = benchFolder() + QStringLiteral("extract-corpus/");
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    QDirIterator it(QStringLiteral(QUILLBOX_SOURCE_DIR "/../shared/corpus/sis"),
        { "*.sis", "*.sisx", "*.SIS", "*.SISX" }, QDir::Files, QDirIterator::Subdirectories);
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
    InflateStoredFiles(file, sis.Contents().Data().Unit(0), QString(), 256 * 1024);
}

int batch(int threads, const QString &folder)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CommandIo io { outStream, errStream };
    return RunBatch({ "quillbox", "-x", "-j", QString::number(threads), corpusFolder(), "-d", folder },
        folder, QStringLiteral("%filename%"), io);
}

void open(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TSISFile sis;
    sis.LoadFromStream(file, 0);
    benchmark::DoNotOptimize(sis.Contents().Data().UnitCount());
}

QString largePackage()
{
    return BenchPackagePath(QStringLiteral("large"), 20000, 1024LL * 1024 * 1024 / 20000);
}

QString tinyPackage()
{
    return BenchPackagePath(QStringLiteral("tiny"), 20000, 16);
}

int allCores()
{
    return std::max(1, QThread::idealThreadCount());
}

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
        { "extract-50mb", "one 50 MB file, all cores",
            [](const QString &folder) { extract(bigFile(), allCores(), folder); } },
        { "inflate-50mb", "zlib inflate of the same bytes", [](const QString &) { inflateOnly(bigFile()); } },
        { "batch-corpus-1", "-x over the corpus folder, -j 1",
            [](const QString &folder) { batch(1, folder); } },
        { "batch-corpus-all", "-x over the corpus folder, all cores",
            [](const QString &folder) { batch(allCores(), folder); } },
        { "open-large", "open 1 GB, 20,000 files", [](const QString &) { open(largePackage()); } },
        { "open-tiny", "open 20,000 tiny files", [](const QString &) { open(tinyPackage()); } },
    };
    return all;
}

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

void makePackages()
{
    smallFiles();
    bigFile();
    corpusFolder();
    largePackage();
    tinyPackage();
}

// One case in this process; the packages exist by then, so that only the case is measured.
int runCase(const QString &name)
{
    makePackages();
    for (const Case &c : cases()) {
        if (name != QLatin1String(c.name))
            continue;
        QTemporaryDir folder;
        const qint64 before = bytesRead();
        QElapsedTimer timer;
        timer.start();
        c.run(folder.path());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const qint64 read = bytesRead() - before;
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        std::cout << seconds << ' ' << read << ' ' << usage.ru_maxrss << '\n';
        return 0;
    }
    std::cerr << "no such case\n";
    return 2;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QString();
}

int table(const QString &program, int runs)
{
    makePackages();
    std::cout << "cores " << allCores() << ", load average before: " << loadAverage().toStdString()
              << ", median of " << runs << " runs\n\n";
    std::cout << QStringLiteral("%1 %2 %3 %4 %5\n")
                     .arg(QStringLiteral("case"), -18)
                     .arg(QStringLiteral("what"), -40)
                     .arg(QStringLiteral("seconds"), 9)
                     .arg(QStringLiteral("MB read"), 9)
                     .arg(QStringLiteral("peak MB"), 8)
                     .toStdString();
    QHash<QString, double> medians;
    for (const Case &c : cases()) {
        std::vector<double> times;
        qint64 read = 0;
        qint64 peak = 0;
        for (int i = 0; i < runs; ++i) {
            QProcess child;
            child.start(program, { QStringLiteral("--run"), QLatin1String(c.name) });
            child.waitForFinished(-1);
            const QStringList values = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
            if (values.size() != 3)
                return 1;
            times.push_back(values.at(0).toDouble());
            read = values.at(1).toLongLong();
            peak = std::max(peak, values.at(2).trimmed().toLongLong());
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        medians.insert(QLatin1String(c.name), median);
        std::cout << QStringLiteral("%1 %2 %3 %4 %5\n")
                         .arg(QLatin1String(c.name), -18)
                         .arg(QLatin1String(c.what), -40)
                         .arg(median, 9, 'f', 3)
                         .arg(double(read) / 1e6, 9, 'f', 1)
                         .arg(double(peak) / 1024, 8, 'f', 1)
                         .toStdString();
    }
    const auto ratio = [&](const char *a, const char *b) {
        return medians.value(QLatin1String(a)) / std::max(1e-9, medians.value(QLatin1String(b)));
    };
    std::cout << "\nextract 2,000 files, 1 thread / all cores:   "
              << ratio("extract-2000-1", "extract-2000-all") << "x faster\n"
              << "extract 50 MB file / zlib inflate:           " << ratio("extract-50mb", "inflate-50mb")
              << "x the time\n"
              << "batch over the corpus, -j 1 / all cores:     "
              << ratio("batch-corpus-1", "batch-corpus-all") << "x faster\n"
              << "open 1 GB of 20,000 files / tiny files:      " << ratio("open-large", "open-tiny")
              << "x the time\n"
              << "load average after: " << loadAverage().toStdString() << '\n';
    return 0;
}

void BM_Case(benchmark::State &state, const Case *c)
{
    for (auto _ : state) {
        state.PauseTiming();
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
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0)
        return runCase(QString::fromLocal8Bit(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "--table") == 0)
        return table(QCoreApplication::applicationFilePath(), argc >= 3 ? std::max(1, atoi(argv[2])) : 5);
    makePackages();
    for (const Case &c : cases())
        benchmark::RegisterBenchmark(c.name, BM_Case, &c)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
