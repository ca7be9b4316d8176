// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Building packages from PKG scripts, as `quillbox --build` builds them (and from a folder, as the
// window makes a new package of one): 2,000 files of 1-64 kB
// with one thread and with every core, one 50 MB file against single-thread zlib deflate
// (compress2 at the default level) and SHA-1 of the same bytes, and 20,000 tiny files against
// the one-thread build. The table gives medians, the peak memory of a child process doing one
// build, and whether the one-thread and the many-thread packages are byte-identical.
//
//   bench_build [--runs N] [--threads N]  the table (5 runs, every core by default)
//   bench_build --build SOURCE OUT N [--peak]  one build with N threads (for perf, time -v) of a
//                                         script, or a new package from a folder
//                                         --peak prints the peak resident memory in kB
//   bench_build --generate                make the source folders, print their scripts
//   bench_build --benchmark_filter=...    the same builds under Google Benchmark

#include "app/cli/buildcommand.h"
#include "app/document/packagedocument.h"
#include "app/document/projectnotify.h"
#include "app/package/newfromfolder.h"
#include "base/workers.h"
#include "buildfixtures.h"
#include "sis/sisfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <zlib.h>

namespace {

// A script builds as --build does; a folder becomes a new package as File > New package from a
// folder makes it (every file below it), saved as the window saves.
void buildOnce(const QString &source, const QString &output, int threads)
{
    SetWorkerThreads(threads);
    if (source.endsWith(QLatin1String(".pkg"))) {
        BuildPackageFile(source, output);
        return;
    }
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    TFileListStruct list;
    list.SourceFolder = source;
    list.PackageName = QStringLiteral("Bench");
    list.UID = 0xE0B0B0B2;
    list.Files = ScanSourceFolder(source);
    document.NewFromFolder(list, -1);
    document.Save(output);
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak resident memory of this program building once in a child process, in MB: the child
// reports its own high-water mark, which starts afresh with the program it runs.
double childPeakMb(const QString &script, int threads)
{
    QProcess child;
    const QString output = QDir::tempPath() + QStringLiteral("/quillbox-bench-child.sis");
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--build"), script, output, QString::number(threads), QStringLiteral("--peak") });
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    QFile::remove(output);
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

// VmHWM of this process in kB.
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

// The package bytes with the creation time, the one thing two builds may differ in, fixed.
QByteArray normalised(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QTemporaryDir work;
    TSISFile package;
    package.LoadFromStream(file, 0);
    package.Contents().Controller().Info.SetCreationTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    const QString saved = work.filePath(QStringLiteral("normalised.sis"));
    package.SaveToFile(saved);
    QFile result(saved);
    result.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(result.readAll(), QCryptographicHash::Sha256);
}

struct Row
{
    QString scenario;
    QString threads;
    double ms = 0;
    QString against;
    double ratio = 0; // against / ms: how many times faster
    double peakMb = -1;
    QString identical;
};

Row timed(const QString &scenario, const QString &threads, double ms)
{
    Row row;
    row.scenario = scenario;
    row.threads = threads;
    row.ms = ms;
    return row;
}

Row compared(
    const QString &scenario, const QString &threads, double ms, const QString &against, double theirs)
{
    Row row = timed(scenario, threads, ms);
    row.against = against;
    row.ratio = theirs / ms;
    return row;
}

void printRow(const Row &row)
{
    std::printf("| %-34s | %7s | %10.1f | %-26s | %7s | %8s | %-9s |\n", qPrintable(row.scenario),
        qPrintable(row.threads), row.ms, qPrintable(row.against),
        row.ratio > 0 ? qPrintable(QString::number(row.ratio, 'f', 2) + u'x') : "",
        row.peakMb >= 0 ? qPrintable(QString::number(row.peakMb, 'f', 1)) : "", qPrintable(row.identical));
}

// One-thread and many-thread builds of a script, timed, measured and compared.
std::vector<Row> buildRows(const QString &name, const QString &script, int threads, int runs)
{
    QTemporaryDir out;
    const QString one = out.filePath(QStringLiteral("one.sis"));
    const QString many = out.filePath(QStringLiteral("many.sis"));
    Row single = timed(name, QStringLiteral("1"), medianMs(runs, [&] { buildOnce(script, one, 1); }));
    single.peakMb = childPeakMb(script, 1);
    Row parallel
        = compared(name, QString::number(threads), medianMs(runs, [&] { buildOnce(script, many, threads); }),
            QStringLiteral("1-thread build"), single.ms);
    parallel.peakMb = childPeakMb(script, threads);
    parallel.identical
        = normalised(one) == normalised(many) ? QStringLiteral("same") : QStringLiteral("DIFFERENT");
    return { single, parallel };
}

int printTable(int runs, int threads)
{
    const BenchFixtures fixtures = MakeBuildFixtures();
    char load[256] = "?";
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(load, sizeof(load), file))
            load[0] = 0;
        std::fclose(file);
    }
    std::printf("cores: %d, threads: %d, runs per median: %d, load average: %s\n",
        QThread::idealThreadCount(), threads, runs, load);
    std::printf("| %-34s | %7s | %10s | %-26s | %7s | %8s | %-9s |\n", "scenario", "threads", "median ms",
        "against", "faster", "peak MB", "1 vs N");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", QByteArray(36, '-').constData(), QByteArray(9, '-').constData(),
        QByteArray(12, '-').constData(), QByteArray(28, '-').constData(), QByteArray(9, '-').constData(),
        QByteArray(10, '-').constData(), QByteArray(11, '-').constData());

    for (const Row &row :
        buildRows(QStringLiteral("2,000 files of 1-64 kB"), fixtures.smallFiles, threads, runs))
        printRow(row);
    for (const Row &row : buildRows(QStringLiteral("the same, new package from folder"),
             QFileInfo(fixtures.smallFiles).path() + QStringLiteral("/files/"), threads, runs))
        printRow(row);

    // The 50 MB file against zlib and SHA-1 over the same bytes in memory, on one thread.
    QFile big(fixtures.bigFile);
    big.open(QIODevice::ReadOnly);
    const QByteArray bytes = big.readAll();
    std::vector<Bytef> deflated(compressBound(uLong(bytes.size())));
    const double zlibMs = medianMs(runs, [&] {
        uLongf size = uLongf(deflated.size());
        compress2(deflated.data(), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
            uLong(bytes.size()), Z_DEFAULT_COMPRESSION);
    });
    const double sha1Ms = medianMs(
        runs, [&] { benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1)); });
    std::vector<Row> large = buildRows(QStringLiteral("one 50 MB file"), fixtures.bigScript, threads, runs);
    printRow(large[0]);
    Row &parallel = large[1];
    parallel.against = QStringLiteral("zlib compress2, 1 thread");
    parallel.ratio = zlibMs / parallel.ms;
    printRow(parallel);
    printRow(timed(QStringLiteral("  zlib compress2 of the 50 MB"), QStringLiteral("1"), zlibMs));
    printRow(timed(QStringLiteral("  SHA-1 of the 50 MB"), QStringLiteral("1"), sha1Ms));
    printRow(compared(QStringLiteral("  50 MB build against SHA-1"), QString::number(threads), parallel.ms,
        QStringLiteral("SHA-1, 1 thread"), sha1Ms));

    for (const Row &row : buildRows(QStringLiteral("20,000 tiny files"), fixtures.tinyFiles, threads, runs))
        printRow(row);
    return 0;
}

void BM_Build(benchmark::State &state, QString (*script)(const BenchFixtures &))
{
    const QString path = script(MakeBuildFixtures());
    QTemporaryDir out;
    for (auto _ : state)
        buildOnce(path, out.filePath(QStringLiteral("out.sis")), int(state.range(0)));
}

QString smallScript(const BenchFixtures &f)
{
    return f.smallFiles;
}
QString bigScript(const BenchFixtures &f)
{
    return f.bigScript;
}
QString tinyScript(const BenchFixtures &f)
{
    return f.tinyFiles;
}

const int kAllCores = std::max(1, QThread::idealThreadCount());
BENCHMARK_CAPTURE(BM_Build, small_files, smallScript)
    ->Arg(1)
    ->Arg(kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Build, one_big_file, bigScript)
    ->Arg(1)
    ->Arg(kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Build, tiny_files, tinyScript)
    ->Arg(1)
    ->Arg(kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--build") == 0) {
        buildOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
        if (argc == 6)
            std::printf("%lld\n", peakKb());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--generate") == 0) {
        const BenchFixtures fixtures = MakeBuildFixtures();
        std::printf("%s\n%s\n%s\n", qPrintable(fixtures.smallFiles), qPrintable(fixtures.bigScript),
            qPrintable(fixtures.tinyFiles));
        return 0;
    }
    if (argc > 1 && std::strncmp(argv[1], "--benchmark", 11) == 0) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    int runs = 5;
    int threads = std::max(1, QThread::idealThreadCount());
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--threads") == 0)
            threads = std::max(1, std::atoi(argv[i + 1]));
    }
    return printTable(runs, threads);
}
