// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The keys and menus of the main window: Ctrl+S saves to the package's own file (with its backup)
// or asks where when it has none, Ctrl+Shift+S always asks, Ctrl+W closes, F1 opens the manual,
// Help lists the keys; "Extract to..." asks for the folder and remembers it; the paths the
// program starts with; the recent files of two instances on one settings file.

#include "app/document/projectnotify.h"
#include "mainwindowfixture.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/helpwindow.h"
#include "ui/main/progress.h"
#include "ui/main/recentfiles.h"
#include "ui/main/statusreport.h"

#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

using namespace uitest;

// Each test builds its own window, but they share the work folder, the settings file, the queue
// and messages of TDialogs, and the modified flag behind ProjectNotify(). Answers to dialogs are
// queued before the action that asks for them.
class TestShortcuts : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

    // Returns the path of a new writable copy in the work folder, or an empty string if copying or
    // setting permissions fails. The old copy goes first because QFile::copy does not overwrite,
    // and the old .bak because the save test checks what the backup holds. Permissions are set
    // because a copy takes over those of its source, which may be read-only.
    QString copyOf(const QString &name)
    {
        const QString path = m_work + u'/' + name;
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".bak"));
        return QFile::copy(CorpusPath(kAlarmEditor), path)
                && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)
            ? path
            : QString();
    }

    // A file that cannot be opened reads as empty, so a missing backup fails the comparison with
    // the original bytes.
    static QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString failure = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Runs before each test function and each data row. It drops messages left by the one before,
    // so tests that compare or count messages see only their own.
    void init() { TDialogs::TakeMessages(); }

    void ctrlSSavesToTheOwnFileWithItsBackup()
    {
        REQUIRE_CORPUS();
        const QString path = copyOf(QStringLiteral("own.sis"));
        QVERIFY(!path.isEmpty());
        // Read before the first save, as the .bak is compared with these bytes twice.
        const QByteArray original = contentsOf(path);
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(path));
        window.EditPackage();
        // The version is written straight into the package's data, so MarkModified has to report
        // the change. The new number also makes the saved bytes differ from the original.
        window.Package()->Contents().Controller().Info.Version.Major = 42;
        ProjectNotify().MarkModified(QStringLiteral("Version"));
        PressOn(window, QKeySequence(Qt::CTRL | Qt::Key_S));
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(contentsOf(path + QStringLiteral(".bak")), original);
        QVERIFY(contentsOf(path) != original);
        QVERIFY(window.Report()->Text().startsWith(QStringLiteral("Saved ")));
        // A second save writes no second backup.
        window.Package()->Contents().Controller().Info.Version.Major = 43;
        ProjectNotify().MarkModified(QStringLiteral("Version"));
        PressOn(window, QKeySequence(Qt::CTRL | Qt::Key_S));
        // The backup still holds the bytes from before the first save, not the file with version
        // 42 that the second save replaced.
        QCOMPARE(contentsOf(path + QStringLiteral(".bak")), original);
        QVERIFY(!QFileInfo::exists(m_work + QStringLiteral("/own(0).sis.bak")));
    }

    // A package that has no file of its own yet (new, or out of a store download) is saved where
    // the user says, with Ctrl+S as with Ctrl+Shift+S.
    void saveAsksWhereWithoutAnOwnFile_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    }

    void saveAsksWhereWithoutAnOwnFile()
    {
        QFETCH(QKeySequence, key);
        TMainF window;
        window.show();
        // Set up before NewEmptyPackage, which brings up this dialog; Return accepts it so that
        // the call can finish.
        WhenModal(
            QStringLiteral("SuppPlatF"), [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        window.NewEmptyPackage();
        QVERIFY(window.Package());
        const QString target = m_work + QStringLiteral("/asked.sis");
        QFile::remove(target);
        // The queued path is the user's answer to the file dialog, so it must be in place before
        // the key is pressed.
        TDialogs::QueuePath(target);
        PressOn(window, key);
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(window.DisplayPath(), target);
        // From then on the package has its file.
        if (key == QKeySequence(Qt::CTRL | Qt::Key_S)) {
            // With the file removed, its return proves that the second press wrote to the
            // remembered path. It is also why no .bak is expected: there was no earlier file to
            // keep.
            QFile::remove(target);
            PressOn(window, key); // no dialog asked: nothing queued
            QVERIFY(QFileInfo::exists(target));
            QVERIFY(!QFileInfo::exists(target + QStringLiteral(".bak")));
        } else {
            // Ctrl+Shift+S asks again although the package now has a file, so a second path is
            // queued and must be the one written.
            const QString other = m_work + QStringLiteral("/other.sis");
            QFile::remove(other);
            TDialogs::QueuePath(other);
            PressOn(window, key);
            QVERIFY(QFileInfo::exists(other));
        }
        QVERIFY(!ProjectNotify().Modified());
    }

    void ctrlWClosesAndAsksFirst()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(copyOf(QStringLiteral("close.sis"))));
        // Nothing in the package is changed; the mark alone makes closing ask.
        ProjectNotify().MarkModified(QStringLiteral("Version"));
        TDialogs::QueueAnswer(QMessageBox::Cancel);
        PressOn(window, QKeySequence(Qt::CTRL | Qt::Key_W));
        QVERIFY(window.Package());
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Save changes to sis package?" });
        // Cancel left both the package and the modified mark in place, so the second Ctrl+W asks
        // again and takes this answer.
        TDialogs::QueueAnswer(QMessageBox::No);
        PressOn(window, QKeySequence(Qt::CTRL | Qt::Key_W));
        QVERIFY(!window.Package());
    }

    void f1OpensTheManualAndHelpListsTheKeys()
    {
        TMainF window;
        window.show();
        PressOn(window, QKeySequence(Qt::Key_F1));
        auto *help = window.findChild<THelpF *>();
        QVERIFY(help && help->isVisible());
        const QString manual = help->Manual()->toPlainText();
        QVERIFY2(manual.contains(QStringLiteral("Undo")) && manual.contains(QStringLiteral("Extract to")),
            qPrintable(manual.left(200)));
        SaveScreenshot(help, "help-manual");
        // The same pointer is used after close(), so closing must hide the window and not delete
        // it.
        help->close();
        window.findChild<QAction *>(QStringLiteral("ShortcutsMenuItem"))->trigger();
        QVERIFY(help->isVisible());
        QStringList rows;
        for (int i = 0; i < help->Shortcuts()->topLevelItemCount(); ++i)
            rows << help->Shortcuts()->topLevelItem(i)->text(0) + QStringLiteral(" = ")
                    + help->Shortcuts()->topLevelItem(i)->text(1);
        // A count of exactly one fails for a missing key as well as for one listed twice.
        for (const QString &expected : { QStringLiteral("Ctrl+S = File > Save"),
                 QStringLiteral("Ctrl+Shift+S = File > Save as..."), QStringLiteral("Ctrl+W = File > Close"),
                 QStringLiteral("Ctrl+Z = Edit > Undo"), QStringLiteral("Ctrl+Shift+Z, Ctrl+Y = Edit > Redo"),
                 QStringLiteral("F1 = Help > Quillbox help"), QStringLiteral("Ctrl+O = File > Open file..."),
                 QStringLiteral("Ctrl+F = Filter the files by target") })
            QVERIFY2(rows.count(expected) == 1,
                qPrintable(expected + QStringLiteral(" not once in\n") + rows.join(u'\n')));
        SaveScreenshot(help, "help-shortcuts");
    }

    // Extract to... asks for the folder, writes the package's folder into it, says where, and
    // starts in that folder the next time.
    void extractToAsksAndRemembers()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(copyOf(QStringLiteral("extract.sis"))));
        const QString folder = m_work + QStringLiteral("/chosen");
        QDir().mkpath(folder);
        TDialogs::QueuePath(folder);
        window.findChild<QAction *>(QStringLiteral("ExtractToBtn"))->trigger();
        // Only folders are counted, since the package is extracted into a folder of its own inside
        // the chosen one.
        QVERIFY2(!QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(), "nothing extracted");
        QVERIFY2(window.Report()->Text().contains(QDir::toNativeSeparators(folder)),
            qPrintable(window.Report()->Text()));
        QCOMPARE(RememberedFolder(AppFolders().SettingsFile, QStringLiteral("ExtractTo")), folder);
        // Cancelled, it writes nothing and the remembered folder stays.
        window.findChild<QAction *>(QStringLiteral("ExtractToBtn"))->trigger();
        // No path was queued for the second trigger, which is how the cancelled dialog is played.
        QCOMPARE(RememberedFolder(AppFolders().SettingsFile, QStringLiteral("ExtractTo")), folder);
    }

    // An empty message means that no message box may appear; the report is text that the window's
    // report must contain in either case.
    void startingWithPaths_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("report");
        QTest::newRow("one package") << QStringList { "start.sis" } << true << ""
                                     << "Opened ";
        QTest::newRow("a missing one") << QStringList { "missing.sis" } << false << "File not found"
                                       << "was not found";
        QTest::newRow("a folder") << QStringList { "." } << false << "Not a regular file"
                                  << "could not be read";
        // The files b.sis and c.sis are not created in the work folder. They are only named in the
        // report, and no "File not found" message may come up for them.
        QTest::newRow("several: the first opens")
            << QStringList { "start.sis", "b.sis", "c.sis" } << true << ""
            << "one package at a time; not opened: b.sis, c.sis";
    }

    void startingWithPaths()
    {
        REQUIRE_CORPUS();
        QFETCH(QStringList, arguments);
        QFETCH(bool, opens);
        QFETCH(QString, message);
        QFETCH(QString, report);
        QVERIFY(!copyOf(QStringLiteral("start.sis")).isEmpty());
        TMainF window;
        window.show();
        // Relative arguments are resolved against the work folder, so "." is that folder itself.
        window.OpenFromCommandLine(arguments, m_work);
        QCOMPARE(window.Package() != nullptr, opens);
        const QStringList messages = TDialogs::TakeMessages();
        if (message.isEmpty())
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        else
            QVERIFY2(
                messages.size() == 1 && messages.first().contains(message), qPrintable(messages.join(u'\n')));
        QVERIFY2(window.Report()->Text().contains(report), qPrintable(window.Report()->Text()));
        SaveRowScreenshot(&window, QStringLiteral("start-"));
    }

    // Two instances on one settings file: each saves after the other has, and both lists stay.
    void recentFilesOfTwoInstancesMerge()
    {
        const QString settings = m_work + QStringLiteral("/shared.ini");
        QFile::remove(settings);
        TMRUManager first;
        first.Add(QStringLiteral("/old.sis"));
        first.Save(settings);
        TMRUManager a;
        TMRUManager b;
        // Both load before either saves, so each starts from a list holding only /old.sis and
        // knows nothing of the other's additions.
        a.Load(settings);
        b.Load(settings);
        a.Add(QStringLiteral("/a1.sis"));
        b.Add(QStringLiteral("/b1.sis"));
        a.Add(QStringLiteral("/a2.sis"));
        b.Remove(QStringLiteral("/old.sis"));
        a.Save(settings);
        b.Save(settings);
        TMRUManager after;
        after.Load(settings);
        // The first save wrote a2, a1, old. The second puts its own b1 in front, keeps a2 and a1
        // from the file, and drops old because b removed it.
        QCOMPARE(after.Items(), QStringList({ "/b1.sis", "/a2.sis", "/a1.sis" }));
        // The one saved first sees the other's files when it saves again.
        a.Save(settings);
        after.Load(settings);
        // Now a's own entries lead and b1 follows from the file. The removed old.sis does not come
        // back, although a still listed it before this save.
        QCOMPARE(after.Items(), QStringList({ "/a2.sis", "/a1.sis", "/b1.sis" }));
        // Saving also updates the list in memory to the merged one.
        QCOMPARE(a.Items(), after.Items());
        // The list keeps its capacity.
        for (int i = 0; i < 12; ++i)
            b.Add(QStringLiteral("/many%1.sis").arg(i));
        b.Save(settings);
        after.Load(settings);
        QCOMPARE(after.Items().size(), TMRUManager::kCapacity);
        // The newest entry comes first, so the list is cut at its old end: many11, added last,
        // must survive.
        QCOMPARE(after.Items().first(), QStringLiteral("/many11.sis"));
    }
};

CORPUS_TEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
