#include "app/projectnotify.h"
#include "mainwindowfixture.h"
#include "sis/sisfile.h"
#include "ui/filelistbox.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

using namespace uitest;

class TestMainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work; // a folder for packages the tests write

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgram(m_dir.path() + QStringLiteral("/program"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_work = m_dir.path() + QStringLiteral("/work");
        QVERIFY(QDir().mkpath(m_work));
    }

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
        const QStringList paths = window.WorkingFilePaths();
        QCOMPARE(paths.size(), 2);
        const QRegularExpression form(QStringLiteral(
            "/(2-)?Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0\\([0-9A-F]{5}\\)\\.vellum\\.tmp$"));
        for (const QString &path : paths) {
            QVERIFY2(form.match(path).hasMatch(), qPrintable(path));
            QVERIFY(QFileInfo::exists(path));
        }
        QCOMPARE(QFileInfo(paths.first()).size(), QFileInfo(CorpusPath(kHelloSis)).size());
        QVERIFY(window.ClosePackage());
        for (const QString &path : paths)
            QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!window.Package());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QString());
        QCOMPARE(window.FileModel()->rowCount(), 0);
        QVERIFY(ComponentNames(window).isEmpty());
        QVERIFY(!window.findChild<QAction *>("SaveAsMenuItem")->isVisible());
        QVERIFY(!window.findChild<QAction *>("EditPkgMenuItem")->isEnabled());
    }

    void embeddedComponentsInSelectorAndFileList()
    {
        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kEmbedded)));
        QCOMPARE(
            ComponentNames(window), QStringList({ "TestStartListEmbedded", "  TestStartListEmbedded(2)" }));
        QCOMPARE(FieldText(window, "TargetDevicesValue"), QStringLiteral("5 devices"));
        QCOMPARE(window.findChild<QLabel *>("DevicesText")->text(),
            QStringLiteral(
                "S60 3rd Edition devices, S60 5th Edition devices, Series60ProductID, Symbian^3 devices, "
                "Symbian^4 devices"));
        QCOMPARE(FileTitles(window),
            QStringList({ "c:\\data\\datafile.txt", "c:\\private\\101f875a\\import\\[ED2159D3].rsc",
                "c:\\sys\\bin\\teststartlistembedded.exe" }));
        window.findChild<QCheckBox *>("ShowSubcomponentsCheck")->setChecked(false);
        QCOMPARE(FileTitles(window).size(), 2);

        window.findChild<QComboBox *>("ComponentBox")->setCurrentIndex(1);
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xEC35FEAB"));
        QCOMPARE(FileTitles(window), QStringList { "c:\\sys\\bin\\teststartlistembedded.exe" });
        window.ShowView(TMainF::PkgTextView);
        QVERIFY(window.PkgText().contains(QStringLiteral("(0xEC35FEAB)")));
        QVERIFY(!window.PkgText().contains(QStringLiteral("(0xED2159D3)")));
    }

    void brokenFileKeepsTheOpenPackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("not a package") << QByteArray("hello, this is text") << "sis";
        QByteArray cut;
        QFile real(CorpusPath(kHelloSis));
        QVERIFY(real.open(QIODevice::ReadOnly));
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
        file.close();

        TMainF window;
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        const QStringList working = window.WorkingFilePaths();
        const QStringList before = TempFiles();
        TDialogs::TakeMessages();
        QVERIFY(!window.OpenPackage(broken));
        const QStringList messages = TDialogs::TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(!messages.first().isEmpty());
        QCOMPARE(FieldText(window, "PkgUIDValue"), QStringLiteral("0xE2047FAE"));
        QCOMPARE(window.FileModel()->rowCount(), 6);
        QCOMPARE(window.WorkingFilePaths(), working);
        QCOMPARE(TempFiles(), before); // the failed attempt left no working files
        QVERIFY(window.DisplayPath().endsWith(QStringLiteral(".sisx")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
