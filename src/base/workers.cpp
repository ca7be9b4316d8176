// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/workers.h"

#include "base/orderedwork.h"

#include <QThread>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<int> chosenThreads { 0 };

} // namespace

int WorkerThreads()
{
    const int chosen = chosenThreads.load();
    if (chosen > 0)
        return chosen;
    return std::max(1, QThread::idealThreadCount());
}

void SetWorkerThreads(int count)
{
    chosenThreads.store(std::max(0, count));
}

void RunParallel(int count, const std::function<void(int)> &task, int threads)
{
    if (count <= 0)
        return;
    // 8 threads for 3 tasks become 3: two helpers and the caller.
    threads = std::min(threads, count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }

    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    std::mutex errorLock;
    std::exception_ptr error;
    // Starts above each valid index, so the first failure is always recorded.
    int errorIndex = count;

    const auto work = [&] {
        for (;;) {
            if (failed.load())
                return;
            // Each index goes to exactly one thread; a claimed task still runs if another fails
            // meanwhile.
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            try {
                task(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(errorLock);
                // Failures can arrive out of order: when task 5 raises before task 3, the error of
                // 3 replaces it.
                if (i < errorIndex) {
                    errorIndex = i;
                    error = std::current_exception();
                }
                failed.store(true);
            }
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    // The helpers use this function's locals by reference, so they must end before it returns or
    // raises.
    for (std::thread &helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
}

void RunInOrder(int count, const std::function<void(int)> &task,
    const std::function<void(int, std::exception_ptr)> &finished, const std::function<void(int)> &waiting,
    int threads)
{
    // A task that raises is reported as any other; the work goes on.
    std::vector<std::exception_ptr> errors(size_t(std::max(count, 0)));
    TOrderedWork work;
    work.count = count;
    // Tasks run at most this far ahead of what has been reported. Where a window may stop the
    // work they stay close, so that few more end after the stop; elsewhere they run further
    // ahead, so that one task held up for a moment (a busy file system) leaves the others busy.
    work.weight = [](int) { return qint64(1); };
    work.budget = qint64(std::max(threads, 1)) * (waiting ? 4 : 32);
    work.produce = [&](int i) {
        try {
            task(i);
        } catch (...) {
            errors[size_t(i)] = std::current_exception();
        }
    };
    work.consume = [&](int i) {
        std::exception_ptr error = std::move(errors[size_t(i)]);
        finished(i, error);
    };
    work.waiting = waiting;
    RunOrdered(work, threads);
}
