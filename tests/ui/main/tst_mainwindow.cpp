// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/packageopen.h"
#include "app/document/projectnotify.h"
#include "mainwindowfixture.h"
#include "sis/sisfile.h"
#include "support/brokensignature.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "support/sispackagebuilder.h"
#include "ui/main/filedrag.h"
#include "ui/main/filelistbox.h"
#include "ui/main/progress.h"
#include "ui/package/platformsdialog.h"
#include "ui/widgets/uidedit.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace uitest;

// Drives TMainF through its own methods, its named child widgets and synthetic mouse, key and drop
// events, then compares shown texts, the file list, reported messages and files on disk with known
// values. ProjectNotify(), Options() and the TDialogs queues are shared by the tests. A test
// therefore queues paths and answers before the call that will ask for them, and empties the
// message list before a step whose messages it counts. A slot with a _data partner runs once for
// each row of that partner. Tests on corpus packages start with REQUIRE_CORPUS, and packages they
// change or write go to the common work folder.
class TestMainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Filled by initTestCase and kept for the whole run, so files of one test are still there for
    // the next ones and their names must not clash.
    QString m_work; // a folder for packages the tests write

private Q_SLOTS:
    void initTestCase()
    {
        // Passes m_work to be filled in. The helper returns a text instead of checking itself,
        // because QVERIFY only leaves the function it stands in; failing here makes QtTest skip
        // the tests.
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // QtTest calls this before each test and each data row, so a message left over from an earlier
    // one is not counted in the next.
    void init() { TDialogs::TakeMessages(); }

    void openShowsSummaryFilesCertificatesAndPkgText()
    {
        REQUIRE_CORPUS();
        TMainF window;
        // Needed for the isVisible() check on the certificate panel below: a child of a hidden
        // window is never visible.
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE2047FAE"));
        QCOMPARE(FieldText(window, "VendorNameValue"), QStringLiteral("Vendor"));
        QCOMPARE(FieldText(window, "PkgNameValue"), QStringLiteral("hellosis"));
        QCOMPARE(FieldText(window, "VersionValue"), QStringLiteral("1.00(0)"));
        QCOMPARE(FieldText(window, "CreationDateValue"), QStringLiteral("23-04-2009"));
        QCOMPARE(FieldText(window, "CreationTimeValue"), QStringLiteral("02:08:05 (UTC)"));
        QCOMPARE(FieldText(window, "InstallTypeValue"), QStringLiteral("Installation [SA]"));
        QCOMPARE(FieldText(window, "TargetDevicesValue"), QStringLiteral("S60 3rd Edition devices"));
        QCOMPARE(FieldText(window, "LanguagesValue"), QStringLiteral("English"));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Signed (valid)"));
        // The last column is the verdict on the signature, the same cell that signingVerdicts
        // reads as text(3).
        QCOMPARE(CertificateRow(window, 0),
            QStringList({ "Symbian Test - RSA", "SEMC Test Install", "14.06.2005 - 12.06.2015", "valid" }));
        QVERIFY(window.findChild<QWidget *>("CertPanel")->isVisible());
        QCOMPARE(ComponentNames(window), QStringList { "hellosis" });

        // Checks the model's indexes, parents and row counts at once and again on its change
        // signals, and reports a broken rule as a test failure.
        QAbstractItemModelTester tester(
            window.FileModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList titles = FileTitles(window);
        QCOMPARE(titles.size(), 6);
        QCOMPARE(titles.first(), QStringLiteral("!:\\sys\\bin\\hellosis_0xE2047FAE.exe"));
        QCOMPARE(titles.last(), QStringLiteral("!:\\private\\E2047FAE\\backup_registration.xml"));
        const QModelIndex exe = window.FileModel()->index(0);
        // The second number is the size once extracted: selectedFilesExtractUnderTheirOwnNames
        // finds 3904 bytes on disk for this file.
        QCOMPARE(exe.data(TFileListModel::OperationLineRole).toString(),
            QStringLiteral("Operation: Install   Size: 3763/3904"));
        QCOMPARE(exe.data(TFileListModel::CapabilitiesLineRole).toString(),
            QStringLiteral("Capabilities: ReadUserData"));
        // A file without capabilities gives an empty line, not a caption with nothing after it.
        QVERIFY(window.FileModel()->index(1).data(TFileListModel::CapabilitiesLineRole).toString().isEmpty());

        window.ShowView(TMainF::PkgTextView);
        // The script writes the version as three plain numbers, 1, 0, 0, where the summary shows
        // the same version as 1.00(0).
        QVERIFY2(window.PkgText().contains(QStringLiteral("#{\"hellosis\"}, (0xE2047FAE), 1, 0, 0, TYPE=SA")),
            qPrintable(window.PkgText()));
        QVERIFY(window.PkgText().contains(QStringLiteral("\"!:\\sys\\bin\\hellosis_0xE2047FAE.exe\"")));
        QVERIFY(window.windowTitle().contains(QStringLiteral("hellosis_S60_3_X_v_1_0_0.sisx")));
        QVERIFY(window.findChild<QAction *>("SaveAsMenuItem")->isVisible());
        QVERIFY(window.findChild<QAction *>("ExtractAllBtn")->isEnabled());
        // Opening a readable package must not report anything, neither from the summary nor from
        // building the script text.
        QVERIFY(TDialogs::TakeMessages().isEmpty());
    }

    void workingFilesLiveWhilePackageIsOpen()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // The list is copied before closing, because the same paths are needed afterwards to show
        // that the files are gone.
        const QStringList paths = window.WorkingFilePaths();
        QCOMPARE(paths.size(), 2);
        // A working file is named after the package without its extension, followed by five hex
        // digits in parentheses; the other of the two may carry the prefix "2-".
        const QRegularExpression form(QStringLiteral(
            "/(2-)?Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0\\([0-9A-F]{5}\\)\\.vellum\\.tmp$"));
        for (const QString &path : paths) {
            QVERIFY2(form.match(path).hasMatch(), qPrintable(path));
            QVERIFY(QFileInfo::exists(path));
        }
        // The first working file is as long as the package itself.
        QCOMPARE(QFileInfo(paths.first()).size(), QFileInfo(CorpusPath(kHelloSis)).size());
        // Closing has to delete the working files while the window still exists, not only when it
        // is destroyed.
        QVERIFY(window.ClosePackage());
        for (const QString &path : paths)
            QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!window.Package());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QString());
        QCOMPARE(window.FileModel()->rowCount(), 0);
        QVERIFY(ComponentNames(window).isEmpty());
        // Without a package the save action disappears, while the edit action below stays in place
        // and is only disabled.
        QVERIFY(!window.findChild<QAction *>("SaveAsMenuItem")->isVisible());
        QVERIFY(!window.findChild<QAction *>("EditPkgMenuItem")->isEnabled());
    }

    void embeddedComponentsInSelectorAndFileList()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        // The two leading spaces show that the second component is nested in the first; they are
        // part of the item's text.
        QCOMPARE(
            ComponentNames(window), QStringList({ "TestStartListEmbedded", "  TestStartListEmbedded(2)" }));
        // With several devices the field shows only their number; the full list, five names here,
        // is in the separate label.
        QCOMPARE(FieldText(window, "TargetDevicesValue"), QStringLiteral("5 devices"));
        QCOMPARE(window.findChild<QLabel *>("DevicesText")->text(),
            QStringLiteral(
                "S60 3rd Edition devices, S60 5th Edition devices, Series60ProductID, Symbian^3 devices, "
                "Symbian^4 devices"));
        // With the main package selected the list also holds the embedded component's file, here
        // the last one.
        QCOMPARE(FileTitles(window),
            QStringList({ "c:\\data\\datafile.txt", "c:\\private\\101f875a\\import\\[ED2159D3].rsc",
                "c:\\sys\\bin\\teststartlistembedded.exe" }));
        // Hides files of embedded components, so the three titles above become the two of the main
        // package.
        window.findChild<QCheckBox *>("ShowSubcomponentsCheck")->setChecked(false);
        QCOMPARE(FileTitles(window).size(), 2);

        // Selecting the component switches summary, file list and script text to it. Its own file
        // is listed although subcomponents are hidden, since it now belongs to the selected
        // component.
        window.findChild<QComboBox *>("ComponentBox")->setCurrentIndex(1);
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xEC35FEAB"));
        QCOMPARE(FileTitles(window), QStringList { "c:\\sys\\bin\\teststartlistembedded.exe" });
        window.ShowView(TMainF::PkgTextView);
        QVERIFY(window.PkgText().contains(QStringLiteral("(0xEC35FEAB)")));
        // 0xED2159D3 is the UID of the main package, so its absence shows that the script covers
        // the selected component alone.
        QVERIFY(!window.PkgText().contains(QStringLiteral("(0xED2159D3)")));
    }

    // Each row gives the content of a bad file and the extension it is stored under.
    void brokenFileKeepsTheOpenPackage_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("not a package") << QByteArray("hello, this is text") << "sis";
        QByteArray cut;
        QFile real(CorpusPath(kHelloSis));
        QVERIFY(real.open(QIODevice::ReadOnly));
        // The first 200 bytes of a real package: the start is right, but the data it announces is
        // missing.
        cut = real.read(200);
        QTest::newRow("cut after 200 bytes") << cut << "sisx";
        QTest::newRow("empty n-gage file") << QByteArray() << "n-gage";
    }

    // A file that can be read but holds no package must be refused with one message, and the
    // package opened before must stay.
    void storeFileWithoutPackageIsRefused()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Drops what the first, successful opening may have reported, so that the count below
        // belongs to the refused file.
        TDialogs::TakeMessages();
        QVERIFY(!window.OpenPackage(
            CorpusPath(QStringLiteral("containers/SymbianSource__oss.FCL.sf.mw.appsupport/"
                                      "appfw__apparchitecture__tdata__mimecontentpolicy__jpeg_wes.dm"))));
        QCOMPARE(TDialogs::TakeMessages().size(), 1);
        QCOMPARE(FieldText(window, "PkgNameValue"), QStringLiteral("hellosis"));
    }

    void brokenFileKeepsTheOpenPackage()
    {
        REQUIRE_CORPUS();
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        const QString broken = m_work + QStringLiteral("/broken.") + extension;
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed before the window opens it, so that the buffered bytes are on disk.
        file.close();

        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        const QStringList working = window.WorkingFilePaths();
        // Taken after the good package was opened, so its own working files are in both lists and
        // only files left by the failed attempt could make a difference.
        const QStringList before = TempFiles();
        TDialogs::TakeMessages();
        QVERIFY(!window.OpenPackage(broken));
        const QStringList messages = TDialogs::TakeMessages();
        // One failure gives one message with some text in it; the wording is left open because it
        // differs with the kind of damage.
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages.first().isEmpty());
        // The refusal must leave the fields, the six files and the working files of the open
        // package as they were, so the new file may not replace anything before it has been read.
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE2047FAE"));
        QCOMPARE(window.FileModel()->rowCount(), 6);
        QCOMPARE(window.WorkingFilePaths(), working);
        QCOMPARE(TempFiles(), before); // the failed attempt left no working files
        // In the sis and n-gage rows this tells the kept path from the refused one; in the sisx
        // row both end alike and the checks above decide.
        QVERIFY(window.DisplayPath().endsWith(QStringLiteral(".sisx")));
    }

    void editedUidDropsSignaturesAndIsSavedWithOneBackup()
    {
        REQUIRE_CORPUS();
        // The test saves over its input, so it works on a copy and leaves the corpus as it is.
        const QString path = CopyCorpus(kHelloSis, m_work);
        // A backup left from before would take this name and change which name the save below
        // picks.
        QFile::remove(path + QStringLiteral(".bak"));
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(path));
        // Fields open an editor only in edit mode, which also gives the warning taken below.
        window.EditPackage();
        QVERIFY(ProjectNotify().EditMode());
        QVERIFY(TDialogs::TakeMessages().first().startsWith(
            QStringLiteral("Warning: if you change any property")));

        TTextLabel *uid = window.Summary()->Field("PkgUIDValue");
        // A click on the value label opens an editor in its place; the UID has one of its own
        // type.
        QTest::mouseClick(uid, Qt::LeftButton);
        auto *editor = window.findChild<TUIDEdit *>("UIDEditor");
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("0xE2047FAE"));
        editor->selectAll();
        // Typing over the selected text keeps the prefix and raises the letters: "e1234567"
        // becomes "0xE1234567".
        QTest::keyClicks(editor, "e1234567");
        QCOMPARE(editor->text(), QStringLiteral("0xE1234567"));
        // Return takes over the value and hides the editor; only then do the summary and the
        // modified flag change.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE1234567"));
        // The signatures cover the package information, so a changed UID drops them and the
        // certificate panel goes with them.
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        QVERIFY(!window.findChild<QWidget *>("CertPanel")->isVisible());
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(window.windowTitle().contains(u'*'));

        // Saving over the opened file asks each time; it is backed up once.
        for (int save = 0; save < 2; ++save) {
            // Path and answer are queued first because SavePackageAs asks for both before it
            // returns. The number goes with the type chosen in the save dialog;
            // romStubNeedsALowUidAndLosesItsFileData uses 2 for a ROM stub.
            TDialogs::QueuePath(path, 1);
            TDialogs::QueueAnswer(QMessageBox::Yes);
            QVERIFY(window.SavePackageAs());
        }
        QVERIFY(!ProjectNotify().Modified());
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".bak")));
        // Counts backups in the whole work folder, so a test that leaves others there must run
        // later, as backupTakesTheFirstFreeName does; QtTest runs the slots in the order they are
        // declared.
        QCOMPARE(QDir(m_work).entryList({ QStringLiteral("*.bak") }).size(), 1);
        // The backup still has the size of the signed package, so the second save did not replace
        // it with the edited one.
        QCOMPARE(QFileInfo(path + QStringLiteral(".bak")).size(), QFileInfo(CorpusPath(kHelloSis)).size());

        // Opens the saved file again so that the checks below read what is on disk, not what the
        // window kept in memory.
        QVERIFY(window.OpenPackage(path));
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE1234567"));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        QCOMPARE(window.FileModel()->rowCount(), 6);
        // Compares the number in the package as well, because the label alone would only prove the
        // text.
        QCOMPARE(window.Package()->UID3(), 0xE1234567u);
    }

    void backupTakesTheFirstFreeName()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(kHelloSis, m_work);
        // The path of the copy without its extension, needed because the free number goes in front
        // of ".sisx" and not at the end.
        const QString stem = m_work + QStringLiteral("/Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0");
        for (const QString &old : QDir(m_work).entryList({ QStringLiteral("*.bak") }))
            QFile::remove(m_work + u'/' + old);
        // Occupies the usual backup name, so that saving has to look for another one.
        QFile marker(path + QStringLiteral(".bak"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("older backup");
        marker.close();
        TMainF window;
        QVERIFY(window.OpenPackage(path));
        TDialogs::QueuePath(path, 1);
        TDialogs::QueueAnswer(QMessageBox::Yes);
        // Nothing was edited, yet overwriting the opened file still makes a backup.
        QVERIFY(window.SavePackageAs());
        // With ".sisx.bak" taken, the next name tried is "(0).sisx.bak".
        QVERIFY(QFileInfo::exists(stem + QStringLiteral("(0).sisx.bak")));
        // "older backup" is 12 bytes long, so this size shows that the existing backup was not
        // overwritten.
        QCOMPARE(QFileInfo(path + QStringLiteral(".bak")).size(), qint64(12));
    }

    // A row holds the field to click, the text to type, the text expected afterwards and whether a
    // refusal is expected. Refused rows expect the value the package came with.
    void wrongEditsAreRefusedAndTheOldValueStays_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("uid zero") << "PkgUIDValue"
                                  << "0"
                                  << "0xE2047FAE" << true;
        QTest::newRow("date") << "CreationDateValue"
                              << "01-02-2010"
                              << "01-02-2010" << false;
        // Has the right form but names no real day, so checking the pattern alone would let it
        // through.
        QTest::newRow("date that does not exist") << "CreationDateValue"
                                                  << "31-02-2010"
                                                  << "23-04-2009" << true;
        QTest::newRow("date as text") << "CreationDateValue"
                                      << "yesterday"
                                      << "23-04-2009" << true;
        // The suffix may be left out when typing; it is added again to the text shown.
        QTest::newRow("time without suffix") << "CreationTimeValue"
                                             << "23:59:01"
                                             << "23:59:01 (UTC)" << false;
        // The last valid hour is 23, so 24:00:00 is refused even with the suffix in place.
        QTest::newRow("time out of range") << "CreationTimeValue"
                                           << "24:00:00 (UTC)"
                                           << "02:08:05 (UTC)" << true;
    }

    void wrongEditsAreRefusedAndTheOldValueStays()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        // Removes the warning given on entering edit mode, which would otherwise count as a
        // refusal.
        TDialogs::TakeMessages();
        QTest::mouseClick(window.Summary()->Field(field), Qt::LeftButton);
        // The UID has its own editor, while the date and time fields share one.
        QLineEdit *editor = field == "PkgUIDValue" ? window.findChild<TUIDEdit *>("UIDEditor")
                                                   : window.findChild<QLineEdit *>("FieldEditor");
        QVERIFY(editor->isVisible());
        editor->selectAll();
        // The UID editor keeps its prefix and replaces the selected digits; the plain editor is
        // emptied first.
        if (field != "PkgUIDValue")
            editor->clear();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(FieldText(window, field), shown);
        // A refusal gives one message and leaves the package unmodified and signed; an accepted
        // value gives none, sets the flag and drops the signatures.
        QCOMPARE(TDialogs::TakeMessages().size(), refused ? 1 : 0);
        QCOMPARE(ProjectNotify().Modified(), !refused);
        QCOMPARE(FieldText(window, "SigningStatusValue"),
            refused ? QStringLiteral("Signed (valid)") : QStringLiteral("Unsigned"));
        // The flag outlives this window, so it is cleared here for the tests that follow.
        ProjectNotify().SetModified(false);
    }

    // The position in the list is not the install type itself: entry 3 stands for type 0 with flag
    // 4 set, entry 4 for type 3 with that flag clear.
    void installTypeListMapsToTypeAndRomUpgradeFlag()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        QTest::mouseClick(window.Summary()->Field("InstallTypeValue"), Qt::LeftButton);
        auto *types = window.findChild<QComboBox *>("InstallTypeEditor");
        QVERIFY(types->isVisible());
        QCOMPARE(types->currentIndex(), 0);
        types->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // test emits it.
        Q_EMIT types->activated(3);
        // A reference into the open package, so the checks after the second choice see the new
        // values without fetching it again.
        const TSISInfo &info = window.Package()->Contents().Controller().Info;
        QCOMPARE(int(info.InstallType), 0);
        QCOMPARE(info.InstallFlags & 4, 4);
        QCOMPARE(FieldText(window, "InstallTypeValue"), types->itemText(3));
        QTest::mouseClick(window.Summary()->Field("InstallTypeValue"), Qt::LeftButton);
        // Only the signal is sent this time; the index it carries decides. The flag set by entry 3
        // has to be cleared again, not just the type changed.
        Q_EMIT types->activated(4);
        QCOMPARE(int(info.InstallType), 3);
        QCOMPARE(info.InstallFlags & 4, 0);
        ProjectNotify().SetModified(false);
    }

    void romStubNeedsALowUidAndLosesItsFileData()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        const QString refused = m_work + QStringLiteral("/refused.sis");
        // The package UID is 0xE2047FAE, above the limit of 0x80000000, so no answer is queued:
        // the save ends before any question.
        TDialogs::QueuePath(refused, 2);
        QVERIFY(!window.SavePackageAs());
        QCOMPARE(
            TDialogs::TakeMessages(), QStringList { "A ROM stub must have a package UID below 0x80000000" });
        // A refused stub leaves neither a file on disk nor a package in memory that is already
        // marked as a stub.
        QVERIFY(!QFileInfo::exists(refused));
        QVERIFY(!window.Package()->IsStubPackage());

        QVERIFY(window.OpenPackage(CorpusPath(kAlarmEditor)));
        // Given without an extension; saving adds ".sis", as the path opened further down shows.
        const QString stub = m_work + QStringLiteral("/alarmstub");
        TDialogs::QueuePath(stub, 2);
        // The UID 0x2001CC11 is below the limit, so saving goes as far as the question whether to
        // continue, answered here in advance.
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QVERIFY(window.SavePackageAs());
        QVERIFY(TDialogs::TakeMessages().last().endsWith(QStringLiteral("Save it as a ROM stub anyway?")));
        // Saving turns the open package itself into a stub, so there is nothing left to extract
        // even before it is opened again.
        QVERIFY(window.Package()->IsStubPackage());
        QVERIFY(!window.findChild<QAction *>("ExtractAllBtn")->isEnabled());

        QVERIFY(window.OpenPackage(stub + QStringLiteral(".sis")));
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList { "This is a stub sis package which contains no file data" });
        QVERIFY(window.Package()->IsStubPackage());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0x2001CC11"));
        // A stub still lists its files; only their data is gone.
        QVERIFY(window.FileModel()->rowCount() > 0);
        QVERIFY(!window.findChild<QAction *>("ExtractAllBtn")->isEnabled());
    }

    void extractAllWritesFilesAndScripts()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        // Empties the record of opened folders, so that the one counted below comes from this
        // extraction.
        TDialogs::TakeOpenedPaths();
        window.ExtractAllFiles();
        QVERIFY2(TDialogs::TakeMessages().isEmpty(), "no message expected");
        const QStringList opened = TDialogs::TakeOpenedPaths();
        QCOMPARE(opened.size(), 1);
        const QString folder = opened.first();
        // The result goes below the configured folder for unpacked files. The path ends in a
        // separator, as the names below are appended directly.
        QVERIFY(folder.startsWith(Options().UnpackedPath));
        // The drive becomes part of the first folder name: c:\data\datafile.txt is written as
        // c_data/datafile.txt.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("c_data/datafile.txt")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("c_data/datafile.txt")).size(), qint64(20));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("TestStartListEmbedded.pkg")));
        // The embedded component gets a subfolder of its own, named as in the component list, so
        // equal paths in two components cannot collide.
        QVERIFY(QFileInfo::exists(
            folder + QStringLiteral("TestStartListEmbedded(2)/c_sys/bin/teststartlistembedded.exe")));

        // An embedded component asks how; its own package file is the preselected answer.
        WhenModal(
            QStringLiteral("ExractPkgF"), [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        // The dialog blocks this call, so the handler that presses Return has to be set up before
        // it.
        window.ExtractComponent(1);
        QCOMPARE(TDialogs::TakeOpenedPaths().size(), 1);
        // The package has components 0 and 1 only; an index beyond them gives a message and opens
        // nothing.
        window.ExtractComponent(7);
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Controller Index is out of bounds" });
    }

    void extractingOneFileAsksWhereToSaveIt()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.ShowView(TMainF::ContentsView);
        // Row 5 is the last of the six files, backup_registration.xml, stored here under another
        // name to show that the queued path is used.
        window.FileList()->setCurrentIndex(window.FileModel()->index(5));
        const QString path = m_work + QStringLiteral("/chosen-name.xml");
        TDialogs::QueuePath(path);
        QTest::mouseClick(window.findChild<QPushButton *>("ExtractFilesBtn"), Qt::LeftButton);
        QCOMPARE(QFileInfo(path).size(), qint64(144));
    }

    void selectedFilesExtractUnderTheirOwnNames()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.FileList()->selectAll();
        // The folder does not exist yet; extraction creates it.
        const QString folder = m_work + QStringLiteral("/selected/");
        const QStringList written = window.ExtractSelectedTo(folder);
        QCOMPARE(written.size(), 6);
        // Only the last part of the path in the package is used, so files from different folders
        // end up side by side.
        QVERIFY(written.contains(folder + QStringLiteral("hellosis_0xE2047FAE.exe")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("hellosis_0xE2047FAE.exe")).size(), qint64(3904));
    }

    // The second column is what close() is expected to return for the answer.
    void closingAModifiedPackageAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no discards the changes") << int(QMessageBox::No) << true;
    }

    void closingAModifiedPackageAsksToSave()
    {
        REQUIRE_CORPUS();
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Answers the confirmation for deleting signatures, which serves here as a quick way to
        // get a modified package.
        TDialogs::QueueAnswer(QMessageBox::Yes);
        window.DeleteSignatures();
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        QVERIFY(ProjectNotify().Modified());
        // Drops that confirmation, so that only the question asked on closing is compared.
        TDialogs::TakeMessages();
        TDialogs::QueueAnswer(QMessageBox::StandardButton(answer));
        // close() returns false when the window refuses to close, which is what Cancel must bring
        // about.
        QCOMPARE(window.close(), closed);
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Save changes to sis package?" });
        // Holds for both rows: even after No, the package stays loaded in the window object until
        // it is destroyed.
        QCOMPARE(window.Package() != nullptr, true);
        ProjectNotify().SetModified(false);
    }

    void switchingTheLanguageChangesCaptionsAndTexts()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.FillLanguageMenu();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        auto *languages = window.findChild<QMenu *>("LanguageMenu");
        QStringList items;
        for (QAction *action : languages->actions())
            items << action->text();
        QCOMPARE(items, QStringList({ "English (United Kingdom)", "Deutsch (Deutschland)" }));

        // The language changes while a package is open, so captions and values already shown must
        // be renewed too.
        languages->actions().at(1)->trigger();
        QCOMPARE(window.findChild<QMenu *>("FileMenu")->title(), QStringLiteral("&Datei"));
        QCOMPARE(window.findChild<QAction *>("ContentsViewBtn")->text(), QStringLiteral("Inhalt"));
        QCOMPARE(window.findChild<QLabel *>("SigningStatusLabel")->text(), QStringLiteral("Signaturstatus:"));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Signiert (valid)"));
        TTextLabel *status = window.Summary()->Field("SigningStatusValue");
        // The caption's right edge has to stay left of the value, so the layout must follow the
        // new text width.
        QVERIFY(status->TitleLabel()->geometry().right() < status->x()); // the longer caption still fits
        // Only the word "Operation" is translated; the rest of the line stays as it was.
        QCOMPARE(window.FileModel()->index(0).data(TFileListModel::OperationLineRole).toString(),
            QStringLiteral("Vorgang: Install   Size: 3763/3904"));
        QVERIFY(languages->actions().at(1)->isChecked());
        QCOMPARE(Options().UILanguageID, quint16(1031));
        // Captions the language leaves out stay English.
        QCOMPARE(window.findChild<QMenu *>("ToolsMenu")->title(), QStringLiteral("&Tools"));

        // The choice is kept in the shared Options(), so English is restored for later tests,
        // which compare English texts.
        languages->actions().at(0)->trigger();
        QCOMPARE(window.findChild<QMenu *>("FileMenu")->title(), QStringLiteral("&File"));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Signed (valid)"));
        QCOMPARE(window.findChild<QLabel *>("SigningStatusLabel")->text(), QStringLiteral("Signing status:"));
    }

    void newEmptyPackageIsEditedAndSaved()
    {
        TMainF window;
        // Only S60 3rd Edition of the platforms offered.
        WhenModal(QStringLiteral("SuppPlatF"), [](QWidget *dialog) {
            const QList<QCheckBox *> boxes = static_cast<TSuppPlatF *>(dialog)->Boxes();
            // Fixes the number and preset state of the boxes before using them by position; the
            // first three start checked.
            QCOMPARE(boxes.size(), 4);
            QVERIFY(boxes[0]->isChecked() && boxes[1]->isChecked() && boxes[2]->isChecked());
            QVERIFY(!boxes[3]->isChecked());
            boxes[1]->setChecked(false);
            boxes[2]->setChecked(false);
            SaveScreenshot(dialog, QStringLiteral("mainwindow-supported-platforms"));
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        // Blocks until the handler above has closed the dialog with Return.
        window.NewEmptyPackage();
        QVERIFY(window.Package());
        QCOMPARE(window.DisplayPath(), QStringLiteral("untitled.sis"));
        QVERIFY(ProjectNotify().EditMode());
        // There is no file on disk yet that a first save could overwrite.
        QVERIFY(!ProjectNotify().BackupPending());
        QCOMPARE(FieldText(window, "VersionValue"), QStringLiteral("1.00(0)"));
        QCOMPARE(FieldText(window, "TargetDevicesValue"), QStringLiteral("S60 3rd Edition devices"));
        QCOMPARE(
            FieldText(window, "CreationDateValue"), QDateTime::currentDateTimeUtc().toString("dd-MM-yyyy"));
        QVERIFY(window.WorkingFilePaths().first().contains(QStringLiteral("/untitled(")));

        const QString text = m_work + QStringLiteral("/readme.txt");
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("dropped on the list");
        file.close();
        // A plain file is added without a dialog and gets a default target in the private folder
        // of the package UID.
        window.AddDroppedFiles({ text });
        // The UID of a new package is not a fixed number, so the expected path is built from it,
        // as eight hex digits with leading zeros.
        const quint32 uid = window.Package()->Contents().Controller().Info.UID();
        QCOMPARE(FileTitles(window), QStringList { QString::asprintf("!:\\private\\%08X\\readme.txt", uid) });
        QVERIFY(ProjectNotify().Modified());

        const QString saved = m_work + QStringLiteral("/new.sis");
        TDialogs::QueuePath(saved, 0);
        // No answer is queued, because the target does not exist and there is nothing to
        // overwrite.
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.OpenPackage(saved));
        QCOMPARE(window.FileModel()->rowCount(), 1);
        window.FileList()->selectAll();
        // The folder is given without a closing slash here and with one in
        // selectedFilesExtractUnderTheirOwnNames; both forms work.
        const QStringList written = window.ExtractSelectedTo(m_work + QStringLiteral("/fromnew"));
        QCOMPARE(written.size(), 1);
        QFile back(written.first());
        QVERIFY(back.open(QIODevice::ReadOnly));
        // Compares the bytes after adding, saving, opening and extracting, so a loss at any of
        // these steps shows.
        QCOMPARE(back.readAll(), QByteArray("dropped on the list"));
    }

    // A package dropped on the file list goes through the embedded package dialog; cancelled, it
    // changes nothing.
    void droppedPackagesAreEmbedded()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        TDialogs::TakeMessages();
        const int components = ComponentNames(window).size();
        WhenModal(
            QStringLiteral("EmbedPkgF"), [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        // The dialog opens inside this call and is rejected by the handler set just before; a
        // second handler is set for the accepted try.
        window.AddDroppedFiles({ CorpusPath(kAlarmEditor) });
        QCOMPARE(ComponentNames(window).size(), components);
        // Cancelling must not set the flag either, or closing would ask to save an unchanged
        // package.
        QVERIFY(!ProjectNotify().Modified());
        WhenModal(
            QStringLiteral("EmbedPkgF"), [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
        window.AddDroppedFiles({ CorpusPath(kAlarmEditor) });
        QCOMPARE(ComponentNames(window).size(), components + 1);
        // The subcomponent's four files are listed after the six of the package.
        QCOMPARE(window.FileModel()->rowCount(), 10);
        QVERIFY(ProjectNotify().Modified());
    }

    void newPackageFromPkgScript()
    {
        const QString folder = m_work + QStringLiteral("/script");
        QVERIFY(QDir().mkpath(folder));
        QFile data(folder + QStringLiteral("/hello.txt"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("hello");
        data.close();
        QFile script(folder + QStringLiteral("/hello.pkg"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The file line names hello.txt without a folder, so it has to be looked up beside the
        // script and not in the current directory.
        script.write(
            "&EN\n#{\"Hello\"},(0xE0001234),1,2,3\n%{\"Vendor\"}\n:\"Vendor\"\n"
            "[0x101F7961],0,0,0,{\"S60ProductID\"}\n\"hello.txt\"-\"!:\\private\\E0001234\\hello.txt\"\n");
        script.close();
        TMainF window;
        TDialogs::QueuePath(script.fileName());
        window.NewFromPkg();
        QVERIFY2(TDialogs::TakeMessages().isEmpty(), "the script builds");
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE0001234"));
        // The script's version 1,2,3 is shown as 1.02(3): the minor number is padded to two
        // digits.
        QCOMPARE(FieldText(window, "VersionValue"), QStringLiteral("1.02(3)"));
        QCOMPARE(FileTitles(window), QStringList { "!:\\private\\E0001234\\hello.txt" });
        // The built package has not been saved under the name shown below, so it counts as
        // modified from the start.
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(ProjectNotify().EditMode());
        // The suggested name is that of the script with ".sis", in the same folder.
        QCOMPARE(window.DisplayPath(), folder + QStringLiteral("/hello.sis"));
        ProjectNotify().SetModified(false);
    }

    void deleteFilesAndChangeDriveLetters()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        auto *selection = window.FileList()->selectionModel();
        // Selects the first and the last file, rows that do not adjoin, so both steps below must
        // cope with a gap.
        selection->select(window.FileModel()->index(0), QItemSelectionModel::Select);
        selection->select(window.FileModel()->index(5), QItemSelectionModel::Select);
        window.ChangeDriveLetter(u'e');
        QCOMPARE(FileTitles(window).first(), QStringLiteral("e:\\sys\\bin\\hellosis_0xE2047FAE.exe"));
        QCOMPARE(FileTitles(window).last(), QStringLiteral("e:\\private\\E2047FAE\\backup_registration.xml"));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        // The script text must follow the edit and not show what was built before it.
        window.ShowView(TMainF::PkgTextView);
        QVERIFY(window.PkgText().contains(QStringLiteral("\"e:\\sys\\bin\\hellosis_0xE2047FAE.exe\"")));

        TDialogs::TakeMessages();
        TDialogs::QueueAnswer(QMessageBox::Yes);
        // Relies on the selection surviving the change of drive letter: the same two rows are
        // deleted.
        window.DeleteSelectedFiles();
        QCOMPARE(
            TDialogs::TakeMessages(), QStringList { "Are you sure you want to delete selected file(s)?" });
        QAbstractItemModelTester tester(
            window.FileModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(FileTitles(window).size(), 4);
        // Only the two deleted files had been moved to e:, so no such path may be left among the
        // four.
        QVERIFY(!FileTitles(window).join(u' ').contains(QStringLiteral("e:\\")));
        const QString saved = m_work + QStringLiteral("/fewer.sis");
        TDialogs::QueuePath(saved, 0);
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.OpenPackage(saved));
        QCOMPARE(FileTitles(window).size(), 4);
    }

    void deletingAnEmbeddedComponent()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        window.EditPackage();
        auto *components = window.findChild<QComboBox *>("ComponentBox");
        auto *remove = window.findChild<QPushButton *>("DeleteComponentBtn");
        QVERIFY(remove->isVisible());
        // The main package is selected at first and cannot be deleted; the button becomes usable
        // with the embedded one.
        QVERIFY(!remove->isEnabled());
        components->setCurrentIndex(1);
        QVERIFY(remove->isEnabled());
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(ComponentNames(window), QStringList { "TestStartListEmbedded" });
        // With the selected entry gone, the selection falls back to the main package, and the list
        // shrinks from three files to two.
        QCOMPARE(components->currentIndex(), 0);
        QCOMPARE(FileTitles(window).size(), 2);
        QVERIFY(ProjectNotify().Modified());
        ProjectNotify().SetModified(false);
    }

    void pkgTextIsSavedAsUtf16WithByteOrderMark()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.ShowView(TMainF::PkgTextView);
        // The folder "scripts" is not made here; saving has to create it.
        const QString path = m_work + QStringLiteral("/scripts/hello.pkg");
        window.SavePkgText(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // FF FE is the byte order mark of little-endian UTF-16.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        // Skips the two bytes of the mark and halves the rest, because the length is given in
        // 16-bit units, not bytes.
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QVERIFY(text.contains(QStringLiteral("#{\"hellosis\"}, (0xE2047FAE), 1, 0, 0, TYPE=SA\r\n")));
        // Equal counts mean that no line feed stands without a carriage return.
        QCOMPARE(text.count(u'\n'), text.count(QStringLiteral("\r\n")));
    }

    void recentFilesKeepTheNewestFirst()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        // Opening the first package again has to move its entry to the top, not add a second one.
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        auto *recent = window.findChild<QMenu *>("RecentMenu");
        // The entries are filled in when the menu is about to open, so the signal is sent without
        // showing it.
        Q_EMIT recent->aboutToShow();
        // Files from earlier tests may be listed too, so only a minimum is checked.
        QVERIFY(recent->actions().size() >= 2);
        QCOMPARE(recent->actions().at(0)->text(),
            QStringLiteral("&0 ") + QFileInfo(CorpusPath(kHelloSis)).absoluteFilePath());
        QCOMPARE(recent->actions().at(1)->text(),
            QStringLiteral("&1 ") + QFileInfo(CorpusPath(kEmbedded)).absoluteFilePath());
        // Choosing an entry opens that package, as its UID below shows.
        recent->actions().at(1)->trigger();
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xED2159D3"));
    }

    void dragOutExtractsOnlyWhenTheTargetAsks()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.FileList()->selectAll();
        int calls = 0;
        // The data object gets a function instead of a list of files; the counter shows when it is
        // called.
        TFileDropData data([&] {
            ++calls;
            return window.ExtractSelectedTo(m_work + QStringLiteral("/dragged"));
        });
        // A drop target asks for the formats while the pointer is still moving, so this must not
        // extract anything yet.
        QCOMPARE(data.formats(), QStringList { "text/uri-list" });
        QCOMPARE(calls, 0);
        const QList<QUrl> urls = data.urls();
        QCOMPARE(calls, 1);
        QCOMPARE(urls.size(), 6);
        QVERIFY(urls.first().isLocalFile());
        QVERIFY(QFileInfo::exists(urls.first().toLocalFile()));
        // A target may ask more than once; the second call returns the stored result and does not
        // extract again.
        data.urls();
        QCOMPARE(calls, 1);
    }

    void largePackageListsTwentyThousandFiles()
    {
        const QString path = m_work + QStringLiteral("/many.sis");
        QVERIFY(WriteManyFilesPackage(path, 20000));

        TMainF window;
        window.resize(900, 600);
        // Shown before the clock starts, so that laying out and painting the list are part of the
        // measured time.
        window.show();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(window.OpenPackage(path));
        window.ShowView(TMainF::ContentsView);
        QCoreApplication::processEvents();
        QCOMPARE(window.FileModel()->rowCount(), 20000);
        // Going to the end forces the view to work out positions for the whole list, not just the
        // first page.
        window.FileList()->scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(window.FileModel()->index(19999).data().toString(),
            QStringLiteral("!:\\data\\many\\file19999.txt"));
        // Created after the measurement, so that its own calls to the model do not count against
        // the limit.
        QAbstractItemModelTester tester(
            window.FileModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void droppingAFileOnTheWindowOpensIt()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.show();
        QMimeData data;
        // Two files are dropped, and the UID checked at the end is that of the first.
        data.setUrls(
            { QUrl::fromLocalFile(CorpusPath(kEmbedded)), QUrl::fromLocalFile(CorpusPath(kHelloSis)) });
        // Sent directly to the window without a real drag; a window that does not accept the enter
        // event would get no drop from Qt.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        // Waits with the event loop running, so the package may also be opened after the drop
        // event has returned.
        QTRY_VERIFY(window.Package() != nullptr);
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xED2159D3"));
    }

    void waitCursorLastsWhileItsGuardLives()
    {
        // Created on the heap so that the test can end its life at a chosen point.
        TWaitCursor *cursor = new TWaitCursor;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        delete cursor;
        // A null cursor means that no override is left on the application's stack.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void signingDialogOpensOnThePackage()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        QVERIFY(window.findChild<QAction *>("SignPkgMenuItem")->isEnabled());
        bool shown = false;
        // Runs once the dialog's event loop is going, as SignPackage blocks until then. It closes
        // whatever dialog is open, so a wrong one fails the check below instead of hanging the
        // test.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            shown = dialog && dialog->objectName() == QStringLiteral("SignPkgF");
            if (dialog)
                static_cast<QDialog *>(dialog)->reject();
        });
        window.SignPackage();
        QVERIFY(shown);
        // Leaving the dialog without signing must keep the present signature and the unmodified
        // state.
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Signed (valid)"));
    }

    void certificateIsSavedAsItsChainBytes()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        const QString path = m_work + QStringLiteral("/chain.cer");
        window.Summary()->SaveCertificate(0, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, window.Package()->Contents().Controller().Signatures.Item(0).CertificateChain.Data);
        // Rules out that the comparison above held only because both sides were empty.
        QVERIFY(bytes.size() > 100);
        QCOMPARE(quint8(bytes.at(0)), quint8(0x30)); // a DER sequence
    }

    // The signing status and the certificate panel show what checking each signature found.
    // A package whose Info could not be read is saved with that Info as it was read; once the Info
    // changed, saving and signing ask first, and No writes and signs nothing.
    void unreadablePartsAreKeptOrAskedFor()
    {
        REQUIRE_CORPUS();
        const QString path = CopyCorpus(QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                                       "installationservices__swi__test__tsisfile__data__"
                                                       "files__TS_00001__TC_02318__PE_00002__.sis"),
            m_work);
        const QString saved = m_work + QStringLiteral("/unreadable-saved.sis");
        // A file left from before would bring up the overwrite question, for which no answer is
        // queued.
        QFile::remove(saved);
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(window.OpenPackage(path));
        TDialogs::TakeMessages();
        TDialogs::QueuePath(saved);
        QVERIFY(window.SavePackageAs());
        // The unreadable Info is unchanged and can be written back as it was read, so there is
        // nothing to ask.
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        {
            // The block ends the read access before the file is removed and written again. The
            // package is declared after the file, so it is destroyed first.
            QFile file;
            std::unique_ptr<TSISFile> reopened = OpenPackageReadOnly(saved, file);
            QCOMPARE(reopened->Contents().Controller().Info.WrittenLength(), quint64(210));
        }

        TSISController &top = window.Package()->Contents().Controller();
        top.Info.Version.Major = 2;
        // The version was set directly in the package and not through an editor, so the change has
        // to be announced by hand.
        ProjectNotify().MarkModified();
        // Signing and saving ask with the same text; %1 takes the closing question that differs
        // between them.
        const QString question
            = QStringLiteral("Parts of the package could not be read and would be lost: the "
                             "package information (UID, vendor, names, version, creation "
                             "time) of \"Package(0)\"\n\n%1");
        TDialogs::QueueAnswer(QMessageBox::No);
        window.SignPackage();
        QCOMPARE(TDialogs::TakeMessages(), QStringList { question.arg("Sign the package anyway?") });
        // Removed so that the check for its absence below proves that No wrote nothing.
        QFile::remove(saved);
        TDialogs::QueuePath(saved);
        TDialogs::QueueAnswer(QMessageBox::No);
        QVERIFY(!window.SavePackageAs());
        QCOMPARE(TDialogs::TakeMessages(), QStringList { question.arg("Save the package anyway?") });
        QVERIFY(!QFileInfo::exists(saved));

        TDialogs::QueuePath(saved);
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.OpenPackage(saved));
        // The Info written after Yes can be read again and carries the changed version.
        QCOMPARE(window.Package()->Contents().Controller().Info.Version.Major, 2);
        SaveScreenshot(&window, QStringLiteral("mainwindow-unreadable-info-replaced"));
    }

    void signingVerdicts_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("row");
        const QString files = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                             "installationservices__swi__test__tsisfile__data__files__");
        QTest::newRow("valid") << kHelloSis << "Signed (valid)"
                               << "valid";
        // The empty path tells the test to make its own copy with a damaged signature.
        QTest::newRow("broken") << QString() << "Signed (broken)"
                                << "broken";
        QTest::newRow("not checked") << files + "unsupported_signature_fake_rsa_sha1_md5.sis"
                                     << "Signed (not checked)"
                                     << "not checked";
    }

    void signingVerdicts()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QFETCH(QString, status);
        QFETCH(QString, row);
        TMainF window;
        window.resize(900, 640);
        window.show();
        // The broken copy goes to the work folder, so its path is complete already, while the
        // others are completed with CorpusPath.
        QVERIFY(window.OpenPackage(path.isEmpty()
                ? WriteBrokenSignatureCopy(CorpusPath(kHelloSis), m_work + "/broken-signature.sis")
                : CorpusPath(path)));
        QCOMPARE(FieldText(window, "SigningStatusValue"), status);
        QCOMPARE(window.Summary()->CertificateList()->topLevelItem(0)->text(3), row);
        // A space in the verdict becomes a hyphen in the picture's name: "not checked" gives
        // mainwindow-signing-not-checked.
        SaveScreenshot(&window, QStringLiteral("mainwindow-signing-%1").arg(row.replace(u' ', u'-')));
    }

    // Run by hand under a real display: QUILLBOX_SCREENSHOTS=folder saves the three views.
    void screenshots()
    {
        REQUIRE_CORPUS();
        const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("QUILLBOX_SCREENSHOTS is not set");
        TMainF window;
        window.resize(900, 640);
        window.show();
        // Waits until the window system really shows the window, or the first picture could be
        // taken too early.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(
            window.OpenPackage(CorpusPath(qEnvironmentVariable("QUILLBOX_SCREENSHOT_PACKAGE", kEmbedded))));
        // This variable turns on edit mode, and its value names the field whose editor is opened
        // for the picture of the summary.
        if (qEnvironmentVariableIsSet("QUILLBOX_SCREENSHOT_EDIT"))
            window.EditPackage();
        const char *names[] = { "info", "contents", "pkg" };
        // The view numbers 0 to 2 double as positions in the list of names, so both must keep the
        // same order.
        for (int view = 0; view < 3; ++view) {
            window.ShowView(view);
            if (view == TMainF::InfoView && qEnvironmentVariableIsSet("QUILLBOX_SCREENSHOT_EDIT"))
                QTest::mouseClick(window.Summary()->Field(qEnvironmentVariable("QUILLBOX_SCREENSHOT_EDIT")),
                    Qt::LeftButton);
            if (view == TMainF::ContentsView)
                window.FileList()->setCurrentIndex(window.FileModel()->index(1));
            // Gives the view time to settle and paint before the picture is taken.
            QTest::qWait(300);
            SaveScreenshot(&window, QLatin1String(names[view]));
        }
        ProjectNotify().SetModified(false);
    }
};

// The class is declared in this source file, so the moc output for its slots has to be included
// below, after the class.
CORPUS_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
