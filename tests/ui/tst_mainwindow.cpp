#include "app/projectnotify.h"
#include "mainwindowfixture.h"
#include "sis/sisfile.h"
#include "ui/filelistbox.h"
#include "ui/uidedit.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

using namespace uitest;

class TestMainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by SetUpProgramAndWork and kept for the whole run, so file names used by one test can
    // meet those of another.
    QString m_work; // a folder for packages the tests write

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgram(m_dir.path() + QStringLiteral("/program"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_work = m_dir.path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(m_work));
    }

    // Drops messages an earlier test or data row did not take, since many checks compare the
    // complete list.
    void init() { TDialogs::TakeMessages(); }

    void openShowsSummaryFilesCertificatesAndPkgText()
    {
        TMainF window;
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
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Signed"));
        QCOMPARE(CertificateRow(window, 0),
            QStringList({ "Symbian Test - RSA", "SEMC Test Install", "14.06.2005 - 12.06.2015" }));
        QVERIFY(window.findChild<QWidget *>("CertPanel")->isVisible());
        QCOMPARE(ComponentNames(window), QStringList { "hellosis" });

        QAbstractItemModelTester tester(
            window.FileModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList titles = FileTitles(window);
        QCOMPARE(titles.size(), 6);
        QCOMPARE(titles.first(), QStringLiteral("!:\\sys\\bin\\hellosis_0xE2047FAE.exe"));
        QCOMPARE(titles.last(), QStringLiteral("!:\\private\\E2047FAE\\backup_registration.xml"));
        const QModelIndex exe = window.FileModel()->index(0);
        QCOMPARE(exe.data(TFileListModel::OperationLineRole).toString(),
            QStringLiteral("Operation: Install   Size: 3763/3904"));
        QCOMPARE(exe.data(TFileListModel::CapabilitiesLineRole).toString(),
            QStringLiteral("Capabilities: ReadUserData"));
        QVERIFY(window.FileModel()->index(1).data(TFileListModel::CapabilitiesLineRole).toString().isEmpty());

        window.ShowView(TMainF::PkgTextView);
        QVERIFY2(window.PkgText().contains(QStringLiteral("#{\"hellosis\"}, (0xE2047FAE), 1, 0, 0, TYPE=SA")),
            qPrintable(window.PkgText()));
        QVERIFY(window.PkgText().contains(QStringLiteral("\"!:\\sys\\bin\\hellosis_0xE2047FAE.exe\"")));
        QVERIFY(window.windowTitle().contains(QStringLiteral("hellosis_S60_3_X_v_1_0_0.sisx")));
        QVERIFY(window.findChild<QAction *>("SaveAsMenuItem")->isVisible());
        QVERIFY(window.findChild<QAction *>("ExtractAllBtn")->isEnabled());
        QVERIFY(TDialogs::TakeMessages().isEmpty());
    }

    void workingFilesLiveWhilePackageIsOpen()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Copied before the package is closed, because the same paths are checked again afterwards
        // to see that the files are gone.
        const QStringList paths = window.WorkingFilePaths();
        QCOMPARE(paths.size(), 2);
        // Both working files carry the name of the opened file, five hexadecimal digits in
        // brackets and a fixed ending. The second one is told apart by the prefix 2-, as in
        // 2-name(0A1F3).vellum.tmp.
        const QRegularExpression form(QStringLiteral(
            "/(2-)?Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0\\([0-9A-F]{5}\\)\\.vellum\\.tmp$"));
        for (const QString &path : paths) {
            QVERIFY2(form.match(path).hasMatch(), qPrintable(path));
            QVERIFY(QFileInfo::exists(path));
        }
        // The first working file has the size of the package itself.
        QCOMPARE(QFileInfo(paths.first()).size(), QFileInfo(CorpusPath(kHelloSis)).size());
        QVERIFY(window.ClosePackage());
        for (const QString &path : paths)
            QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!window.Package());
        // Closing has to clear the views too: a field left over would describe a package that is
        // no longer open.
        QCOMPARE(FieldText(window, "PkgUIDValue"), QString());
        QCOMPARE(window.FileModel()->rowCount(), 0);
        QVERIFY(ComponentNames(window).isEmpty());
        // Without a package, saving disappears from the menu, while editing stays there and is
        // greyed out.
        QVERIFY(!window.findChild<QAction *>("SaveAsMenuItem")->isVisible());
        QVERIFY(!window.findChild<QAction *>("EditPkgMenuItem")->isEnabled());
    }

    void embeddedComponentsInSelectorAndFileList()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        // The indent of two spaces shows the nesting, and the (2) keeps apart two components of
        // the same name.
        QCOMPARE(
            ComponentNames(window), QStringList({ "TestStartListEmbedded", "  TestStartListEmbedded(2)" }));
        // Several devices are shortened to a count in the summary field; the full list stands in a
        // label of its own.
        QCOMPARE(FieldText(window, "TargetDevicesValue"), QStringLiteral("5 devices"));
        QCOMPARE(window.findChild<QLabel *>("DevicesText")->text(),
            QStringLiteral(
                "S60 3rd Edition devices, S60 5th Edition devices, Series60ProductID, Symbian^3 devices, "
                "Symbian^4 devices"));
        QCOMPARE(FileTitles(window),
            QStringList({ "c:\\data\\datafile.txt", "c:\\private\\101f875a\\import\\[ED2159D3].rsc",
                "c:\\sys\\bin\\teststartlistembedded.exe" }));
        // Of the three files two belong to the top component. Switching the subcomponents off
        // removes the one from the embedded package.
        window.findChild<QCheckBox *>("ShowSubcomponentsCheck")->setChecked(false);
        QCOMPARE(FileTitles(window).size(), 2);

        // The selected component decides what the views show: its own UID, its own file, and a
        // script that no longer contains the UID of the outer package.
        window.findChild<QComboBox *>("ComponentBox")->setCurrentIndex(1);
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xEC35FEAB"));
        QCOMPARE(FileTitles(window), QStringList { "c:\\sys\\bin\\teststartlistembedded.exe" });
        window.ShowView(TMainF::PkgTextView);
        QVERIFY(window.PkgText().contains(QStringLiteral("(0xEC35FEAB)")));
        QVERIFY(!window.PkgText().contains(QStringLiteral("(0xED2159D3)")));
    }

    // The rows stop the reader at different points: text with no header, a real package that
    // breaks off, and a file with no bytes at all. The extension is part of the row because the
    // file is opened under it.
    void brokenFileKeepsTheOpenPackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("not a package") << QByteArray("hello, this is text") << "sis";
        QByteArray cut;
        QFile real(CorpusPath(kHelloSis));
        QVERIFY(real.open(QIODevice::ReadOnly));
        // The start of a real package, so the beginning looks right and the data ends too early.
        cut = real.read(200);
        QTest::newRow("cut after 200 bytes") << cut << "sisx";
        QTest::newRow("empty n-gage file") << QByteArray() << "n-gage";
    }

    void brokenFileKeepsTheOpenPackage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        const QString broken = m_work + QStringLiteral("/broken.") + extension;
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed explicitly so that the bytes are on disk before the window opens the same path.
        file.close();

        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Both lists are taken after the good package is open, so its own working files belong to
        // the expected state and anything extra comes from the failed attempt.
        const QStringList working = window.WorkingFilePaths();
        const QStringList before = TempFiles();
        TDialogs::TakeMessages();
        QVERIFY(!window.OpenPackage(broken));
        const QStringList messages = TDialogs::TakeMessages();
        // One failure gives one message, not one for each layer that notices it.
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages.first().isEmpty());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE2047FAE"));
        QCOMPARE(window.FileModel()->rowCount(), 6);
        // The open package keeps the very same working files; it is not closed and opened again.
        QCOMPARE(window.WorkingFilePaths(), working);
        QCOMPARE(TempFiles(), before); // the failed attempt left no working files
        QVERIFY(window.DisplayPath().endsWith(QStringLiteral(".sisx")));
    }

    void editedUidDropsSignaturesAndIsSavedWithOneBackup()
    {
        // Works on a copy because the test saves over the file it opened. A backup from an earlier
        // run would change which name is free, so it is removed.
        const QString path = CopyCorpus(kHelloSis, m_work);
        QFile::remove(path + QStringLiteral(".bak"));
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(path));
        window.EditPackage();
        QVERIFY(ProjectNotify().EditMode());
        // Entering edit mode warns about the signatures. Taking the message here also clears it
        // for the later checks.
        QVERIFY(TDialogs::TakeMessages().first().startsWith(
            QStringLiteral("Warning: if you change any property")));

        // A click on the value in edit mode opens an editor for it, and Return takes the new value
        // over and hides the editor again.
        TTextLabel *uid = window.Summary()->Field("PkgUIDValue");
        QTest::mouseClick(uid, Qt::LeftButton);
        auto *editor = window.findChild<TUIDEdit *>("UIDEditor");
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("0xE2047FAE"));
        editor->selectAll();
        // Typing over the full selection replaces the digits and keeps the 0x prefix; the letters
        // become upper case, so e1234567 reads 0xE1234567.
        QTest::keyClicks(editor, "e1234567");
        QCOMPARE(editor->text(), QStringLiteral("0xE1234567"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE1234567"));
        // A changed property makes the old signatures worthless. They are dropped at once, and the
        // panel with the certificates is hidden.
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        QVERIFY(!window.findChild<QWidget *>("CertPanel")->isVisible());
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(window.windowTitle().contains(u'*'));

        // Saves twice over the same file. The first save keeps the original as a backup; the
        // second must neither add another nor overwrite it with the edited version. Each save uses
        // up one queued path.
        for (int save = 0; save < 2; ++save) {
            TDialogs::QueuePath(path, 1);
            QVERIFY(window.SavePackageAs());
        }
        QVERIFY(!ProjectNotify().Modified());
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".bak")));
        // Counts the backups in the whole work folder, so a test that leaves one there must not
        // run before this one.
        QCOMPARE(QDir(m_work).entryList({ QStringLiteral("*.bak") }).size(), 1);
        // The backup has the size of the untouched package, so it was made from the original and
        // not from the edited file.
        QCOMPARE(QFileInfo(path + QStringLiteral(".bak")).size(), QFileInfo(CorpusPath(kHelloSis)).size());

        QVERIFY(window.OpenPackage(path));
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE1234567"));
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        QCOMPARE(window.FileModel()->rowCount(), 6);
        // Compares the number as well, since the summary fields are just text.
        QCOMPARE(window.Package()->UID3(), 0xE1234567u);
    }

    void backupTakesTheFirstFreeName()
    {
        const QString path = CopyCorpus(kHelloSis, m_work);
        // The path without its extension, as the backup's number goes between the two:
        // name.sisx.bak is taken, so name(0).sisx.bak is used.
        const QString stem = m_work + QStringLiteral("/Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0");
        // Clears the backups of earlier tests, so that the marker written below is the one name in
        // use.
        for (const QString &old : QDir(m_work).entryList({ QStringLiteral("*.bak") }))
            QFile::remove(m_work + u'/' + old);
        QFile marker(path + QStringLiteral(".bak"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("older backup");
        marker.close();
        TMainF window;
        QVERIFY(window.OpenPackage(path));
        TDialogs::QueuePath(path, 1);
        QVERIFY(window.SavePackageAs());
        QVERIFY(QFileInfo::exists(stem + QStringLiteral("(0).sisx.bak")));
        // The 12 bytes of "older backup" are still there, so the existing backup was not
        // overwritten.
        QCOMPARE(QFileInfo(path + QStringLiteral(".bak")).size(), qint64(12));
    }

    // A row names the field, the text typed, the text shown afterwards and whether the input is
    // refused. A refused value shows the old text again; an accepted one may be completed, as
    // 23:59:01 becomes 23:59:01 (UTC).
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
        // Has the right form but names a day that is not in the calendar, so a check of the
        // pattern alone would let it through.
        QTest::newRow("date that does not exist") << "CreationDateValue"
                                                  << "31-02-2010"
                                                  << "23-04-2009" << true;
        QTest::newRow("date as text") << "CreationDateValue"
                                      << "yesterday"
                                      << "23-04-2009" << true;
        QTest::newRow("time without suffix") << "CreationTimeValue"
                                             << "23:59:01"
                                             << "23:59:01 (UTC)" << false;
        // Hours end at 23, so 24:00:00 is refused even with the right suffix.
        QTest::newRow("time out of range") << "CreationTimeValue"
                                           << "24:00:00 (UTC)"
                                           << "02:08:05 (UTC)" << true;
    }

    void wrongEditsAreRefusedAndTheOldValueStays()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        TDialogs::TakeMessages();
        QTest::mouseClick(window.Summary()->Field(field), Qt::LeftButton);
        QLineEdit *editor = field == "PkgUIDValue" ? window.findChild<TUIDEdit *>("UIDEditor")
                                                   : window.findChild<QLineEdit *>("FieldEditor");
        QVERIFY(editor->isVisible());
        editor->selectAll();
        if (field != "PkgUIDValue")
            editor->clear();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(FieldText(window, field), shown);
        QCOMPARE(TDialogs::TakeMessages().size(), refused ? 1 : 0);
        QCOMPARE(ProjectNotify().Modified(), !refused);
        QCOMPARE(FieldText(window, "SigningStatusValue"),
            refused ? QStringLiteral("Signed") : QStringLiteral("Unsigned"));
        ProjectNotify().SetModified(false);
    }

    void installTypeListMapsToTypeAndRomUpgradeFlag()
    {
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.EditPackage();
        QTest::mouseClick(window.Summary()->Field("InstallTypeValue"), Qt::LeftButton);
        auto *types = window.findChild<QComboBox *>("InstallTypeEditor");
        QVERIFY(types->isVisible());
        QCOMPARE(types->currentIndex(), 0);
        // setCurrentIndex does not emit activated(), which Qt keeps for a choice made by the user.
        // The test emits it by hand to reach the code behind a real choice.
        types->setCurrentIndex(3);
        Q_EMIT types->activated(3);
        // Refers to the live package, so the same reference shows the effect of the second choice
        // below.
        const TSISInfo &info = window.Package()->Contents().Controller().Info;
        // The position in the list is not the stored type: entry 3 is type 0 with flag bit 4 set,
        // and entry 4 is type 3 without it.
        QCOMPARE(int(info.InstallType), 0);
        QCOMPARE(info.InstallFlags & 4, 4);
        QCOMPARE(FieldText(window, "InstallTypeValue"), types->itemText(3));
        QTest::mouseClick(window.Summary()->Field("InstallTypeValue"), Qt::LeftButton);
        Q_EMIT types->activated(4);
        QCOMPARE(int(info.InstallType), 3);
        // Choosing an ordinary type has to clear the bit again, or the flag of the earlier choice
        // would stay in the package.
        QCOMPARE(info.InstallFlags & 4, 0);
        ProjectNotify().SetModified(false);
    }

    void romStubNeedsALowUidAndLosesItsFileData()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        const QString refused = m_work + QStringLiteral("/refused.sis");
        // The 2 queued with the path selects saving as a ROM stub. The UID 0xE2047FAE is not below
        // 0x80000000, so this save is refused.
        TDialogs::QueuePath(refused, 2);
        QVERIFY(!window.SavePackageAs());
        QCOMPARE(
            TDialogs::TakeMessages(), QStringList { "A ROM stub must have a package UID below 0x80000000" });
        // The refusal comes before anything is written, and the open package does not become a
        // stub either.
        QVERIFY(!QFileInfo::exists(refused));
        QVERIFY(!window.Package()->IsStubPackage());

        QVERIFY(window.OpenPackage(CorpusPath(kAlarmEditor)));
        const QString stub = m_work + QStringLiteral("/alarmstub");
        // This package has the UID 0x2001CC11, which is below the limit, so the save goes ahead
        // after one question, answered with Yes.
        TDialogs::QueuePath(stub, 2);
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QVERIFY(window.SavePackageAs());
        QVERIFY(TDialogs::TakeMessages().last().endsWith(QStringLiteral("Save it as a ROM stub anyway?")));
        // The package in the window turns into a stub as well, and without file data there is
        // nothing to extract.
        QVERIFY(window.Package()->IsStubPackage());
        QVERIFY(!window.findChild<QAction *>("ExtractAllBtn")->isEnabled());

        // The path was given without an extension and the save added .sis.
        QVERIFY(window.OpenPackage(stub + QStringLiteral(".sis")));
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList { "This is a stub sis package which contains no file data" });
        QVERIFY(window.Package()->IsStubPackage());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0x2001CC11"));
        // A stub still lists its files; it is their data that is gone.
        QVERIFY(window.FileModel()->rowCount() > 0);
        QVERIFY(!window.findChild<QAction *>("ExtractAllBtn")->isEnabled());
    }

    void extractAllWritesFilesAndScripts()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        TDialogs::TakeOpenedPaths();
        window.ExtractAllFiles();
        QVERIFY2(TDialogs::TakeMessages().isEmpty(), "no message expected");
        const QStringList opened = TDialogs::TakeOpenedPaths();
        QCOMPARE(opened.size(), 1);
        const QString folder = opened.first();
        QVERIFY(folder.startsWith(Options().UnpackedPath));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("c_data/datafile.txt")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("c_data/datafile.txt")).size(), qint64(20));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("TestStartListEmbedded.pkg")));
        QVERIFY(QFileInfo::exists(
            folder + QStringLiteral("TestStartListEmbedded(2)/c_sys/bin/teststartlistembedded.exe")));

        window.ExtractComponent(1);
        QCOMPARE(TDialogs::TakeOpenedPaths().size(), 1);
        window.ExtractComponent(7);
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Controller Index is out of bounds" });
    }

    void selectedFilesExtractUnderTheirOwnNames()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.FileList()->selectAll();
        const QString folder = m_work + QStringLiteral("/selected/");
        // Unlike extracting the whole package, this writes the files side by side in one folder,
        // without the folders of their targets. The folder does not have to exist before.
        const QStringList written = window.ExtractSelectedTo(folder);
        QCOMPARE(written.size(), 6);
        QVERIFY(written.contains(folder + QStringLiteral("hellosis_0xE2047FAE.exe")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("hellosis_0xE2047FAE.exe")).size(), qint64(3904));
    }

    void closingAModifiedPackageAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no discards the changes") << int(QMessageBox::No) << true;
    }

    void closingAModifiedPackageAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        TMainF window;
        window.show();
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        // Answers the question DeleteSignatures asks. It is used up there, so the answer queued
        // further down goes to the question on closing.
        TDialogs::QueueAnswer(QMessageBox::Yes);
        window.DeleteSignatures();
        QCOMPARE(FieldText(window, "SigningStatusValue"), QStringLiteral("Unsigned"));
        QVERIFY(ProjectNotify().Modified());
        // Takes the message from deleting the signatures, so that just the question on closing is
        // left to compare.
        TDialogs::TakeMessages();
        TDialogs::QueueAnswer(QMessageBox::StandardButton(answer));
        // close() returns whether the window accepted the close event: false after Cancel, true
        // after No.
        QCOMPARE(window.close(), closed);
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Save changes to sis package?" });
        // Closing the window does not release the package, whichever answer was given.
        QCOMPARE(window.Package() != nullptr, true);
        ProjectNotify().SetModified(false);
    }
};

// Supplies main with a QApplication. The moc output follows it because the test class is declared
// in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
