// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/workers.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class TestWorkers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyTaskRunsOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::newRow("none") << 0 << 4;
        QTest::newRow("one thread") << 50 << 1;
        QTest::newRow("more threads than tasks") << 3 << 8;
        QTest::newRow("many tasks") << 2000 << 4;
    }
    void everyTaskRunsOnce()
    {
        QFETCH(int, count);
        QFETCH(int, threads);
        std::vector<std::atomic<int>> runs(size_t(std::max(count, 1)));
        RunParallel(
            count, [&](int i) { runs[size_t(i)].fetch_add(1); }, threads);
        for (int i = 0; i < count; ++i)
            QCOMPARE(runs[size_t(i)].load(), 1);
    }

    // A failing task stops what has not started and its error reaches the caller; of several
    // failures the one of the lowest task wins, whatever the timing.
    void firstErrorIsRaised()
    {
        std::atomic<int> started { 0 };
        try {
            RunParallel(
                10000,
                [&](int i) {
                    started.fetch_add(1);
                    if (i == 7 || i == 9)
                        throw std::runtime_error(std::to_string(i));
                    // Tasks that take a little time: empty ones could all be started by the other
                    // threads while the failing one is still unwinding.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                },
                4);
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("7"));
        }
        QVERIFY(started.load() < 10000);
    }

    // Results come in index order, each with what its task raised, however the tasks interleave.
    void resultsComeInOrder_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("two threads") << 2;
        QTest::newRow("five threads") << 5;
    }
    void resultsComeInOrder()
    {
        QFETCH(int, threads);
        const auto caller = std::this_thread::get_id();
        std::vector<int> order;
        std::vector<int> failed;
        bool elsewhere = false;
        RunInOrder(
            300,
            [](int i) {
                // Later tasks often end first.
                if (i % 7 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                if (i % 50 == 3)
                    throw std::runtime_error(std::to_string(i));
            },
            [&](int i, std::exception_ptr error) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                order.push_back(i);
                if (error) {
                    try {
                        std::rethrow_exception(error);
                    } catch (const std::runtime_error &e) {
                        QCOMPARE(std::stoi(e.what()), i);
                        failed.push_back(i);
                    }
                }
            },
            {}, threads);
        QVERIFY(!elsewhere);
        QCOMPARE(int(order.size()), 300);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(order[size_t(i)], i);
        QCOMPARE(failed, std::vector<int>({ 3, 53, 103, 153, 203, 253 }));
    }

    // The caller stops the work by raising from finished or waiting: it is raised again, and the
    // tasks not started by then never start.
    void callerStopsTheWork_data()
    {
        QTest::addColumn<bool>("fromWaiting");
        QTest::newRow("from finished") << false;
        QTest::newRow("from waiting") << true;
    }
    void callerStopsTheWork()
    {
        QFETCH(bool, fromWaiting);
        std::atomic<int> started { 0 };
        std::atomic<bool> waited { false };
        try {
            RunInOrder(
                100000,
                [&](int i) {
                    started.fetch_add(1);
                    // The first task lasts until the caller has waited for it.
                    for (int n = 0; i == 0 && fromWaiting && !waited.load() && n < 5000; ++n)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                },
                [&](int i, std::exception_ptr) {
                    if (!fromWaiting && i == 10)
                        throw std::runtime_error("stop");
                },
                [&](int) {
                    waited.store(true);
                    if (fromWaiting)
                        throw std::runtime_error("stop");
                },
                4);
            QFAIL("not stopped");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("stop"));
        }
        QVERIFY(waited.load() || !fromWaiting);
        QVERIFY2(started.load() < 1000, qPrintable(QString::number(started.load())));
    }

    void threadCountSetting()
    {
        SetWorkerThreads(3);
        QCOMPARE(WorkerThreads(), 3);
        SetWorkerThreads(-2);
        QVERIFY(WorkerThreads() >= 1);
        SetWorkerThreads(0);
        QCOMPARE(WorkerThreads(), std::max(1, QThread::idealThreadCount()));
    }
};

QTEST_GUILESS_MAIN(TestWorkers)
#include "tst_workers.moc"
