// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/orderedwork.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class OrderedRun
{
public:
    explicit OrderedRun(const TOrderedWork &work)
        : m_work(work)
        , m_done(size_t(work.count), false)
        , m_errors(size_t(work.count))
        , m_weights(size_t(work.count), 0)
    {
    }

    ~OrderedRun() { stop(); }

    void start(int threads)
    {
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
            bool wake = false;
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_held -= m_weights[size_t(i)];
                // Producers held back by the budget go on once half of it is free, not after
                // every item: waking them all each time costs more than small items do.
                wake = m_budgetWaiters > 0 && m_held <= m_work.budget / 2;
            }
            if (wake)
                m_producerWakes.notify_all();
        }
        stop();
    }

private:
    void waitFor(int i)
    {
        const auto done = [&] { return bool(m_done[size_t(i)]); };
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_work.waiting) {
            m_consumerWakes.wait(lock, done);
            return;
        }
        while (!m_consumerWakes.wait_for(lock, std::chrono::milliseconds(20), done)) {
            lock.unlock();
            m_work.waiting(i);
            lock.lock();
        }
    }

    bool mayStart() const
    {
        return m_next < m_work.count && (m_held == 0 || m_held + m_work.weight(m_next) <= m_work.budget);
    }

    void produceLoop()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            const auto ready = [&] { return m_stopped || m_failed || m_next >= m_work.count || mayStart(); };
            if (!ready()) {
                ++m_budgetWaiters;
                m_producerWakes.wait(lock, ready);
                --m_budgetWaiters;
            }
            if (m_stopped || m_failed || m_next >= m_work.count)
                return;
            const int i = m_next++;
            // As taken now: what the item holds may change while it is worked on.
            m_weights[size_t(i)] = m_work.weight(i);
            m_held += m_weights[size_t(i)];
            lock.unlock();
            std::exception_ptr error;
            try {
                m_work.produce(i);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_done[size_t(i)] = true;
            if (error) {
                // Every item before it has started already; none after it needs to.
                m_errors[size_t(i)] = error;
                m_failed = true;
            }
            m_consumerWakes.notify_one();
            if (m_failed)
                m_producerWakes.notify_all();
        }
    }

    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stopped = true;
        }
        m_producerWakes.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    const TOrderedWork &m_work;
    std::mutex m_lock;
    std::condition_variable m_producerWakes;
    std::condition_variable m_consumerWakes;
    std::vector<bool> m_done;
    std::vector<std::exception_ptr> m_errors;
    std::vector<qint64> m_weights;
    std::vector<std::thread> m_threads;
    int m_next = 0;
    qint64 m_held = 0;
    int m_budgetWaiters = 0;
    bool m_failed = false;
    bool m_stopped = false;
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
    run.start(threads);
    run.consumeAll();
}
