// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The main window as a desktop user drives it: the console, the recent files, keys and the
// context menu of the file list, error boxes, the about box and small window sizes.

#include "app/document/projectnotify.h"
#include "base/workers.h"
#include "mainwindowfixture.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/screenshot.h"
#include "ui/inspect/console.h"
#include "ui/main/aboutdialog.h"
#include "ui/main/filefilter.h"
#include "ui/main/filelistbox.h"
#include "ui/main/progress.h"
#include "ui/main/statusreport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace uitest;

namespace {

// Runs work inside the next modal window once it is shown, then closes it whatever happened, so a
// test never hangs on a window that stayed open.
template <class Work> void inModal(Work work)
{
    // The zero timer fires when an event loop next runs, which is the modal window's own loop.
    // Call this before the code that opens the window, as that code returns only once the window
    // has closed. The work is copied into the timer, but locals it captures by reference must live
    // until then.
    QTimer::singleShot(0, [work] {
        QWidget *modal = QApplication::activeModalWidget();
        // With no modal window the work is skipped, and the variables it would have filled keep
        // their starting values for the test's checks to catch.
        if (!modal)
            return;
        work(modal);
        // The work may have closed the window itself.
        if (modal->isVisible())
            modal->close();
    });
}

// Lists regular files at any depth with their paths, in no particular order; hidden files are left
// out. A folder that doesn't exist gives an empty list, so callers can count files without testing
// for the folder first.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

// Tests build their own window but share the work folder, the queues of TDialogs, the options and
// the modified flag. Those outlive a window, so a test has to leave them fit for the next one or
// rely on init() to clear them.
class TestWindowUse : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set once from the temporary folder; copies of corpus files, scripts and packages made by the
    // tests go here.
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Qt Test runs this before each test function and before each row of a data-driven one, so
    // counts of messages and opened paths start from nothing.
    void init()
    {
        TDialogs::TakeMessages();
        TDialogs::TakeOpenedPaths();
        ProjectNotify().SetModified(false);
    }

    // Opens the console twice from the same action. What was typed the first time must still be
    // there the second time, although the window was closed in between.
    void consoleStaysOpenKeepsItsTranscriptAndOpensAtTheTopLeft()
    {
        REQUIRE_CORPUS();
        TMainF window;
        // Away from the screen's corner, so a console placed at a default position would not pass
        // for one placed at the window's top left.
        window.move(120, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        auto *open = window.findChild<QAction *>("ConsoleAction");
        QVERIFY(open);

        bool openAfterEnter = false;
        QPoint at;
        int treeRows = 0;
        // Values are taken out through captured variables and checked after the console has
        // closed, because inModal closes it as soon as this work ends.
        inModal([&](QWidget *console) {
            at = console->pos();
            auto *edit = console->findChild<QLineEdit *>("ConsoleEdit");
            QTest::keyClicks(edit, "package_struct");
            QTest::keyClick(edit, Qt::Key_Return);
            // Return would close a dialog that handed the key to a default button; here it must
            // only run the command.
            openAfterEnter = console->isVisible();
            treeRows = console->findChild<QTreeWidget *>("StructureTree")->topLevelItemCount();
            SaveScreenshot(console, QStringLiteral("console-after-command"));
            console->findChild<QTabWidget *>("ConsolePages")->setCurrentIndex(1);
            SaveScreenshot(console, QStringLiteral("console-structure"));
        });
        // Doesn't return until inModal has closed the console, so the variables are filled by the
        // next line.
        open->trigger();
        QVERIFY(openAfterEnter);
        // Both positions include the window frame, so they can be compared directly.
        QCOMPARE(at, window.frameGeometry().topLeft());
        QCOMPARE(treeRows, 2); // "Header" and "Contents"

        QString transcript;
        inModal([&](QWidget *console) {
            transcript = console->findChild<QPlainTextEdit *>("ConsoleMemo")->toPlainText();
            SaveScreenshot(console, QStringLiteral("console-reopened"));
        });
        open->trigger();
        // The exact text shows that the command adds its prompt line and nothing else to the
        // transcript; its result goes to the structure tree.
        QCOMPARE(transcript, QStringLiteral(">package_struct"));
        QVERIFY(window.Console());
        // The tree still has its rows after the second close, so closing the console doesn't clear
        // what it showed.
        QCOMPARE(window.Console()->StructureTree()->topLevelItemCount(), 2);
    }

    void recentFilesFollowEveryOpenAndDropMissingFiles()
    {
        REQUIRE_CORPUS();
        // Must come before the window is made, so that its recent files menu starts out empty.
        QFile::remove(AppFolders().SettingsFile); // a new user's first run
        const QString first = CopyCorpus(kHelloSis, m_work);
        const QString second = CopyCorpus(kEmbedded, m_work);
        TMainF window;
        auto *recent = window.findChild<QMenu *>("RecentMenu");
        QVERIFY(!recent->isEnabled());

        QVERIFY(window.OpenPackage(first));
        QVERIFY(recent->isEnabled());
        QCOMPARE(recent->actions().size(), 1);
        // The latest file gets number 0, and the ampersand makes that digit its key in the menu.
        QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&0 ") + first);
        QVERIFY(window.OpenPackage(second));
        QCOMPARE(recent->actions().size(), 2);

        QVERIFY(QFile::remove(first));
        TDialogs::TakeMessages();
        // The second open pushed the first file down to place 1, and that file has just been
        // removed from the disk.
        recent->actions().at(1)->trigger();
        const QStringList messages = TDialogs::TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(first) && messages.first().contains("File not found"),
            qPrintable(messages.first()));
        QCOMPARE(recent->actions().size(), 1);
        // The entry of the missing file is gone and the other one keeps its place.
        QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&0 ") + second);
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xED2159D3")); // still open
    }

    // The same key press is made twice on the same row: outside edit mode it must do nothing, in
    // edit mode it must delete the row.
    void deleteKeyRemovesTheSelectedFilesInEditModeOnly()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CopyCorpus(kHelloSis, m_work)));
        QVERIFY(ActivateForKeys(&window));
        TFileListBox *list = window.FileList();
        list->setFocus();
        // Remembered by title, because after the delete row 1 is a different file.
        const QString doomed = FileTitles(window).at(1);
        list->setCurrentIndex(list->model()->index(1, 0));

        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(window.FileModel()->rowCount(), 6);

        window.EditPackage();
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));
        TDialogs::TakeMessages();
        // This class doesn't turn ConfirmationOnDelete off, so an answer is ready before the key
        // is pressed.
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(window.FileModel()->rowCount(), 5);
        QVERIFY(!FileTitles(window).contains(doomed));
        QVERIFY(ProjectNotify().Modified());
        ProjectNotify().SetModified(false);
    }

    // The click always lands on row 3. The rows differ in what was selected before and which key
    // is held; the last column is the selection the menu must find.
    void rightClickSelectsTheRowUnderThePointer_data()
    {
        QTest::addColumn<QList<int>>("selectedBefore");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("selectedInMenu");
        QTest::newRow("another row") << QList<int> { 0 } << 0 << QList<int> { 3 };
        QTest::newRow("a selected row keeps the selection")
            << QList<int> { 1, 3, 4 } << 0 << QList<int> { 1, 3, 4 };
        // The list leaves the selection alone then; the row under the pointer joins it.
        QTest::newRow("with Ctrl held")
            << QList<int> { 0 } << int(Qt::ControlModifier) << QList<int> { 0, 3 };
        // Row 4 stays out: a right click with Shift adds the row under the pointer and doesn't
        // stretch the selection from 5 to 3.
        QTest::newRow("with Shift held") << QList<int> { 5 } << int(Qt::ShiftModifier) << QList<int> { 3, 5 };
    }

    void rightClickSelectsTheRowUnderThePointer()
    {
        REQUIRE_CORPUS();
        QFETCH(QList<int>, selectedBefore);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, selectedInMenu);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kHelloSis)));
        TFileListBox *list = window.FileList();
        // Select adds to the selection without clearing it, so several rows can be chosen one
        // after the other.
        for (int row : selectedBefore)
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);

        const QRect row = list->visualRect(list->model()->index(3, 0));
        // The rectangle is in the viewport's coordinates, while the click below is sent to the
        // whole window.
        const QPoint point = list->viewport()->mapTo(&window, row.center());
        QStringList inMenu;
        bool menuShown = false;
        // Set before the click, since an open menu may keep the click from returning. The
        // selection is read while the menu is still up, because that is what its commands would
        // act on.
        QTimer::singleShot(0, [&] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                menuShown = true;
                for (TSISFileDescription *entry : window.SelectedEntries())
                    inMenu << entry->Target.Text;
                SaveScreenshot(&window, QStringLiteral("filelist-context-menu"));
                // Ends the menu, so nothing stays open over the window when the test goes on.
                menu->close();
            }
        });
        // Through the window system, so the press and the menu request come as a desktop sends them.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::KeyboardModifiers(modifiers), point);
        // Keeps events running until the menu has been seen, or fails when the time is up.
        QTRY_VERIFY(menuShown);
        // Built in row order, so the selected entries must come in that order too: in the Shift
        // case 5 was selected first, yet 3 is expected first.
        QStringList expected;
        for (int i : selectedInMenu)
            expected << FileTitles(window).at(i);
        QCOMPARE(inMenu, expected);
    }

    // The numbers in the last column are positions in the list of keys made by the test below, not
    // rows on the screen.
    void shownRowsFilterAndSort_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("all in package order")
            << "" << int(TFileOrder::Package) << QList<int> { 0, 1, 2, 3, 4 };
        // Matches app.exe, App.rsc and APP.ini. Row 3 stays out: its path has "apps" and "app_reg"
        // but no "app" followed by a dot.
        QTest::newRow("filter ignores case") << "app." << int(TFileOrder::Package) << QList<int> { 0, 1, 4 };
        QTest::newRow("nothing matches") << "zzz" << int(TFileOrder::Target) << QList<int> {};
        // The folders decide first: private, then the two files under resource, then sys, and the
        // path on c: last.
        QTest::newRow("target A-Z") << "" << int(TFileOrder::Target) << QList<int> { 2, 1, 3, 0, 4 };
        QTest::newRow("target Z-A") << "" << int(TFileOrder::TargetDescending)
                                    << QList<int> { 4, 0, 3, 1, 2 };
        // Equal sizes keep the package order.
        QTest::newRow("size, smallest first") << "" << int(TFileOrder::Size) << QList<int> { 3, 1, 2, 0, 4 };
        // Not the ascending result read backwards: rows 0 and 4 share 3000 and rows 1 and 2 share
        // 200, and each pair keeps its package order in both directions.
        QTest::newRow("size, largest first")
            << "" << int(TFileOrder::SizeDescending) << QList<int> { 0, 4, 1, 2, 3 };
        // Sorted by the operation's text: Install for 0, 1 and 3, then Run for 4, then Text
        // message for 2.
        QTest::newRow("operation") << "" << int(TFileOrder::Operation) << QList<int> { 0, 1, 3, 4, 2 };
        // The filter leaves rows 1 and 3, of 200 and 50 bytes, and the sort then puts the larger
        // one first.
        QTest::newRow("filter and sort") << "RSC" << int(TFileOrder::SizeDescending) << QList<int> { 1, 3 };
    }

    // Works on plain keys without a window or a package, so the rules of filtering and sorting are
    // tested apart from the list that uses them.
    void shownRowsFilterAndSort()
    {
        QFETCH(QString, filter);
        QFETCH(int, order);
        QFETCH(QList<int>, shown);
        // Chosen to collide: two sizes occur twice, one operation three times, and "app" is
        // written in three ways.
        const QList<TFileRowKey> keys = {
            { QStringLiteral("!:\\sys\\bin\\app.exe"), 3000, QStringLiteral("Install") },
            { QStringLiteral("!:\\resource\\apps\\App.rsc"), 200, QStringLiteral("Install") },
            { QStringLiteral("!:\\private\\E0001234\\readme.txt"), 200, QStringLiteral("Text message") },
            { QStringLiteral("!:\\resource\\apps\\app_reg.rsc"), 50, QStringLiteral("Install") },
            { QStringLiteral("c:\\data\\APP.ini"), 3000, QStringLiteral("Run") },
        };
        QCOMPARE(ShownRows(keys, filter, TFileOrder(order)), shown);
    }

    // Filtering and sorting may change only what the list shows. The package's entries and its
    // script are recorded first and compared at the end, and the modified flag must stay unset.
    void filterAndSortLeaveThePackageAlone()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kHelloSis)));
        const QStringList packageOrder = FileTitles(window);
        TSISController &top = window.Package()->Contents().Controller();
        // Pointers to the entries in package order. Comparing them later shows that the same
        // objects still stand in the same places, which titles alone would not.
        const QList<TSISFileDescription *> stored = tree::ControllerEntries(top);
        window.ShowView(TMainF::PkgTextView);
        const QString script = window.PkgText();
        window.ShowView(TMainF::ContentsView);

        QTest::keySequence(&window, QKeySequence::Find);
        QLineEdit *filter = window.FilterBar()->FilterEdit();
        QVERIFY(filter->hasFocus());
        QTest::keyClicks(filter, "XML");
        // Typed in capitals, the filter leaves one file, the last of the six.
        QCOMPARE(FileTitles(window), QStringList { packageOrder.at(5) });
        QCOMPARE(window.findChild<QLabel *>("FileCountText")->text(), QStringLiteral("1 of 6 files"));
        SaveScreenshot(&window, QStringLiteral("filelist-filter"));

        // The file chosen while filtering stays chosen when the filter goes.
        window.FileList()->setCurrentIndex(window.FileModel()->index(0));
        // Row 0 of the filtered list was entry 5 of the package, so the selection has to follow
        // the file and not the row number.
        filter->clear();
        QCOMPARE(FileTitles(window), packageOrder);
        QCOMPARE(window.SelectedEntries(), QList<TSISFileDescription *> { stored.at(5) });
        // The count is shown only while the filter hides something.
        QVERIFY(window.findChild<QLabel *>("FileCountText")->text().isEmpty());

        // The box lists its choices in the order of the enum's values, so the value serves as the
        // index.
        window.findChild<QComboBox *>("FileOrderBox")->setCurrentIndex(int(TFileOrder::SizeDescending));
        const QStringList bySize = FileTitles(window);
        QCOMPARE(bySize.size(), 6);
        // If the package were already sorted by size, the loop below would prove nothing.
        QVERIFY(bySize != packageOrder);
        // Equal sizes are allowed next to each other, so the comparison is not strict.
        for (int i = 1; i < bySize.size(); ++i)
            QVERIFY(window.FileModel()->Row(i - 1).entry->UncompressedLength
                >= window.FileModel()->Row(i).entry->UncompressedLength);
        QCOMPARE(window.SelectedEntries(), QList<TSISFileDescription *> { stored.at(5) });
        SaveScreenshot(&window, QStringLiteral("filelist-sorted"));

        QCOMPARE(tree::ControllerEntries(top), stored);
        window.ShowView(TMainF::PkgTextView);
        QCOMPARE(window.PkgText(), script);
        QVERIFY(!ProjectNotify().Modified());
    }

    // Measures the slowest single key press, not the total, as that is the pause a person would
    // notice.
    void twentyThousandRowsFilterAtOnce()
    {
        // Another test writes a smaller package under this same name, so each writes its own
        // before opening it.
        const QString path = m_work + QStringLiteral("/many.sis");
        QVERIFY(WriteManyFilesPackage(path, 20000));
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        QVERIFY(window.FileList()->verticalScrollBar()->isVisible());
        QVERIFY(!window.FileList()->horizontalScrollBar()->isVisible()); // rows fit the list's width
        QLineEdit *filter = window.FilterBar()->FilterEdit();
        qint64 slowest = 0;
        for (const QChar c : QStringLiteral("file1999")) {
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(filter, c.toLatin1());
            // Handled inside the timed stretch, so the updates that the key press leaves pending
            // are counted too.
            QCoreApplication::processEvents();
            slowest = std::max(slowest, clock.elapsed());
        }
        QCOMPARE(window.FileModel()->rowCount(), 11); // file1999 and file19990 to file19999
        qInfo() << "slowest keystroke" << slowest << "ms";
        QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
        SaveScreenshot(&window, QStringLiteral("filelist-filter-20000"));

        // A single clock covers both actions: bringing back all the rows and then sorting them.
        QElapsedTimer clock;
        clock.start();
        filter->clear();
        window.findChild<QComboBox *>("FileOrderBox")->setCurrentIndex(int(TFileOrder::TargetDescending));
        QCoreApplication::processEvents();
        qInfo() << "clearing and sorting 20,000 rows" << clock.elapsed() << "ms";
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // Targets compare as text, character by character, so file9999 stands above file19999
        // although its number is smaller.
        QCOMPARE(
            window.FileModel()->index(0).data().toString(), QStringLiteral("!:\\data\\many\\file9999.txt"));
    }

    // Builds a package from a script with language and file conditions, alone and nested, and
    // checks the text the list shows beside each target.
    void rowsShowTheirLanguageOrCondition()
    {
        QFile source(m_work + QStringLiteral("/a.txt"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("text");
        // Closed before the build, which reads it: all the script's entries take this one file as
        // their source.
        source.close();
        const QString script = m_work + QStringLiteral("/blocks.pkg");
        QFile pkg(script);
        QVERIFY(pkg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The LANGUAGE numbers 2 and 3 are expected to show as French and German, the second and
        // third languages of the first line.
        pkg.write("&EN,FR,GE\n"
                  "#{\"Blocks\",\"Blocks\",\"Blocks\"},(0xE0001234),1,0,0\n"
                  "%{\"V\",\"V\",\"V\"}\n"
                  ":\"V\"\n"
                  "[0x101F7961],0,0,0,{\"S60\",\"S60\",\"S60\"}\n"
                  "\"a.txt\"-\"!:\\data\\common.txt\"\n"
                  "IF (LANGUAGE=2)\n"
                  "\"a.txt\"-\"!:\\data\\fr.txt\"\n"
                  "ELSEIF (LANGUAGE=3)\n"
                  "\"a.txt\"-\"!:\\data\\ge.txt\"\n"
                  "ELSE\n"
                  "\"a.txt\"-\"!:\\data\\other.txt\"\n"
                  "ENDIF\n"
                  "IF exists(\"c:\\x.txt\")\n"
                  "IF (LANGUAGE=2)\n"
                  "\"a.txt\"-\"!:\\data\\nested.txt\"\n"
                  "ENDIF\n"
                  "IF exists(\"c:\\y.txt\")\n"
                  "\"a.txt\"-\"!:\\data\\both.txt\"\n"
                  "ENDIF\n"
                  "ELSE\n"
                  "\"a.txt\"-\"!:\\data\\nox.txt\"\n"
                  "ENDIF\n");
        pkg.close();

        TMainF window;
        window.resize(900, 640);
        window.show();
        TDialogs::QueuePath(script);
        window.NewFromPkg();
        // When the build fails, the messages it gave become the text of the test failure.
        QVERIFY2(window.Package(), qPrintable(TDialogs::TakeMessages().join('\n')));
        window.ShowView(TMainF::ContentsView);
        // One string for each row, target and block text with a bar between them; a file outside
        // any block has nothing after the bar.
        QStringList shown;
        for (int i = 0; i < window.FileModel()->rowCount(); ++i)
            shown << window.FileModel()->index(i).data().toString() + QStringLiteral(" | ")
                    + window.FileModel()->index(i).data(TFileListModel::BlockRole).toString();
        // An ELSE is described by what came before it: after LANGUAGE 2 and 3 it reads "other than
        // French, German", after a file condition it reads "not". For nested blocks two file
        // conditions are joined with "and", while a language follows a condition after a
        // semicolon.
        QCOMPARE(shown,
            QStringList({ "!:\\data\\common.txt | ", "!:\\data\\fr.txt | Language: French",
                "!:\\data\\ge.txt | Language: German",
                "!:\\data\\other.txt | Language: other than French, German",
                "!:\\data\\nested.txt | Condition: EXISTS(\"c:\\x.txt\"); Language: French",
                "!:\\data\\both.txt | Condition: EXISTS(\"c:\\x.txt\") and EXISTS(\"c:\\y.txt\")",
                "!:\\data\\nox.txt | Condition: not EXISTS(\"c:\\x.txt\")" }));
        QVERIFY(window.FileModel()
                    ->index(1)
                    .data(TFileListModel::OperationLineRole)
                    .toString()
                    .endsWith(QStringLiteral("   Language: French")));
        SaveScreenshot(&window, QStringLiteral("filelist-languages-and-conditions"));
        // The package built here was never saved, so the flag is cleared before the window goes.
        ProjectNotify().SetModified(false);
    }

    void progressShowsAfterAMomentAndCancelsWhereAllowed_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("extraction: cancellable") << true;
        QTest::newRow("saving: runs to its end") << false;
    }

    // Drives the progress window directly, without real work behind it, through its states: hidden
    // at first, shown after the delay, and cancelled if that is allowed.
    void progressShowsAfterAMomentAndCancelsWhereAllowed()
    {
        QFETCH(bool, cancellable);
        QWidget parent;
        TProgressWindow progress(
            &parent, QStringLiteral("Extracting many.sis into /tmp/Unpacked/many"), cancellable);
        progress.Started(QStringLiteral("Extracting"), 1000);
        progress.Progressed(10);
        auto *dialog = parent.findChild<QProgressDialog *>("ProgressF");
        // The dialog already exists but stays hidden, so short work never flashes a window.
        QVERIFY(dialog && !dialog->isVisible());
        // The extra 100 ms put the next call clearly past the delay.
        QTest::qWait(TProgressWindow::kShowAfterMs + 100);
        progress.Progressed(400);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->value(), 400);
        SaveScreenshot(
            dialog, cancellable ? QStringLiteral("progress-cancellable") : QStringLiteral("progress"));
        auto *cancel = dialog->findChild<QPushButton *>();
        // Work that must run to its end gets no button at all, so the row without cancelling stops
        // here.
        QCOMPARE(cancel != nullptr, cancellable);
        if (!cancellable)
            return;
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(progress.CancelRequested());
        // The click only records the wish; the next progress call throws, and that is how the
        // working code is made to stop.
        QVERIFY_THROWS_EXCEPTION(TWorkCancelled, progress.Progressed(500));
    }

    // Follows the status line through extracting everything, extracting it again, extracting a
    // selection and saving, and compares its counts with the files found on disk.
    void extractAllSaysWhatWasDoneAndWhere()
    {
        const QString path = m_work + QStringLiteral("/many.sis");
        QVERIFY(WriteManyFilesPackage(path, 2000));
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        QVERIFY(window.Report()->Text().startsWith(QStringLiteral("Opened ")));
        window.ExtractAllFiles();
        // The package's name without its ending is joined straight onto UnpackedPath, so that
        // option has to end with a separator.
        const QString folder = QDir::toNativeSeparators(Options().UnpackedPath + QStringLiteral("many"));
        QCOMPARE(window.Report()->Text(), QStringLiteral("Extracted 2,001 files into ") + folder);
        QCOMPARE(filesBelow(folder).size(), 2001); // the files and the script
        SaveScreenshot(&window, QStringLiteral("status-extracted"));
        // Cleared so that the path taken after the click can only come from the button.
        TDialogs::TakeOpenedPaths();
        auto *open = window.findChild<QToolButton *>("OpenFolderBtn");
        QVERIFY(open->isVisible());
        QTest::mouseClick(open, Qt::LeftButton);
        // value(0) gives an empty string when nothing was opened, so the comparison fails instead
        // of reading past the end. Cleaning both paths evens out separators at their ends.
        QCOMPARE(QDir::cleanPath(TDialogs::TakeOpenedPaths().value(0)), QDir::cleanPath(folder));

        // Once more into the same folder: every file is written again and counted again.
        window.ExtractAllFiles();
        QCOMPARE(window.Report()->Text(), QStringLiteral("Extracted 2,001 files into ") + folder);

        // Selected files go side by side into a folder of the user's choice.
        const QString chosen = m_work + QStringLiteral("/chosen");
        window.FileList()->selectAll();
        TDialogs::QueuePath(chosen);
        QTest::mouseClick(window.findChild<QPushButton *>("ExtractFilesBtn"), Qt::LeftButton);
        QCOMPARE(window.Report()->Text(), QStringLiteral("Extracted 2,000 files into ") + chosen);
        // One fewer than before: a selection is extracted without the script.
        QCOMPARE(filesBelow(chosen).size(), 2000);

        const QString saved = m_work + QStringLiteral("/saved-many.sis");
        TDialogs::QueuePath(saved);
        QVERIFY(window.SavePackageAs());
        QCOMPARE(window.Report()->Text(), QStringLiteral("Saved ") + QDir::toNativeSeparators(saved));
        // After a save the report points to the folder of the saved file and no longer to the
        // extracted ones.
        QCOMPARE(window.Report()->Folder(), m_work);
    }

    void cancelledExtractionLeavesOnlyCompleteFiles_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
    }
    void cancelledExtractionLeavesOnlyCompleteFiles()
    {
        QFETCH(int, threads);
        // The number of threads is set outside the window, so it has to be put back afterwards.
        SetWorkerThreads(threads);
        // A failed check returns from the method at once; the guard resets the number on that way
        // out too.
        const auto restore = qScopeGuard([] { SetWorkerThreads(0); });
        const QString path = m_work + QStringLiteral("/cancelled.sis");
        QVERIFY(WriteManyFilesPackage(path, 500));
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        const QString folder = Options().UnpackedPath + QStringLiteral("cancelled");
        // Both data rows extract into this folder, and files left by the first would be counted in
        // the second.
        QDir(folder).removeRecursively();
        // Cancel at the first moment the work lets the window breathe: after the first file.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = window.findChild<QProgressDialog *>("ProgressF"))
                dialog->cancel();
        });
        window.ExtractAllFiles();
        // Counted from the disk and not from the report, so the report's own number can be checked
        // against it below.
        const QStringList files = filesBelow(folder);
        // Workers finish the files they were writing: the report counts what is there.
        QCOMPARE(window.Report()->Text(),
            QStringLiteral("Extraction cancelled after %1; they are complete, in ")
                    .arg(FileCountText(files.size()))
                + QDir::toNativeSeparators(folder));
        // With one thread no other file is under way when the cancel arrives. Four threads may
        // each finish some more, and the limit below allows 1 + 4 * 4 = 17 of the 500.
        if (threads == 1)
            QCOMPARE(files.size(), 1);
        // The work stops soon, not after all files.
        QVERIFY2(files.size() <= 1 + 4 * threads, qPrintable(QString::number(files.size())));
        // Each file in the package holds four bytes, so one cut short by the cancel would show in
        // its size.
        for (const QString &file : files)
            QCOMPARE(QFileInfo(file).size(), qint64(4));
        QVERIFY(TDialogs::TakeMessages().isEmpty()); // no error box for a cancel
        QVERIFY(TDialogs::TakeOpenedPaths().isEmpty()); // nor the file manager
    }

    // An open that is cancelled must leave no trace but the report: the package open before stays,
    // and the temporary files are the same as before.
    void cancelledOpenKeepsTheOpenPackage()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Taken after the first package was opened, so files which that package still uses are
        // part of the comparison.
        const QStringList before = TempFiles();
        // Fires during the open, once the work lets events run. If it found no dialog nothing
        // would be cancelled, and the open would succeed and fail the check below.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = window.findChild<QProgressDialog *>("ProgressF"))
                dialog->cancel();
        });
        QVERIFY(!window.OpenPackage(CorpusPath(kEmbedded)));
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE2047FAE"));
        QCOMPARE(TempFiles(), before); // the copy that was under way is gone
        QCOMPARE(window.Report()->Text(),
            QStringLiteral("Opening %1 cancelled").arg(QDir::toNativeSeparators(CorpusPath(kEmbedded))));
        QVERIFY(TDialogs::TakeMessages().isEmpty());
    }

    // Cancels a build from a script, then runs the same script again to its end. The second run
    // shows that the script itself was good and that the cancel left nothing in the way.
    void cancelledBuildKeepsNothing()
    {
        QStringList lines = { "&EN", "#{\"Cancelled\"},(0xE0001235),1,0,0", "%{\"V\"}", ":\"V\"",
            "[0x101F7961],0,0,0,{\"S60\"}" };
        for (int i = 0; i < 20; ++i) {
            QFile source(m_work + QStringLiteral("/part%1.txt").arg(i));
            QVERIFY(source.open(QIODevice::WriteOnly));
            // A thousand bytes of one letter, from 'a' for the first file to 't' for the
            // twentieth, so no two files have the same content.
            source.write(QByteArray(1000, char('a' + i)));
            // One arg call fills both places of %1, so source and target carry the same number.
            // The source is relative and is found beside the script.
            lines << QStringLiteral("\"part%1.txt\"-\"!:\\data\\part%1.txt\"").arg(i);
        }
        const QString script = m_work + QStringLiteral("/cancelled.pkg");
        QFile pkg(script);
        QVERIFY(pkg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pkg.write(lines.join('\n').toUtf8() + '\n');
        pkg.close();

        TMainF window;
        window.show();
        const QStringList before = TempFiles();
        QTimer::singleShot(0, [&] {
            if (auto *dialog = window.findChild<QProgressDialog *>("ProgressF"))
                dialog->cancel();
        });
        TDialogs::QueuePath(script);
        window.NewFromPkg();
        // No package was open before, so none may be open now.
        QVERIFY(!window.Package());
        QCOMPARE(TempFiles(), before); // the new package's working files are gone
        QCOMPARE(window.Report()->Text(),
            QStringLiteral("Building from %1 cancelled; nothing was kept")
                .arg(QDir::toNativeSeparators(script)));
        QVERIFY(TDialogs::TakeMessages().isEmpty());

        TDialogs::QueuePath(script);
        // The timer above fires once only, so this build isn't cancelled.
        window.NewFromPkg();
        QVERIFY(window.Package());
        QCOMPARE(window.Report()->Text(),
            QStringLiteral("Built cancelled.sis from %1 (20 files); save it to keep it")
                .arg(QDir::toNativeSeparators(script)));
        ProjectNotify().SetModified(false);
    }

    void errorBoxesNameTheFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("open a damaged file") << "open";
        QTest::newRow("save into a folder that is a file") << "save";
    }

    // Makes one operation fail in each row and expects exactly one message, naming the file
    // concerned.
    void errorBoxesNameTheFile()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, action);
        TMainF window;
        QString path;
        if (action == QLatin1String("open")) {
            path = m_work + QStringLiteral("/damaged.sis");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QFile real(CorpusPath(kHelloSis));
            QVERIFY(real.open(QIODevice::ReadOnly));
            // The beginning of a real package, 300 bytes at most, so the file starts properly and
            // then breaks off.
            file.write(real.read(300));
            file.close();
            QVERIFY(!window.OpenPackage(path));
        } else {
            QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
            // A plain file where the path below needs a folder, so nothing can be created under
            // it.
            QFile blocker(m_work + QStringLiteral("/blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            path = blocker.fileName() + QStringLiteral("/saved.sis");
            TDialogs::QueuePath(path);
            // Leaves out whatever opening the package reported, so that only the failed save is
            // counted.
            TDialogs::TakeMessages();
            QVERIFY(!window.SavePackageAs());
        }
        const QStringList messages = TDialogs::TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QFileInfo(path).fileName()), qPrintable(messages.first()));
    }

    void aboutBoxIsWideEnoughForItsCaption()
    {
        TAboutF about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        SaveScreenshot(&about, QStringLiteral("about"));
        // A title bar shows the caption in a larger bold font beside an icon and three buttons.
        QFont title = about.font();
        title.setBold(true);
        title.setPointSizeF(title.pointSizeF() * 1.25);
        const int caption = QFontMetrics(title).horizontalAdvance(about.windowTitle());
        // The 150 pixels stand for the icon and the buttons: a caption 200 pixels wide needs a box
        // of at least 350.
        QVERIFY2(about.width() >= caption + 150, qPrintable(QString::number(about.width())));
        auto *icon = about.findChild<QLabel *>("AppIcon");
        QVERIFY(icon);
        QCOMPARE(icon->pixmap().size(), QSize(TAboutF::kIconSize, TAboutF::kIconSize));
    }

    void everyWindowShowsTheProgramIcon()
    {
        TMainF window;
        const QImage shown = window.windowIcon().pixmap(48, 48).toImage();
        // An icon may give a smaller picture than was asked for, so the size is checked before the
        // pixels are read.
        QCOMPARE(shown.size(), QSize(48, 48));
        // Drawn, not empty: the picture covers a good part of the square.
        int painted = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                painted += qAlpha(shown.pixel(x, y)) > 128;
        // More than 768 of the 2304 pixels have to be over half opaque.
        QVERIFY2(painted > 48 * 48 / 3, qPrintable(QString::number(painted)));
        // Equal keys mean that both icons share the same data, so the window uses the program's
        // icon and not one that merely looks like it.
        QCOMPARE(QApplication::windowIcon().cacheKey(), window.windowIcon().cacheKey());
    }

    // Below the smallest content size the pages keep their width and scroll bars appear; with room
    // again, the pages grow with the window.
    void smallWindowScrollsInsteadOfSqueezing()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.resize(420, 320);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the new layout take effect before sizes and scroll bars are read.
        QCoreApplication::processEvents();
        SaveScreenshot(&window, QStringLiteral("small-window"));
        auto *views = window.findChild<QStackedWidget *>("ViewPages");
        // Ten pixels of slack are allowed for what surrounds the pages inside the content.
        QVERIFY(views->width() >= TMainF::kMinimumContentSize.width() - 10);
        auto *scroll = qobject_cast<QScrollArea *>(window.centralWidget());
        QVERIFY(scroll);
        QVERIFY(scroll->horizontalScrollBar()->isVisible());
        QVERIFY(scroll->verticalScrollBar()->isVisible());

        window.resize(900, 640);
        QCoreApplication::processEvents();
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(views->width() > 800);
    }

    // Asks for edit mode twice. The first time gives a message box, the second only a line in the
    // status bar and a return to the summary.
    void editPackageInEditModeSaysSo()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        QCOMPARE(TDialogs::TakeMessages().size(), 1); // the warning about signatures
        QVERIFY(ProjectNotify().EditMode());
        // Leaves the summary on purpose, so that the return to it at the end can be seen. The
        // empty status bar likewise shows that the later text is new.
        window.ShowView(TMainF::ContentsView);
        QVERIFY(window.statusBar()->currentMessage().isEmpty());

        window.findChild<QAction *>("EditPkgMenuItem")->trigger();
        QVERIFY(TDialogs::TakeMessages().isEmpty()); // no second warning
        QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("edit mode")));
        QCOMPARE(window.findChild<QStackedWidget *>("ViewPages")->currentIndex(), int(TMainF::InfoView));
    }
};

CORPUS_TEST_MAIN(TestWindowUse)
#include "tst_windowuse.moc"
