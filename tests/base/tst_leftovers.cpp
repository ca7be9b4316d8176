// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// What a run killed half-way leaves behind goes in a later run, and only that: the marks of
// processes that are gone are told from those of running ones (a reused pid, another host), the
// working folders of gone processes are removed without following the links in them, and the
// hidden files of a killed extraction go when a file is next written into their folder.

#include "base/leftovers.h"
#include "base/processmark.h"
#include "base/safefolder.h"
#include "support/testbytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A process started and killed (SIGKILL): its mark names a process that is gone.
QString markOfKilledProcess()
{
    QProcess child;
    child.start(QStringLiteral("cat"), {});
    if (!child.waitForStarted())
        return {};
    const QString mark = ProcessMarkOf(child.processId());
    child.kill();
    child.waitForFinished();
    return mark;
}

// The mark with its start time (the last part) changed: the same pid, another process.
QString withOtherStart(const QString &mark)
{
    const qsizetype dash = mark.lastIndexOf(u'-');
    return mark.left(dash + 1) + QString::number(mark.mid(dash + 1).toULongLong() + 1);
}

QString withOtherHost(const QString &mark)
{
    return (mark.startsWith(QStringLiteral("00000000")) ? QStringLiteral("ffffffff")
                                                        : QStringLiteral("00000000"))
        + mark.mid(8);
}

void makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    WriteBytes(path, "bytes");
}

QStringList entries(const QString &folder)
{
    QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

} // namespace

class TestLeftovers : public QObject
{
    Q_OBJECT
    QString m_gone;

private Q_SLOTS:
    void initTestCase()
    {
        m_gone = markOfKilledProcess();
        QVERIFY(IsProcessMark(m_gone));
    }

    void marks_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("isMark");
        QTest::addColumn<bool>("stale");
        QTest::newRow("this process") << ProcessMark() << true << false;
        QTest::newRow("killed process") << m_gone << true << true;
        QTest::newRow("pid reused by another process") << withOtherStart(ProcessMark()) << true << true;
        QTest::newRow("another host") << withOtherHost(m_gone) << true << false;
        QTest::newRow("pid 0 (a process group)") << m_gone.left(9) + QStringLiteral("0-5") << false << false;
        QTest::newRow("no mark") << QStringLiteral("39B56E59") << false << false;
        QTest::newRow("upper-case host") << m_gone.toUpper() << false << false;
        QTest::newRow("empty") << QString() << false << false;
    }

    void marks()
    {
        QFETCH(QString, mark);
        QFETCH(bool, isMark);
        QFETCH(bool, stale);
        QCOMPARE(IsProcessMark(mark), isMark);
        QCOMPARE(IsStaleMark(mark), stale);
    }

    void markOfARunningProcess()
    {
        QProcess child;
        child.start(QStringLiteral("cat"), {});
        QVERIFY(child.waitForStarted());
        const QString mark = ProcessMarkOf(child.processId());
        QVERIFY(!IsStaleMark(mark));
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished());
        QVERIFY(IsStaleMark(mark));
        QCOMPARE(ProcessMarkOf(child.processId()), QString());
        // Running, but not this user's: not a folder of ours to keep.
        if (geteuid() != 0)
            QVERIFY(IsStaleMark(ProcessMarkOf(1)));
    }

    // The folders of gone processes go with everything in them; links in them are removed, not
    // followed; what is not a gone process's folder stays.
    void staleFoldersGo()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("root/");
        const QString outside = dir.filePath("outside/");
        makeFile(outside + "keep.txt");
        const QString stale = root + m_gone + "/";
        makeFile(stale + "untitled(12345).vellum.tmp");
        makeFile(stale + "deep/er/file.bin");
        QVERIFY(QFile::link(outside, stale + "deep/link-to-folder"));
        QVERIFY(QFile::link(outside + "keep.txt", stale + "link-to-file"));
        const QString reused = withOtherStart(ProcessMark());
        makeFile(root + reused + "/file");
        makeFile(root + ProcessMark() + "/mine");
        makeFile(root + withOtherHost(m_gone) + "/theirs");
        makeFile(root + "39B56E59/old");
        const QString killedLink = markOfKilledProcess();
        QVERIFY(QFile::link(outside, root + killedLink));

        QCOMPARE(RemoveStaleProcessFolders(root), 2);
        QStringList kept { ProcessMark(), withOtherHost(m_gone), "39B56E59", killedLink };
        kept.sort();
        QCOMPARE(entries(root), kept);
        QCOMPARE(entries(outside), QStringList { "keep.txt" });
        QCOMPARE(RemoveStaleProcessFolders(root), 0);
        QCOMPARE(RemoveStaleProcessFolders(dir.filePath("missing")), 0);
    }

    // Extraction's hidden files carry the writer's mark; those of a killed writer go when a file
    // is next written into their folder, those of running writers and anything else stay.
    void hiddenFilesOfAKilledWriterGo()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath("out/pkg/data/");
        const QString staleName = ".quillbox-" + m_gone + "-1a2b.part";
        const QString runningName = ".quillbox-" + ProcessMark() + "-3c4d.part";
        const QString otherHostName = ".quillbox-" + withOtherHost(m_gone) + "-5e.part";
        const QString oldForm = QStringLiteral(".quillbox-5e1f4c5d.part");
        for (const QString &name :
            { staleName, runningName, otherHostName, oldForm, QStringLiteral("app.txt") })
            makeFile(data + name);
        QVERIFY(QDir().mkpath(data + ".quillbox-" + m_gone + "-77.part")); // a folder: not ours
        makeFile(dir.filePath("out/pkg/.quillbox-") + m_gone + "-99.part"); // no file written there

        TSafeFolder folder(dir.filePath("out"));
        std::unique_ptr<TSafeFile> file = folder.Create("pkg/data/new.txt");
        QVERIFY(file->Device().write("new") == 3);
        file->Commit();
        QStringList kept { runningName, otherHostName, oldForm, ".quillbox-" + m_gone + "-77.part", "app.txt",
            "new.txt" };
        kept.sort();
        QCOMPARE(entries(data), kept);
        QVERIFY(QFile::exists(dir.filePath("out/pkg/.quillbox-") + m_gone + "-99.part"));
        QVERIFY(MarkedTemporaryName().startsWith(".quillbox-" + ProcessMark().toLatin1() + '-'));
    }

    void removeTreeLeavesLinkTargets()
    {
        QTemporaryDir dir;
        makeFile(dir.filePath("target/keep.txt"));
        makeFile(dir.filePath("tree/a/b.txt"));
        QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("tree/a/link")));
        QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("top-link")));
        const int handle = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(handle >= 0);
        QVERIFY(RemoveTreeAt(handle, "tree"));
        QVERIFY(RemoveTreeAt(handle, "top-link"));
        QVERIFY(RemoveTreeAt(handle, "missing"));
        ::close(handle);
        QCOMPARE(entries(dir.path()), QStringList { "target" });
        QCOMPARE(entries(dir.filePath("target")), QStringList { "keep.txt" });
    }
};

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
