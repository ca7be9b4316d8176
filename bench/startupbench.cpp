// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Start-up of the console verbs, measured as a user's shell sees it: whole processes of
// `--version` and `--info` of a small package, run again and again, the programs interleaved so
// that the machine's noise falls on both alike; medians and minimums of the wall time, the peak
// memory of the process and the ratio of the two programs.
//
// bench_startup [--runs N] [BEFORE [AFTER]]: by default BEFORE is quillbox-gui of this build,
// which links the window and runs every verb itself (as quillbox did when it was one program),
// and AFTER is quillbox; give an older build's program as BEFORE to compare with it. Beside them
// runs bench_startup_floor, a Qt Core program that does nothing, linked as quillbox is: what is
// left above it is Quillbox's own start-up.

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Sample
{
    double ms = 0;
    long peakKb = 0;
};

struct Case
{
    const char *name;
    QStringList arguments;
};

// One whole run of the program, its output thrown away; ms is -1 when it failed.
Sample runOnce(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> words { QFileInfo(program).absoluteFilePath().toLocal8Bit() };
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Sample sample;
    if (posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        sample.ms = -1;
        return sample;
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    sample.ms = std::chrono::duration<double, std::milli>(end - start).count();
    sample.peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        sample.ms = -1;
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Summary
{
    double medianMs = 0;
    double minMs = 0;
    double peakMb = 0;
};

Summary summarise(const std::vector<Sample> &samples)
{
    std::vector<double> ms;
    long peak = 0;
    for (const Sample &sample : samples) {
        ms.push_back(sample.ms);
        peak = std::max(peak, sample.peakKb);
    }
    return { median(ms), ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()), peak / 1024.0 };
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 50;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--runs")) {
        runs = std::max(1, arguments.at(1).toInt());
        arguments = arguments.mid(2);
    }
    const QString folder = QStringLiteral(QUILLBOX_PROGRAM_DIR);
    const QString before = arguments.value(0, folder + QStringLiteral("/quillbox-gui"));
    const QString after = arguments.value(1, folder + QStringLiteral("/quillbox"));
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_floor");
    const QString package = folder + QStringLiteral("/examples/hello.sis");
    const std::vector<Case> cases = {
        { "--version", { QStringLiteral("--version") } },
        { "--info (small package)", { QStringLiteral("--info"), package } },
        { "--info --json (small package)", { QStringLiteral("--info"), QStringLiteral("--json"), package } },
    };
    std::printf("Start-up of whole processes, %d runs each after 3 warm-ups, interleaved; %d cores\n", runs,
        QThread::idealThreadCount());
    std::printf(
        "before: %s\nafter:  %s\nfloor:  %s\n\n", qPrintable(before), qPrintable(after), qPrintable(floor));
    std::printf(
        "| case | before median | before min | after median | after min | floor median | after / before "
        "| after / floor | peak memory before, after |\n|---|---|---|---|---|---|---|---|---|\n");
    const QString programs[3] = { before, after, floor };
    for (const Case &each : cases) {
        std::vector<Sample> samples[3];
        for (int i = 0; i < 3; ++i) {
            for (const QString &program : programs)
                runOnce(program, each.arguments);
        }
        for (int i = 0; i < runs; ++i) {
            // Rotating which goes first keeps a slow moment from always falling on one.
            for (int k = 0; k < 3; ++k) {
                const int which = (i + k) % 3;
                const Sample sample = runOnce(programs[which], each.arguments);
                if (sample.ms < 0) {
                    std::fprintf(
                        stderr, "bench_startup: %s %s failed\n", qPrintable(programs[which]), each.name);
                    return 1;
                }
                samples[which].push_back(sample);
            }
        }
        const Summary b = summarise(samples[0]);
        const Summary a = summarise(samples[1]);
        const Summary f = summarise(samples[2]);
        std::printf(
            "| %s | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f | %.2f | %.1f MB, %.1f MB |\n",
            each.name, b.medianMs, b.minMs, a.medianMs, a.minMs, f.medianMs, a.medianMs / b.medianMs,
            a.medianMs / f.medianMs, b.peakMb, a.peakMb);
    }
    return 0;
}
