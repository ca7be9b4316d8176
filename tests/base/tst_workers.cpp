#include "base/workers.h"

#include <QtTest>
#include <atomic>
#include <stdexcept>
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
                },
                4);
            QFAIL("no error raised");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("7"));
        }
        QVERIFY(started.load() < 10000);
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
