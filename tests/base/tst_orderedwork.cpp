// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Ordered parallel work: items reach the consumer in index order whatever the thread count and
// timing, the budget bounds what is held at once, and errors arrive in order with nothing
// consumed after them.

#include "base/orderedwork.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Items that take uneven times, so that later ones often finish first.
void unevenWork(int i)
{
    std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 13 * 50));
}

} // namespace

class TestOrderedWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void consumedInOrderWithinBudget_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::addColumn<qint64>("budget");
        QTest::newRow("one thread") << 200 << 1 << qint64(1000);
        QTest::newRow("two threads") << 200 << 2 << qint64(1000);
        QTest::newRow("seven threads, tight budget") << 300 << 7 << qint64(250);
        QTest::newRow("budget below one item") << 40 << 7 << qint64(10);
        QTest::newRow("more threads than items") << 3 << 16 << qint64(1000);
    }
    // Each item weighs 100 + its index modulo 5 times 10; none may start while the held weight
    // would pass the budget, unless nothing is held. No more items are made at once than there
    // are threads, the calling thread's own included.
    void consumedInOrderWithinBudget()
    {
        QFETCH(int, count);
        QFETCH(int, threads);
        QFETCH(qint64, budget);
        std::vector<int> consumed;
        std::vector<int> produced(size_t(count), 0);
        std::atomic<qint64> held { 0 };
        std::atomic<bool> overBudget { false };
        std::atomic<int> running { 0 };
        std::atomic<int> mostRunning { 0 };
        const auto weight = [](int i) { return qint64(100 + i % 5 * 10); };
        TOrderedWork work;
        work.count = count;
        work.budget = budget;
        work.weight = weight;
        work.produce = [&](int i) {
            const qint64 now = held.fetch_add(weight(i)) + weight(i);
            if (now > std::max(budget, weight(i)))
                overBudget = true;
            const int at = ++running;
            for (int most = mostRunning.load(); at > most && !mostRunning.compare_exchange_weak(most, at);) {
            }
            unevenWork(i);
            ++produced[size_t(i)];
            --running;
        };
        work.consume = [&](int i) {
            QCOMPARE(produced[size_t(i)], 1);
            consumed.push_back(i);
            held.fetch_sub(weight(i));
        };
        RunOrdered(work, threads);
        QCOMPARE(int(consumed.size()), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(consumed[size_t(i)], i);
        QVERIFY(!overBudget.load());
        QVERIFY2(mostRunning.load() <= std::max(threads, 1), qPrintable(QString::number(mostRunning.load())));
    }

    void produceErrorArrivesInOrder_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("seven threads") << 7;
    }
    // Items 40 and 45 fail: 40's error is raised after items 0-39 were consumed, and nothing
    // after them is consumed.
    void produceErrorArrivesInOrder()
    {
        QFETCH(int, threads);
        std::vector<int> consumed;
        TOrderedWork work;
        work.count = 1000;
        work.budget = 1 << 20;
        work.weight = [](int) { return qint64(1); };
        work.produce = [](int i) {
            unevenWork(i);
            if (i == 40 || i == 45)
                throw std::runtime_error(std::to_string(i));
        };
        work.consume = [&](int i) { consumed.push_back(i); };
        try {
            RunOrdered(work, threads);
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("40"));
        }
        QCOMPARE(int(consumed.size()), 40);
        QCOMPARE(consumed.back(), 39);
    }

    // A consumer that stops the work (a cancelled progress) ends it at once.
    void consumeErrorStopsTheWork()
    {
        std::atomic<int> produced { 0 };
        TOrderedWork work;
        work.count = 100000;
        work.budget = 64;
        work.weight = [](int) { return qint64(1); };
        work.produce = [&](int) { ++produced; };
        work.consume = [](int i) {
            if (i == 10)
                throw std::runtime_error("stop");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunOrdered(work, 4));
        QVERIFY(produced.load() < 1000);
    }

    // While a slow item runs the waiting hook is called, and stopping there ends the work.
    void waitingMayStopTheWork()
    {
        int waits = 0;
        std::vector<int> consumed;
        TOrderedWork work;
        work.count = 50;
        work.budget = 1000;
        work.weight = [](int) { return qint64(1); };
        work.produce = [](int i) {
            if (i == 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        work.consume = [&](int i) { consumed.push_back(i); };
        work.waiting = [&](int) {
            if (++waits == 2)
                throw std::runtime_error("cancelled");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunOrdered(work, 2));
        QCOMPARE(waits, 2);
        QCOMPARE(int(consumed.size()), 3);
    }
};

QTEST_GUILESS_MAIN(TestOrderedWork)
#include "tst_orderedwork.moc"
