// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/orderedwork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Items of small files end every few microseconds, so the hand-over costs what the items do
// unless it is cheap: an item's end and its consumption take no lock, the consumer makes items
// itself or spins a moment before it sleeps, and a sleeper is woken only when it has something to
// do.
class OrderedRun
{
public:
    explicit OrderedRun(const TOrderedWork &work)
        : m_work(work)
        , m_done(std::make_unique<std::atomic<bool>[]>(size_t(work.count)))
        , m_errors(size_t(work.count))
        , m_weights(size_t(work.count), 0)
    {
    }

    ~OrderedRun() { stop(); }

    // helps: the calling thread produces items too while it waits (when no window needs it
    // free), so that the threads at work are as many as asked for and no more.
    void start(int threads, bool helps)
    {
        m_helps = helps;
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this] { produceLoop(); });
    }

    void consumeAll()
    {
        for (int i = 0; i < m_work.count; ++i) {
            try {
                waitFor(i);
                if (m_errors[size_t(i)])
                    std::rethrow_exception(m_errors[size_t(i)]);
                m_work.consume(i);
            } catch (...) {
                stop();
                throw;
            }
            const qint64 held = m_held.fetch_sub(m_weights[size_t(i)]) - m_weights[size_t(i)];
            // Producers held back by the budget go on once half of it is free, not after every
            // item: waking them all each time costs more than small items do. A producer counts
            // itself waiting before it looks at the budget, so either it sees what was freed or
            // this sees it waiting.
            if (m_budgetWaiters.load() > 0 && held <= m_work.budget / 2) {
                {
                    const std::lock_guard<std::mutex> lock(m_lock);
                }
                m_producerWakes.notify_all();
            }
        }
        stop();
    }

private:
    void waitFor(int i)
    {
        // Items after it that may start are made here meanwhile.
        while (m_helps && !m_done[size_t(i)].load(std::memory_order_acquire)) {
            std::unique_lock<std::mutex> lock(m_lock);
            const int next = claim();
            if (next < 0)
                break;
            lock.unlock();
            produce(next, lock);
        }
        for (int spin = 0; spin < kSpins; ++spin) {
            if (m_done[size_t(i)].load(std::memory_order_acquire))
                return;
            pause();
        }
        const auto done = [&] { return m_done[size_t(i)].load(); };
        std::unique_lock<std::mutex> lock(m_lock);
        // Set before looking, as the producer stores before it looks here (see produce).
        m_awaited.store(i);
        if (!m_work.waiting) {
            m_consumerWakes.wait(lock, done);
        } else {
            while (!m_consumerWakes.wait_for(lock, std::chrono::milliseconds(20), done)) {
                lock.unlock();
                m_work.waiting(i);
                lock.lock();
            }
        }
        m_awaited.store(-1);
    }

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    bool mayStart() const
    {
        if (m_next >= m_work.count)
            return false;
        const qint64 held = m_held.load();
        return held == 0 || held + m_work.weight(m_next) <= m_work.budget;
    }

    // The next item, taken when it may start; -1 when none may. m_lock held.
    int claim()
    {
        if (m_stopped || m_failed || !mayStart())
            return -1;
        const int i = m_next++;
        // As taken now: what the item holds may change while it is worked on.
        m_weights[size_t(i)] = m_work.weight(i);
        m_held.fetch_add(m_weights[size_t(i)]);
        return i;
    }

    // Produces item i (m_lock not held) and leaves the lock held after.
    void produce(int i, std::unique_lock<std::mutex> &lock)
    {
        std::exception_ptr error;
        try {
            m_work.produce(i);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            lock.lock();
            // Every item before it has started already; none after it needs to.
            m_errors[size_t(i)] = error;
            m_failed = true;
            m_done[size_t(i)].store(true);
            m_consumerWakes.notify_all();
            m_producerWakes.notify_all();
            return;
        }
        m_done[size_t(i)].store(true);
        // Only the item the consumer sleeps on wakes it; it set what it waits for before it
        // looked at the item, so either it saw the item done or this sees it waiting. The lock
        // makes sure it sleeps already.
        lock.lock();
        if (m_awaited.load() == i)
            m_consumerWakes.notify_one();
    }

    void produceLoop()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            const auto ready = [&] { return m_stopped || m_failed || m_next >= m_work.count || mayStart(); };
            if (!ready()) {
                m_budgetWaiters.fetch_add(1);
                m_producerWakes.wait(lock, ready);
                m_budgetWaiters.fetch_sub(1);
            }
            const int i = claim();
            if (i < 0)
                return;
            lock.unlock();
            produce(i, lock);
        }
    }

    void stop()
    {
        {
            // Set under the lock, or a worker between its check and its sleep could miss the
            // wake-up and the join would hang.
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stopped = true;
        }
        m_producerWakes.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
        // Makes a second call harmless: the destructor calls stop again after consumeAll has.
        m_threads.clear();
    }

    static constexpr int kSpins = 2000;
    const TOrderedWork &m_work;
    std::mutex m_lock;
    std::condition_variable m_producerWakes;
    std::condition_variable m_consumerWakes;
    std::unique_ptr<std::atomic<bool>[]> m_done;
    std::vector<std::exception_ptr> m_errors;
    std::vector<qint64> m_weights;
    std::vector<std::thread> m_threads;
    int m_next = 0; // under m_lock
    std::atomic<qint64> m_held { 0 };
    std::atomic<int> m_budgetWaiters { 0 };
    std::atomic<int> m_awaited { -1 }; // the item the consumer sleeps on
    bool m_helps = false;
    bool m_failed = false; // under m_lock
    bool m_stopped = false; // under m_lock
};

} // namespace

void RunOrdered(const TOrderedWork &work, int threads)
{
    if (work.count <= 0)
        return;
    threads = std::min(threads, work.count);
    if (threads <= 1) {
        for (int i = 0; i < work.count; ++i) {
            work.produce(i);
            work.consume(i);
        }
        return;
    }
    OrderedRun run(work);
    // A caller that must stay free for a window only waits; any other makes items as well.
    const bool helps = !work.waiting;
    run.start(helps ? threads - 1 : threads, helps);
    run.consumeAll();
}
