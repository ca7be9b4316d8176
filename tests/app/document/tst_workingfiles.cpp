// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The working copy of an opened package: the same bytes, readable by the user only, made in steps
// that progress hears of and may stop, leaving nothing behind when stopped or when the package
// cannot be read.

#include "app/document/workingfiles.h"
#include "base/dataprogress.h"
#include "base/error.h"
#include "support/testbytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class Steps : public TDataProgress
{
public:
    QStringList events;
    int stopAt = -1; // the Progressed call that stops the copy

    void Started(const QString &task, qint64 total) override
    {
        events << QStringLiteral("%1 %2").arg(task).arg(total);
    }
    void Progressed(qint64 done) override
    {
        events << QString::number(done);
        if (--stopAt == 0)
            throw TWorkCancelled();
    }
    void Finished() override { events << QStringLiteral("finished"); }
};

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWorkingFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiesThePackageInSteps_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("empty file") << qint64(0) << QStringList { "Opening 0", "finished" };
        QTest::newRow("small package") << qint64(5000) << QStringList { "Opening 5000", "5000", "finished" };
        // Copies go in steps of 32 MB.
        const qint64 large = (40LL << 20) + 3;
        QTest::newRow("two steps") << large
                                   << QStringList { QStringLiteral("Opening %1").arg(large),
                                          QString::number(32LL << 20), QString::number(large), "finished" };
    }
    void copiesThePackageInSteps()
    {
        QFETCH(qint64, size);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("game.sis"));
        // Noise at both ends and in the middle; the rest left as a hole, which reads as zeros.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        for (const qint64 at : { qint64(0), size / 2, size - 4096 }) {
            if (at < 0 || at >= size)
                continue;
            QVERIFY(file.seek(at));
            file.write(Noise(qsizetype(std::min<qint64>(4096, size - at)), quint32(at + 1)));
        }
        file.close();

        TWorkingFiles work;
        Steps progress;
        work.Create(dir.filePath(QStringLiteral("work/")), source, &progress);
        QCOMPARE(progress.events, steps);
        QVERIFY(contentsOf(work.A()->fileName()) == contentsOf(source));
        QCOMPARE(work.B()->size(), qint64(0));
        const QFile::Permissions permissions = QFile::permissions(work.A()->fileName());
        QVERIFY(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
        QVERIFY(
            !(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
        // The working copy is written by the model, never the package.
        QVERIFY(work.A()->isWritable());
        work.Remove();
        QCOMPARE(QDir(dir.filePath(QStringLiteral("work"))).entryList(QDir::Files), QStringList());
    }

    void stoppedOrFailedCopyLeavesNothing_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("stopped after the first step") << false;
        QTest::newRow("package missing") << true;
    }
    void stoppedOrFailedCopyLeavesNothing()
    {
        QFETCH(bool, missing);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("game.sis"));
        if (!missing) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(40LL << 20));
        }
        TWorkingFiles work;
        Steps progress;
        progress.stopAt = 1;
        bool stopped = false;
        QString message;
        try {
            work.Create(dir.filePath(QStringLiteral("work/")), source, &progress);
        } catch (const TWorkCancelled &) {
            stopped = true;
        } catch (const QuillboxError &error) {
            message = error.message();
        }
        QCOMPARE(stopped, !missing);
        if (missing)
            QVERIFY2(message.startsWith(QStringLiteral("Cannot open file \"") + source), qPrintable(message));
        QVERIFY(!work.IsOpen());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("work"))).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestWorkingFiles)
#include "tst_workingfiles.moc"
