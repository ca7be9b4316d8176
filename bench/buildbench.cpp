// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Building packages from PKG scripts, as `quillbox --build` builds them (and from a folder, as the
// window makes a new package of one), on one thread and on every core, against the machine's
// limit for the same bytes: pigz deflating their concatenation on as many cores. Cases: 2,000
// files of 1-64 kB, one file of 50 MB (also against zlib and SHA-1 on one thread), 20,000 files
// of 2 kB, 20,000 tiny files and 1 GB in 1,000 files. Each build, pigz run and one-thread build
// takes turns (the load of a shared machine falls on all alike); the table gives medians, the
// time over the limit's, the peak memory of a child process doing one build, the package's size
// and whether the one-thread and the many-thread packages are byte-identical.
//
//   bench_build [--runs N] [--threads N] [--cases small,folder,big,2kb,tiny,1gb]
//                                         the table (5 runs, every core, every case by default;
//                                         the 1 GB case needs 3 GB of free disk)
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
    double ratio = 0; // ms / against: how many times the time of what it is compared with
    double peakMb = -1;
    double packageMb = -1;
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
    row.ratio = ms / theirs;
    return row;
}

void printRow(const Row &row)
{
    std::printf("| %-34s | %7s | %10.1f | %-26s | %7s | %8s | %8s | %-9s |\n", qPrintable(row.scenario),
        qPrintable(row.threads), row.ms, qPrintable(row.against),
        row.ratio > 0 ? qPrintable(QString::number(row.ratio, 'f', 2)) : "",
        row.peakMb >= 0 ? qPrintable(QString::number(row.peakMb, 'f', 1)) : "",
        row.packageMb >= 0 ? qPrintable(QString::number(row.packageMb, 'f', 1)) : "",
        qPrintable(row.identical));
}

// Deflating the same bytes with pigz on `threads` cores into a file beside the output: the
// machine's limit for a build of them.
double pigzMs(const QString &allBytes, int threads, const QString &output)
{
    QElapsedTimer timer;
    timer.start();
    QProcess pigz;
    pigz.setStandardInputFile(allBytes);
    pigz.setStandardOutputFile(output);
    pigz.start(
        QStringLiteral("pigz"), { QStringLiteral("-p"), QString::number(threads), QStringLiteral("-c") });
    if (!pigz.waitForFinished(-1) || pigz.exitCode() != 0)
        return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QFile::remove(output);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One-thread and many-thread builds of a script, and pigz of the same bytes on as many threads,
// interleaved so that the load of the machine falls on all of them alike; timed, measured and
// compared.
// singleRuns: how many of the runs build on one thread too.
std::vector<Row> buildRows(
    const QString &name, const BenchFixture &fixture, int threads, int runs, int singleRuns = -1)
{
    if (singleRuns < 0)
        singleRuns = runs;
    const bool single = singleRuns > 0;
    QTemporaryDir out;
    const QString one = out.filePath(QStringLiteral("one.sis"));
    const QString many = out.filePath(QStringLiteral("many.sis"));
    std::vector<double> oneMs, manyMs, limitMs;
    for (int i = 0; i < runs; ++i) {
        if (i < singleRuns)
            oneMs.push_back(medianMs(1, [&] { buildOnce(fixture.script, one, 1); }));
        manyMs.push_back(medianMs(1, [&] { buildOnce(fixture.script, many, threads); }));
        if (!fixture.allBytes.isEmpty())
            limitMs.push_back(pigzMs(fixture.allBytes, threads, out.filePath(QStringLiteral("pigz.gz"))));
    }
    std::vector<Row> rows;
    if (single) {
        Row row = timed(name, QStringLiteral("1"), median(oneMs));
        row.peakMb = childPeakMb(fixture.script, 1);
        rows.push_back(row);
    }
    const double limit = median(limitMs);
    Row parallel = limit > 0
        ? compared(name, QString::number(threads), median(manyMs), QStringLiteral("pigz, same cores"), limit)
        : timed(name, QString::number(threads), median(manyMs));
    parallel.peakMb = childPeakMb(fixture.script, threads);
    if (single)
        parallel.identical
            = normalised(one) == normalised(many) ? QStringLiteral("same") : QStringLiteral("DIFFERENT");
    parallel.packageMb = double(QFileInfo(many).size()) / 1e6;
    rows.push_back(parallel);
    if (limit > 0)
        rows.push_back(timed(
            QStringLiteral("  pigz -p %1 of the same bytes").arg(threads), QString::number(threads), limit));
    return rows;
}

void bigRows(const BenchFixture &fixture, int threads, int runs);

// only: the cases to run (small, folder, big, 2kb, tiny, 1gb); empty: all.
int printTable(int runs, int threads, const QStringList &only)
{
    const auto wanted
        = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    const bool gigabyte = wanted("1gb");
    const BenchFixtures fixtures = MakeBuildFixtures(gigabyte);
    char load[256] = "?";
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(load, sizeof(load), file))
            load[0] = 0;
        std::fclose(file);
    }
    std::printf("cores: %d, threads: %d, runs per median: %d, load average: %s\n",
        QThread::idealThreadCount(), threads, runs, load);
    std::printf("| %-34s | %7s | %10s | %-26s | %7s | %8s | %8s | %-9s |\n", "scenario", "threads",
        "median ms", "against", "x limit", "peak MB", "pkg MB", "1 vs N");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|\n", QByteArray(36, '-').constData(),
        QByteArray(9, '-').constData(), QByteArray(12, '-').constData(), QByteArray(28, '-').constData(),
        QByteArray(9, '-').constData(), QByteArray(10, '-').constData(), QByteArray(10, '-').constData(),
        QByteArray(11, '-').constData());

    if (wanted("small"))
        for (const Row &row :
            buildRows(QStringLiteral("2,000 files of 1-64 kB"), fixtures.smallFiles, threads, runs))
            printRow(row);
    BenchFixture folder { QFileInfo(fixtures.smallFiles.script).path() + QStringLiteral("/files/"), {} };
    if (wanted("folder"))
        for (const Row &row :
            buildRows(QStringLiteral("the same, new package from folder"), folder, threads, runs))
            printRow(row);
    if (wanted("big"))
        bigRows(fixtures.bigFile, threads, runs);
    if (wanted("2kb"))
        for (const Row &row :
            buildRows(QStringLiteral("20,000 files of 2 kB"), fixtures.twoKbFiles, threads, runs))
            printRow(row);
    if (wanted("tiny"))
        for (const Row &row :
            buildRows(QStringLiteral("20,000 tiny files"), fixtures.tinyFiles, threads, runs))
            printRow(row);
    if (gigabyte) {
        // One thread on a gigabyte takes half a minute a run: one run tells enough.
        for (const Row &row :
            buildRows(QStringLiteral("1 GB in 1,000 files"), fixtures.gigabyte, threads, runs, 1))
            printRow(row);
    }
    return 0;
}

// The 50 MB file, also against zlib and SHA-1 over the same bytes in memory, on one thread.
void bigRows(const BenchFixture &fixture, int threads, int runs)
{
    QFile big(fixture.allBytes);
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
    for (const Row &row : buildRows(QStringLiteral("one 50 MB file"), fixture, threads, runs))
        printRow(row);
    printRow(timed(QStringLiteral("  zlib compress2 of the 50 MB"), QStringLiteral("1"), zlibMs));
    printRow(timed(QStringLiteral("  SHA-1 of the 50 MB"), QStringLiteral("1"), sha1Ms));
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
    return f.smallFiles.script;
}
QString bigScript(const BenchFixtures &f)
{
    return f.bigFile.script;
}
QString twoKbScript(const BenchFixtures &f)
{
    return f.twoKbFiles.script;
}
QString tinyScript(const BenchFixtures &f)
{
    return f.tinyFiles.script;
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
BENCHMARK_CAPTURE(BM_Build, two_kb_files, twoKbScript)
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
        const BenchFixtures f = MakeBuildFixtures(true);
        for (const BenchFixture *fixture :
            { &f.smallFiles, &f.bigFile, &f.twoKbFiles, &f.tinyFiles, &f.gigabyte })
            std::printf("%s\n", qPrintable(fixture->script));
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
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]).split(u',');
    }
    return printTable(runs, threads, only);
}
