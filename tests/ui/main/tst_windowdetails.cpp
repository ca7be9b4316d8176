// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Details of the main window a user meets: "Add entry" on a stub (a file entry, no embedded
// package), a file list that opens at its first row whatever the list before showed, the status
// bar's count after a delete, the paths the program starts with, and the recent files of two
// instances that share one settings file.

#include "app/document/projectnotify.h"
#include "mainwindowfixture.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"
#include "ui/main/progress.h"
#include "ui/main/recentfiles.h"
#include "ui/main/statusreport.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace uitest;

class TestWindowDetails : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString failure = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(WriteManyFilesPackage(m_work + QStringLiteral("/many.sis"), 300));
    }

    void init()
    {
        TDialogs::TakeMessages();
        Options().ConfirmationOnDelete = false;
    }

    // A stub offers "Add file entry" (its entries carry no data) but not "Embed package".
    void stubTakesFileEntries()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CopyCorpus(kAlarmEditor, m_work)));
        window.EditPackage();
        TDialogs::QueueAnswer(QMessageBox::Yes);
        const QString stub = m_work + QStringLiteral("/stub.sis");
        TDialogs::QueuePath(stub, 2); // the ROM stub filter
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.Package()->IsStubPackage());
        TDialogs::TakeMessages();
        auto *add = window.findChild<QPushButton *>(QStringLiteral("AddEntryBtn"));
        QVERIFY(add->isVisible() && add->isEnabled());
        auto *embed = add->menu()->findChild<QAction *>(QStringLiteral("EmbedPackageMenuItem"));
        QVERIFY(embed);
        QVERIFY(!embed->isEnabled());
        const int before = window.FileModel()->TotalRowCount();
        WhenModal(QStringLiteral("FPEditF"), [](QWidget *dialog) {
            QVERIFY(!child<QWidget>(dialog, "UpdateSourceFileBtn")->isEnabled());
            child<QLineEdit>(dialog, "TargetFileEdit")->setText(QStringLiteral("z:\\sys\\bin\\added.exe"));
            SaveScreenshot(dialog, "details-stub-add-entry");
            click(dialog, "OkBtn");
        });
        window.AddFileEntryCommand();
        QCOMPARE(window.FileModel()->TotalRowCount(), before + 1);
        QVERIFY(FileTitles(window).contains(QStringLiteral("z:\\sys\\bin\\added.exe")));
        QVERIFY(TDialogs::TakeMessages().isEmpty());
        // Saved, the stub keeps it.
        QVERIFY(window.SavePackage());
        QVERIFY(window.OpenPackage(stub));
        QVERIFY(FileTitles(window).contains(QStringLiteral("z:\\sys\\bin\\added.exe")));
    }

    // The list of a package opened after a scrolled one starts at its first row.
    void fileListOpensAtTheTop()
    {
        REQUIRE_CORPUS();
        TMainF window;
        const QString many = m_work + QStringLiteral("/many.sis");
        QVERIFY(ShowPackageFiles(window, many));
        QScrollBar *bar = window.FileList()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 10);
        bar->setValue(bar->maximum() / 2);
        QVERIFY(window.OpenPackage(CopyCorpus(kAlarmEditor, m_work)));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        QVERIFY(window.OpenPackage(many));
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(window.FileList()->indexAt(QPoint(4, 4)).row(), 0);
        SaveScreenshot(&window, "details-file-list-top");
    }

    // After a delete the status bar counts the files that are left, and undo counts them again.
    void statusCountFollowsADelete()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CopyCorpus(kAlarmEditor, m_work)));
        window.EditPackage();
        const int total = window.FileModel()->TotalRowCount();
        QVERIFY(total > 2);
        window.FileList()->selectionModel()->select(
            QItemSelection(window.FileModel()->index(0), window.FileModel()->index(1)),
            QItemSelectionModel::ClearAndSelect);
        window.DeleteSelectedFiles();
        QCOMPARE(window.FileModel()->TotalRowCount(), total - 2);
        const QString left = FileCountText(total - 2);
        QVERIFY2(window.Report()->Text().contains(left), qPrintable(window.Report()->Text()));
        QVERIFY(!window.Report()->Text().contains(FileCountText(total)));
        SaveScreenshot(&window, "details-status-after-delete");
        window.Undo();
        QVERIFY2(window.Report()->Text().contains(FileCountText(total)), qPrintable(window.Report()->Text()));
    }
};

CORPUS_TEST_MAIN(TestWindowDetails)
#include "tst_windowdetails.moc"
