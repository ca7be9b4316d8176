// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Opening, extracting and saving a generated 1 GB package with 20,000 files, against the same
// structure with tiny files and against plain zlib inflate of the same stored bytes.
//
//   bench_sis                          run the benchmarks
//   bench_sis --extract PKG FOLDER     extract once (for /usr/bin/time -v)
//   bench_sis --save PKG OUT           open and save once (for /usr/bin/time -v)

#include "benchpackage.h"
#include "sis/contents.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <memory>
#include <zlib.h>

namespace {

// Times opening, extracting and saving of packages whose paths come from BenchPackagePath, with
// raw inflate runs beside them as a yardstick. The open, extract and save runs load the package
// afresh in each iteration, so parsing is part of their time, while the inflate baselines load it
// once before the loop. main handles its one-shot modes first and returns, and otherwise passes
// the arguments to Google Benchmark.
constexpr int kFiles = 20000;
// Integer division rounds down: 1073741824 / 20000 gives 53687 bytes a file, so the 20,000 files
// hold 1,073,740,000 bytes, 1,824 short of 1 GiB.
constexpr qint64 kLargeFile = 1024LL * 1024 * 1024 / kFiles;

QString largePackage()
{
    return BenchPackagePath(QStringLiteral("large"), kFiles, kLargeFile);
}

QString tinyPackage()
{
    // Same file count as the large package with 16 bytes a file, so the gap between the two open
    // times comes from payload size, not from the number of entries.
    return BenchPackagePath(QStringLiteral("tiny"), kFiles, 16);
}

// The mode is added to ReadOnly; the default adds nothing and leaves QFile's own buffering on. The
// path is worked out by the caller, before the timed loop starts.
void open(benchmark::State &state, const QString &path, QIODevice::OpenMode mode = {})
{
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly | mode);
        TSISFile package;
        package.LoadFromStream(file, 0);
        // Using the result keeps the compiler from dropping the load as dead work.
        benchmark::DoNotOptimize(package.Contents().Data().UnitCount());
    }
}

void BM_OpenLarge(benchmark::State &state)
{
    open(state, largePackage());
}

void BM_OpenLargeUnbuffered(benchmark::State &state)
{
    open(state, largePackage(), QIODevice::Unbuffered);
}

void BM_OpenTiny(benchmark::State &state)
{
    open(state, tinyPackage());
}

void extractOnce(const QString &path, const QString &folder)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TSISFile package;
    package.LoadFromStream(file, 0);
    TSISDataExtractStruct settings;
    settings.path = folder;
    package.Contents().ExtractPackage(settings);
}

void BM_ExtractLarge(benchmark::State &state)
{
    const QString path = largePackage();
    for (auto _ : state) {
        QTemporaryDir folder;
        extractOnce(path, folder.path());
        // Deleting the extracted tree is kept off the clock; it must happen here, before the
        // destructor of QTemporaryDir would do it with the timer running.
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
}

void BM_InflateBaseline(benchmark::State &state)
{
    QFile file(largePackage());
    file.open(QIODevice::ReadOnly);
    TSISFile package;
    package.LoadFromStream(file, 0);
    for (auto _ : state)
        InflateStoredFiles(file, package.Contents().Data().Unit(0), QString(), 32 * 1024);
}

void BM_InflateToFilesBaseline(benchmark::State &state)
{
    QFile file(largePackage());
    file.open(QIODevice::ReadOnly);
    TSISFile package;
    package.LoadFromStream(file, 0);
    for (auto _ : state) {
        QTemporaryDir folder;
        InflateStoredFiles(file, package.Contents().Data().Unit(0), folder.path(), 32 * 1024);
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
}

void BM_SaveLarge(benchmark::State &state)
{
    const QString path = largePackage();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        TSISFile package;
        package.LoadFromStream(file, 0);
        // Declared last, so it is destroyed first, and the saved file is deleted within the timed
        // iteration.
        QTemporaryDir folder;
        package.SaveToFile(folder.filePath(QStringLiteral("saved.sis")));
    }
}

BENCHMARK(BM_OpenTiny)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeUnbuffered)->Unit(benchmark::kMillisecond);
// A fixed count of two replaces the library's own search for an iteration count, which bounds the
// running time of these long cases.
BENCHMARK(BM_InflateBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InflateToFilesBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExtractLarge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveLarge)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // argc is tested before argv is read, and must match exactly: --extract with only a package
    // falls through to the benchmarks.
    if (argc == 4 && std::strcmp(argv[1], "--extract") == 0) {
        extractOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        file.open(QIODevice::ReadOnly);
        TSISFile package;
        package.LoadFromStream(file, 0);
        package.SaveToFile(QString::fromLocal8Bit(argv[3]));
        return 0;
    }
    // Prints the large package's path, then the tiny one's, one to a line, without running a
    // benchmark.
    if (argc == 2 && std::strcmp(argv[1], "--generate") == 0) {
        std::cout << largePackage().toStdString() << '\n' << tinyPackage().toStdString() << '\n';
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
