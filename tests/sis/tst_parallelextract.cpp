// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Extraction on several threads writes what one thread writes and reports it the same way: the
// same files with the same bytes, the same failures in the same order, and progress and the
// extraction hook called on the calling thread in plan order, whatever goes wrong on the way
// (damaged data, links planted in the destination, a full disk, clashing names).

#include "base/error.h"
#include "base/safefolder.h"
#include "base/workers.h"
#include "sis/contents.h"
#include "sis/dataprogress.h"
#include "sis/extractplan.h"
#include "sis/installblock.h"
#include "sis/sisfile.h"
#include "support/filesizelimit.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace sisbuild;

namespace {

File file(const QString &target, quint32 index)
{
    return { target, {}, 1, 0, index, 0 };
}

// 40 files in four folders, compressed and stored, small and a few over the read chunk, and two
// large ones; three of them damaged, two targets that differ only in case, and an embedded
// package installing a file the top one installs too.
QByteArray makeMixedPackage()
{
    Controller top;
    top.names = { QStringLiteral("Mixed") };
    for (int i = 0; i < 40; ++i) {
        const qsizetype size = i % 9 == 4 ? 300000 + i : 100 + i * 997;
        FileData data { Noise(size, quint32(i + 1)), i % 3 != 1 };
        if (i == 11) { // corrupt deflate
            data.stored = Zlib(data.bytes);
            (*data.stored)[6] = char((*data.stored)[6] ^ 0x5A);
        }
        if (i == 23) { // stored, declared larger than it is
            data.compressed = false;
            data.stored = data.bytes;
            data.declaredSize = quint64(size + 10);
        }
        top.data.push_back(data);
        top.block.files.push_back(
            file(QStringLiteral("!:\\data\\f%1\\file%2.dat").arg(i % 4).arg(i), quint32(i)));
    }
    // Two large files, hashed and written beside their inflating; the second damaged half-way.
    for (int i = 40; i < 42; ++i) {
        FileData data { Noise(5 * 1024 * 1024, quint32(i + 1)), true };
        if (i == 41) {
            data.stored = Zlib(data.bytes);
            (*data.stored)[data.stored->size() / 2] = char((*data.stored)[data.stored->size() / 2] ^ 0x33);
        }
        top.data.push_back(data);
        top.block.files.push_back(file(QStringLiteral("!:\\data\\large%1.dat").arg(i), quint32(i)));
    }
    top.block.files[5].target = QStringLiteral("!:\\data\\f1\\SAME.dat");
    top.block.files[9].target = QStringLiteral("!:\\data\\f1\\same.dat");
    Controller inner;
    inner.names = { QStringLiteral("Inner") };
    inner.data.push_back({ QByteArray("inner bytes"), true });
    inner.block.files.push_back(file(QStringLiteral("!:\\data\\f0\\file0.dat"), 0));
    top.block.embedded.push_back(inner);
    return Package(top);
}

QByteArray mixedPackage()
{
    static const QByteArray bytes = makeMixedPackage();
    return bytes;
}

class Recorder : public TDataProgress
{
public:
    QStringList events;
    bool otherThread = false;
    void Started(const QString &task, qint64 total) override
    {
        note(QStringLiteral("%1 %2").arg(task).arg(total));
    }
    void Progressed(qint64 done) override { note(QString::number(done)); }
    void Finished() override { note(QStringLiteral("finished")); }

private:
    void note(const QString &event)
    {
        otherThread = otherThread || QThread::currentThread() != qApp->thread();
        events << event;
    }
};

// Everything an extraction left behind and said.
struct Outcome
{
    QStringList files; // relative path and SHA-1 of the bytes
    QStringList failures;
    QStringList events; // progress, then the hook's calls
    bool operator==(const Outcome &) const = default;
};

QStringList filesBelow(const QString &folder)
{
    QStringList result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        result << path.mid(folder.size() + 1) + u' '
                + QString::fromLatin1(
                    QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    result.sort();
    return result;
}

// The scene the extraction meets in the destination folder.
void prepare(const QString &scene, const QString &folder, const QString &outside)
{
    QDir().mkpath(folder);
    if (scene == QStringLiteral("links")) {
        QDir().mkpath(outside);
        QDir().mkpath(folder + QStringLiteral("/data/f3"));
        QFile::link(outside, folder + QStringLiteral("/data/f2"));
        QFile::link(outside + QStringLiteral("/x"), folder + QStringLiteral("/data/f3/file3.dat"));
    }
    if (scene == QStringLiteral("old files")) {
        QDir().mkpath(folder + QStringLiteral("/data/f1"));
        WriteBytes(folder + QStringLiteral("/data/f1/file1.dat"), "old");
        WriteBytes(folder + QStringLiteral("/data/f1/file11.dat"), "old, kept: its new data is damaged");
    }
}

Outcome extract(const QString &package, const QString &scene, const QString &where, int threads)
{
    QFile source(package);
    source.open(QIODevice::ReadOnly);
    TSISFile sis;
    sis.LoadFromStream(source, 0);
    const QString folder = where + QStringLiteral("/out");
    prepare(scene, folder, where + QStringLiteral("/outside"));
    Outcome outcome;
    Recorder progress;
    QStringList hooked;
    sis.Contents().Data().OnFileExtraction = [&](TSISFileDescription *entry, const QString &name) {
        hooked << (entry ? entry->Target.Text : QStringLiteral("-")) + u' ' + name.mid(folder.size());
    };
    TExtractionPlan plan;
    TSISDataExtractStruct settings;
    plan.AddController(sis.Contents().Controller(), settings);
    TSafeFolder target(folder);
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (scene == QStringLiteral("full disk"))
            limit = std::make_unique<FileSizeLimit>(200000);
        RunExtraction(plan, target, QString(), &progress, outcome.failures, threads);
    }
    outcome.files = filesBelow(folder);
    outcome.events = progress.events + hooked;
    // Files may be written in any order; the hook hears of them in plan order all the same.
    QStringList planned;
    for (const TPlannedFile &file : plan.Files())
        planned << u'/' + file.path;
    qsizetype last = -1;
    for (const QString &call : std::as_const(hooked)) {
        const qsizetype at = planned.indexOf(call.section(u' ', -1));
        if (at <= last)
            outcome.events << QStringLiteral("hook out of plan order: ") + call;
        last = at;
    }
    // Each run has a folder of its own.
    outcome.failures.replaceInStrings(where, QStringLiteral("<work>"));
    if (progress.otherThread)
        outcome.events << QStringLiteral("progress from another thread");
    return outcome;
}

} // namespace

class TestParallelExtract : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameOutcomeOnAnyThreadCount_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<int>("failures");
        QTest::newRow("empty folder") << QStringLiteral("empty") << 3;
        QTest::newRow("old files in place") << QStringLiteral("old files") << 3;
        QTest::newRow("links planted") << QStringLiteral("links") << 5;
        QTest::newRow("full disk") << QStringLiteral("full disk") << 8;
    }
    void sameOutcomeOnAnyThreadCount()
    {
        QFETCH(QString, scene);
        QFETCH(int, failures);
        QTemporaryDir work;
        const QString package = work.filePath(QStringLiteral("mixed.sis"));
        WriteBytes(package, mixedPackage());
        const Outcome one = extract(package, scene, work.filePath(QStringLiteral("t1")), 1);
        QVERIFY2(one.failures.size() == failures, qPrintable(one.failures.join(u'\n')));
        QVERIFY(one.failures.contains(QStringLiteral("The data of !:\\data\\f3\\file11.dat is damaged")));
        QVERIFY(!one.events.contains(QStringLiteral("progress from another thread")));
        QVERIFY2(one.events.filter(QStringLiteral("out of plan order")).isEmpty(),
            qPrintable(one.events.join(u'\n')));
        // Failures come in plan order: those of the small file 11 before that of the large file
        // 41, which is written first as it is alone in its folder.
        const auto failureAt = [&](const char *name) {
            const auto found = std::find_if(one.failures.begin(), one.failures.end(),
                [&](const QString &failure) { return failure.contains(QLatin1String(name)); });
            return found == one.failures.end() ? -1 : found - one.failures.begin();
        };
        QVERIFY(failureAt("file11.dat") >= 0);
        QVERIFY(failureAt("file11.dat") < failureAt("large41.dat"));
        // Both names that clash are written, and both components' file0.dat.
        for (const char *name : { "data/f1/SAME.dat ", "data/f1/same(0-9).dat ", "data/f0/file0.dat ",
                 "data/f0/file0(1-0).dat " })
            QVERIFY2(!one.files.filter(QLatin1String(name)).isEmpty(), name);
        for (const int threads : { 2, 5 }) {
            const Outcome many
                = extract(package, scene, work.filePath(QStringLiteral("t%1").arg(threads)), threads);
            QCOMPARE(many.failures, one.failures);
            QCOMPARE(many.events, one.events);
            QCOMPARE(many.files, one.files);
        }
        if (scene == QStringLiteral("links"))
            QCOMPARE(filesBelow(work.filePath(QStringLiteral("t5/outside"))), QStringList());
    }

    // Chosen entries side by side in one folder, as the window extracts them.
    void chosenEntriesOnAnyThreadCount()
    {
        QTemporaryDir work;
        const QString package = work.filePath(QStringLiteral("mixed.sis"));
        WriteBytes(package, mixedPackage());
        const auto run = [&](int threads) {
            SetWorkerThreads(threads);
            QFile source(package);
            source.open(QIODevice::ReadOnly);
            TSISFile sis;
            sis.LoadFromStream(source, 0);
            Recorder progress;
            sis.Contents().Progress = &progress;
            QList<TSISFileDescription *> entries;
            TSISInstallBlock &block = sis.Contents().Controller().InstallBlock;
            for (int i = 0; i < block.Files.Count(); ++i)
                entries << &block.Files.Item(i);
            const QString folder = work.filePath(QStringLiteral("chosen%1").arg(threads));
            Outcome outcome;
            QStringList written = sis.Contents().ExtractEntries(entries, folder, &outcome.failures);
            written.replaceInStrings(folder, QString());
            outcome.events = progress.events + written;
            outcome.files = filesBelow(folder);
            return outcome;
        };
        const auto restore = qScopeGuard([] { SetWorkerThreads(0); });
        const Outcome one = run(1);
        QCOMPARE(one.failures.size(), 3);
        QCOMPARE(one.files.size(), 39);
        QCOMPARE(run(5), one);
    }

    // A file planned where another needs a folder: the first of the two in the plan wins, as
    // with one thread, whatever the size of the files and however many others go meanwhile.
    void fileWhereAFolderIsNeeded_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fileFirst");
        QTest::newRow("large files, the file first") << 50000 << true;
        QTest::newRow("small files, the file first") << 40 << true;
        QTest::newRow("small files, the folder first") << 40 << false;
    }
    void fileWhereAFolderIsNeeded()
    {
        QFETCH(int, size);
        QFETCH(bool, fileFirst);
        Controller c;
        const QStringList clashing { QStringLiteral("!:\\data\\x"), QStringLiteral("!:\\data\\x\\y\\z.txt") };
        for (int i = 0; i < 2; ++i) {
            c.data.push_back({ Noise(size, quint32(i + 1)), true });
            c.block.files.push_back(file(clashing.at(fileFirst ? i : 1 - i), quint32(i)));
        }
        // Others around them, which may go on any thread.
        for (int i = 2; i < 60; ++i) {
            c.data.push_back({ Noise(size, quint32(i + 1)), true });
            c.block.files.push_back(file(QStringLiteral("!:\\data\\other%1.txt").arg(i), quint32(i)));
        }
        QTemporaryDir work;
        const QString package = work.filePath(QStringLiteral("clash.sis"));
        WriteBytes(package, Package(c));
        const Outcome one = extract(package, QStringLiteral("empty"), work.filePath(QStringLiteral("t1")), 1);
        QCOMPARE(one.files.size(), 59);
        QCOMPARE(one.files.filter(QRegularExpression(QStringLiteral("^data/x[ /]"))).size(), 1);
        QVERIFY(!one.files.filter(fileFirst ? QStringLiteral("data/x ") : QStringLiteral("data/x/y/z.txt "))
                     .isEmpty());
        QCOMPARE(one.failures.size(), 1);
        for (const int threads : { 2, 5 })
            QCOMPARE(extract(package, QStringLiteral("empty"),
                         work.filePath(QStringLiteral("t%1").arg(threads)), threads),
                one);
    }
};

QTEST_GUILESS_MAIN(TestParallelExtract)
#include "tst_parallelextract.moc"
