#include "base/workers.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
    int errorIndex = count;

    const auto work = [&] {
        for (;;) {
            if (failed.load())
                return;
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            try {
                task(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(errorLock);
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
    for (std::thread &helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
}

void RunInOrder(int count, const std::function<void(int)> &task,
    const std::function<void(int, std::exception_ptr)> &finished, const std::function<void(int)> &waiting,
    int threads)
{
    if (count <= 0)
        return;
    threads = std::min(threads, count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) {
            std::exception_ptr error;
            try {
                task(i);
            } catch (...) {
                error = std::current_exception();
            }
            finished(i, error);
        }
        return;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> ended(static_cast<size_t>(count), 0);
    std::vector<std::exception_ptr> errors(static_cast<size_t>(count));
    std::atomic<int> next { 0 };
    std::atomic<bool> stop { false };
    // Tasks run at most this far ahead of what has been reported, so that work stopped by the
    // caller ends soon and results wait in few slots.
    const int ahead = threads * 4;
    int reported = 0;

    const auto work = [&] {
        for (;;) {
            if (stop.load())
                return;
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] { return i < reported + ahead || stop.load(); });
            }
            if (stop.load())
                return;
            std::exception_ptr error;
            try {
                task(i);
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> guard(lock);
                ended[size_t(i)] = 1;
                errors[size_t(i)] = error;
            }
            changed.notify_all();
        }
    };

    // The helpers end before anything of this frame goes, also when the caller's callbacks raise.
    struct Helpers
    {
        std::atomic<bool> &stop;
        std::vector<std::thread> threads;
        std::mutex &lock;
        std::condition_variable &changed;
        ~Helpers()
        {
            {
                const std::lock_guard<std::mutex> guard(lock);
                stop.store(true);
            }
            changed.notify_all();
            for (std::thread &helper : threads)
                helper.join();
        }
    } helpers { stop, {}, lock, changed };
    helpers.threads.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        helpers.threads.emplace_back(work);

    for (int i = 0; i < count; ++i) {
        std::exception_ptr error;
        for (;;) {
            std::unique_lock<std::mutex> guard(lock);
            if (changed.wait_for(
                    guard, std::chrono::milliseconds(20), [&] { return ended[size_t(i)] != 0; })) {
                error = errors[size_t(i)];
                errors[size_t(i)] = nullptr;
                break;
            }
            guard.unlock();
            if (waiting)
                waiting(i);
        }
        finished(i, error);
        {
            const std::lock_guard<std::mutex> guard(lock);
            reported = i + 1;
        }
        changed.notify_all();
    }
}
