// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Packages of the older SIS format in the real main window: they open read-only in views of their
// own (summary, files, PKG text, the console's tree), every command that would change them is
// disabled and the status bar says why, their files open in the file contents window through a
// temporary copy and extract from the window, and the window switches cleanly between them and
// Symbian 9 packages. A file of neither format is refused, naming what it starts with.

#include "../main/mainwindowfixture.h"
#include "base/uidtext.h"
#include "legacy/legacypackage.h"
#include "legacy/legacysummary.h"
#include "support/corpus.h"
#include "support/legacybuilder.h"
#include "support/legacycorpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "support/testpaths.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/inspect/console.h"
#include "ui/legacy/legacyfilemodel.h"
#include "ui/legacy/legacysummaryview.h"
#include "ui/legacy/legacyview.h"
#include "ui/main/filelistbox.h"
#include "ui/main/statusreport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace uitest;

namespace {

const QString kAddOns
    = QStringLiteral("other/DrJukka__Symbian_Codes/"
                     "YBrowser_____Install__old__Release__PushL__older__Y_Browser_077_0_AddOns_2NdEd.SIS");
const QString kBrowser
    = QStringLiteral("other/DrJukka__Symbian_Codes/"
                     "YBrowser_____Install__old__Release__PushL__older__Y_Browser_077_0_2NdEd.SIS");
const QString kFlashSms = QStringLiteral("other/IlSocio__Symbian-FlashSms/sis__FlashSms.SIS");
const QString kScreenshot = QStringLiteral(
    "other/nsbasic-archive__NS-Basic-for-Symbian-OS/Useful Utilities__screenshot_uiq_2-1.30.sis");
const QString kNasa = QStringLiteral("other/gauravssnl__Symbian-Python-Files/light_nasa_fixed.sisx");

std::unique_ptr<TLegacyPackage> readCorpus(const QString &relative, QFile &file)
{
    file.setFileName(CorpusPath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return TLegacyPackage::Read(file);
}

QStringList legacyTitles(TMainF &window)
{
    QStringList titles;
    TLegacyFileListModel *model = window.Legacy()->FileModel();
    for (int i = 0; i < model->rowCount(); ++i)
        titles << model->index(i).data().toString();
    return titles;
}

// Selects the rows of the legacy list whose target ends with the text.
int selectLegacyRow(TMainF &window, const QString &ending)
{
    TLegacyFileListModel *model = window.Legacy()->FileModel();
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->index(i).data().toString().endsWith(ending, Qt::CaseInsensitive)) {
            window.Legacy()->FileList()->selectionModel()->select(
                model->index(i), QItemSelectionModel::ClearAndSelect);
            return i;
        }
    return -1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestLegacyWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init() { TDialogs::TakeMessages(); }

    // What the window shows of each package is what the reader says of it, read-only.
    void opensReadOnly_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("components");
        QTest::newRow("options, conditions and two embedded packages") << kAddOns << "0x2000713E" << 3;
        QTest::newRow("an application with old executables") << kBrowser << "0x101F7BBF" << 1;
        QTest::newRow("text shown on installation, an empty file") << kFlashSms << "0x1020DC97" << 1;
        QTest::newRow("26 languages, language files, a null file") << kScreenshot << "0x10204AFE" << 1;
        QTest::newRow("a .sisx name, a Chinese package name") << kNasa << "0x01DC877F" << 1;
    }

    void opensReadOnly()
    {
        QFETCH(QString, package);
        QFETCH(QString, uid);
        QFETCH(int, components);
        QFile file;
        const auto read = readCorpus(package, file);
        QVERIFY(read);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(package)));
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QVERIFY(window.Legacy()->IsOpen());
        QCOMPARE(window.Package(), nullptr);
        QCOMPARE(window.DisplayPath(), QFileInfo(CorpusPath(package)).absoluteFilePath());
        QVERIFY(window.windowTitle().startsWith(QFileInfo(package).fileName()));

        // Every command that would change the package is disabled, and the status bar says why.
        for (const char *name : { "EditPkgMenuItem", "SignPkgMenuItem", "DeleteSignaturesMenuItem" })
            QVERIFY2(!window.findChild<QAction *>(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("SaveAsMenuItem"))->isVisible());
        QVERIFY(window.findChild<QAction *>(QStringLiteral("ExtractAllBtn"))->isEnabled());
        QLabel *status = window.Legacy()->StatusLine();
        QVERIFY(status->isVisible());
        QVERIFY2(status->text().contains(QLatin1String("Older SIS format"))
                && status->text().contains(QLatin1String("read-only")),
            qPrintable(status->text()));

        // The summary.
        window.ShowView(TMainF::InfoView);
        QStackedWidget *views = window.Legacy()->Pages();
        QVERIFY(views->isVisible());
        QVERIFY(!window.findChild<QStackedWidget *>(QStringLiteral("ViewPages"))->isVisible());
        QCOMPARE(views->currentWidget(), window.Legacy()->Page(0));
        TLegacySummaryView *summary = window.Legacy()->Summary();
        QCOMPARE(summary->FieldText(QStringLiteral("UID")), uid);
        QCOMPARE(summary->FieldText(QStringLiteral("Name")), LegacySummary(*read).at(2).text);
        QCOMPARE(summary->FieldText(QStringLiteral("Version")), LegacyVersionText(*read));
        QVERIFY(!summary->FieldText(QStringLiteral("Requisites")).isNull());
        QVERIFY(!summary->FieldText(QStringLiteral("Embedded packages")).isNull());
        QCOMPARE(ComponentNames(window).size(), components);
        SaveRowScreenshot(&window, QStringLiteral("legacy-info-"));

        // The files, in PKG order, one row per language slot, of the subcomponents too.
        window.ShowView(TMainF::ContentsView);
        QCOMPARE(views->currentWidget(), window.Legacy()->Page(1));
        QStringList expected;
        for (const TLegacyPackage *component : LegacyComponents(*read))
            for (const TLegacyFileRow &row : LegacyFileRows(*component))
                expected << row.target;
        QCOMPARE(legacyTitles(window), expected);
        SaveRowScreenshot(&window, QStringLiteral("legacy-files-"));

        // The PKG text in the old syntax.
        window.ShowView(TMainF::PkgTextView);
        QCOMPARE(views->currentWidget(), window.Legacy()->Page(2));
        QVERIFY2(window.Legacy()->PkgText().contains(QLatin1String("\n&")),
            qPrintable(window.Legacy()->PkgText()));
        QVERIFY(window.Legacy()->PkgText().contains(QStringLiteral("(%1)").arg(uid)));
        SaveRowScreenshot(&window, QStringLiteral("legacy-pkg-"));
    }

    // The component selector lists the embedded packages; each shows its own summary, files and
    // script, and the files of subcomponents follow their parent's unless unchecked.
    void components()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kAddOns)));
        QCOMPARE(ComponentNames(window),
            (QStringList { "Y-Browser: Add Ons", "  YTools: PkZip", "  YTools: Text viewer" }));
        const int all = window.Legacy()->FileModel()->rowCount();
        QCOMPARE(legacyTitles(window).first(), QStringLiteral("YTools_TextViewer_2ndEd.sis"));
        auto *subcomponents
            = window.Legacy()->Page(1)->findChild<QCheckBox *>(QStringLiteral("ShowSubcomponentsCheck"));
        subcomponents->setChecked(false);
        QCOMPARE(
            legacyTitles(window), (QStringList { "YTools_TextViewer_2ndEd.sis", "YTools_PkZip_2ndEd.sis" }));
        subcomponents->setChecked(true);
        QCOMPARE(window.Legacy()->FileModel()->rowCount(), all);

        auto *box = window.findChild<QComboBox *>(QStringLiteral("ComponentBox"));
        box->setCurrentIndex(2);
        QCOMPARE(window.Legacy()->Summary()->FieldText(QStringLiteral("UID")), QStringLiteral("0x20007141"));
        QVERIFY(window.Legacy()->FileModel()->rowCount() > 0);
        QVERIFY(window.Legacy()->FileModel()->rowCount() < all);
        window.ShowView(TMainF::PkgTextView);
        QVERIFY(window.Legacy()->PkgText().contains(QLatin1String("(0x20007141)")));
        SaveScreenshot(&window, QStringLiteral("legacy-component"));
    }

    // View details opens the file in the file contents window, read-only, on a temporary copy
    // that is gone afterwards; old executables, whose header is not the Symbian 9 one, show their
    // bytes.
    void viewDetails_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::newRow("text shown on installation")
            << kFlashSms << "Text(0-24).txt" << int(TContentPage::Text);
        QTest::newRow("multi-bitmap file") << kBrowser << "icons.mbm" << int(TContentPage::MbmImages);
        QTest::newRow("resource file") << kBrowser << "YuccaBrowser.rsc" << int(TContentPage::Resource);
        QTest::newRow("old application: its bytes")
            << kBrowser << "YuccaBrowser.app" << int(TContentPage::Hex);
        QTest::newRow("old library, by its .dll name: its bytes")
            << kBrowser << "YToolsRecocnizer1.dll" << int(TContentPage::Hex);
        QTest::newRow("language file") << kScreenshot << "Screenshot.r02" << int(TContentPage::Resource);
    }

    void viewDetails()
    {
        QFETCH(QString, package);
        QFETCH(QString, file);
        QFETCH(int, page);
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(package)));
        QVERIFY2(selectLegacyRow(window, file) >= 0, qPrintable(legacyTitles(window).join(u'\n')));
        const QStringList before = TempFiles();
        bool shown = false;
        WhenModal(QStringLiteral("FileContF"), [&](QWidget *dialog) {
            auto *contents = static_cast<TFileContF *>(dialog);
            shown = true;
            QCOMPARE(int(contents->Kind()), page);
            QCOMPARE(contents->LoadError(), QString());
            QVERIFY(!contents->Contents()->Editable());
            QVERIFY(dialog->windowTitle().startsWith(file));
            SaveRowScreenshot(dialog, QStringLiteral("legacy-details-"));
            click(dialog, "CloseBtn");
        });
        window.Legacy()->Page(1)->findChild<QPushButton *>(QStringLiteral("ViewDetailsBtn"))->click();
        QVERIFY(shown);
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QCOMPARE(TempFiles(), before);
    }

    // Extract all writes every file and the PKG script in the old syntax into the folder the
    // folder-name format names; selected files land in the chosen folder under their own names.
    void extraction()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kScreenshot)));
        const QString unpacked = Options().UnpackedPath;
        QDir(unpacked).removeRecursively();
        window.ExtractAllFiles();
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        const QString folder = unpacked + QFileInfo(kScreenshot).completeBaseName();
        const QStringList written = FilesBelow(folder);
        QVERIFY2(written.contains(QStringLiteral("system/apps/Screenshot/Screenshot.r01")),
            qPrintable(written.join(u' ')));
        QVERIFY(written.contains(QStringLiteral("system/apps/Screenshot/Screenshot.r93")));
        QVERIFY(written.contains(QStringLiteral("Screenshot.pkg")));
        // The null file has no data, so nothing of it is written.
        QVERIFY(!written.contains(QStringLiteral("system/apps/Screenshot/Screenshot.ini")));
        QVERIFY2(
            window.Report()->Text().startsWith(QStringLiteral("Extracted %1 files into").arg(written.size())),
            qPrintable(window.Report()->Text()));
        QCOMPARE(TDialogs::TakeOpenedPaths().size(), 1);
        SaveScreenshot(&window, QStringLiteral("legacy-extracted"));

        window.Legacy()->FileList()->selectAll();
        const QString chosen = m_work + QStringLiteral("/chosen");
        TDialogs::QueuePath(chosen);
        window.Legacy()->ExtractSelected();
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        const QStringList picked = FilesBelow(chosen);
        // 26 language variants of one resource side by side, and the other files, the null
        // file left out.
        QCOMPARE(picked.filter(QStringLiteral("Screenshot.r")).size(), 26);
        QCOMPARE(picked.size(), window.Legacy()->FileModel()->rowCount() - 1);
    }

    // An embedded package from the drop-down, as a package file: its bytes as the package carries
    // them, a package of the older format again.
    void componentAsPackage()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kAddOns)));
        const QString unpacked = Options().UnpackedPath;
        QDir(unpacked).removeRecursively();
        WhenModal(QStringLiteral("ExractPkgF"), [](QWidget *dialog) {
            QVERIFY(child<QRadioButton>(dialog, "ExtractAsSISBtn")->isChecked());
            click(dialog, "OKBtn");
        });
        window.ExtractComponent(1);
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        const QString path
            = unpacked + QFileInfo(kAddOns).completeBaseName() + QStringLiteral("/YTools_PkZip_2ndEd.sis");
        QFile written(path);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(FilesBelow(unpacked).join(u' ')));
        const auto inner = TLegacyPackage::Read(written);
        QCOMPARE(inner->header.uid1, 0x20007142u);
        QVERIFY(inner->checksumOk);
    }

    // A damaged copy opens (its files are listed), and what cannot be read is said, not shown or
    // written.
    void damagedData()
    {
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\system\\apps\\x\\good.txt"), "fine"),
            TFixtureRecord::File(QStringLiteral("!:\\system\\apps\\x\\bad.txt"), QByteArray(5000, 'b')) };
        builder.records[1].stored = Deflated(QByteArray(5000, 'b')).chopped(4);
        const QString path = m_work + QStringLiteral("/damaged.sis");
        QVERIFY(writeFile(path, builder.Build()));
        TMainF window;
        QVERIFY(ShowPackageFiles(window, path));
        QCOMPARE(legacyTitles(window),
            (QStringList { "!:\\system\\apps\\x\\bad.txt", "!:\\system\\apps\\x\\good.txt" }));
        QVERIFY(selectLegacyRow(window, QStringLiteral("bad.txt")) >= 0);
        const QStringList before = TempFiles();
        window.Legacy()->ViewDetails();
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList { QStringLiteral("The data of !:\\system\\apps\\x\\bad.txt is damaged") });
        QCOMPARE(TempFiles(), before);

        const QString unpacked = Options().UnpackedPath;
        QDir(unpacked).removeRecursively();
        window.ExtractAllFiles();
        const QStringList shown = TDialogs::TakeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(
            shown.first().startsWith(QLatin1String("The data of !:\\system\\apps\\x\\bad.txt is damaged\n"
                                                   "The PKG script ")),
            qPrintable(shown.first()));
        QCOMPARE(FilesBelow(unpacked + QStringLiteral("damaged")), QStringList { "system/apps/x/good.txt" });
        QVERIFY2(window.Report()->Text().contains(QLatin1String("2 files failed")),
            qPrintable(window.Report()->Text()));
    }

    // Every package of the older format in the corpus opens in one window after the other, each
    // with all its file rows, its script and its summary.
    void corpus()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QStringList problems;
        const QStringList files = LegacyCorpusFiles();
        QCOMPARE(files.size(), 32);
        for (const QString &path : files) {
            const QString name = QFileInfo(path).fileName();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto read = TLegacyPackage::Read(file);
            if (!ShowPackageFiles(window, path) || !window.Legacy()->IsOpen()) {
                problems << name + QStringLiteral(": not opened ") + TDialogs::TakeMessages().join(u' ');
                continue;
            }
            QStringList expected;
            for (const TLegacyPackage *component : LegacyComponents(*read))
                for (const TLegacyFileRow &row : LegacyFileRows(*component))
                    expected << row.target;
            if (legacyTitles(window) != expected)
                problems << name + QStringLiteral(": the file list differs");
            if (!window.Legacy()->PkgText().contains(UidText(read->header.uid1)))
                problems << name + QStringLiteral(": no script");
            if (window.Legacy()->Summary()->FieldText(QStringLiteral("UID")) != UidText(read->header.uid1))
                problems << name + QStringLiteral(": no summary");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
    }

    // From an older package to a Symbian 9 one and back: each shows in its own views with its own
    // commands, and a file that fails to open leaves the open package as it was.
    void switchingFormats()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kFlashSms)));
        QStackedWidget *views = window.Legacy()->Pages();
        auto *own = window.findChild<QStackedWidget *>(QStringLiteral("ViewPages"));
        QCOMPARE(views->currentWidget(), window.Legacy()->Page(1));
        QVERIFY(views->isVisible() && !own->isVisible());

        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        QVERIFY(!views->isVisible() && own->isVisible());
        QVERIFY(!window.Legacy()->IsOpen());
        QVERIFY(!window.Legacy()->StatusLine()->isVisible());
        QCOMPARE(window.Legacy()->FileModel()->rowCount(), 0);
        QVERIFY(own->currentIndex() == TMainF::ContentsView);
        QVERIFY(window.findChild<QAction *>(QStringLiteral("EditPkgMenuItem"))->isEnabled());
        QVERIFY(window.findChild<QAction *>(QStringLiteral("SaveAsMenuItem"))->isVisible());
        QVERIFY(window.FileModel()->rowCount() > 0);

        QVERIFY(window.OpenPackage(CorpusPath(kAddOns)));
        QCOMPARE(window.Package(), nullptr);
        QCOMPARE(window.FileModel()->rowCount(), 0);
        QCOMPARE(views->currentWidget(), window.Legacy()->Page(1));
        QVERIFY(views->isVisible() && !own->isVisible());
        // The Symbian 9 package's save and extract-to commands go with it: the older package's
        // extraction goes where the settings say, so no folder the user picks is taken and ignored.
        for (const char *name : { "SaveAsMenuItem", "SaveMenuItem" })
            QVERIFY2(!window.findChild<QAction *>(QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("ExtractToBtn"))->isEnabled());
        QCOMPARE(ComponentNames(window).size(), 3);

        // Neither a damaged older package nor a file of neither format replaces it.
        const QString cut = m_work + QStringLiteral("/cut.sis");
        QFile source(CorpusPath(kAddOns));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(cut, source.read(60)));
        QVERIFY(!window.OpenPackage(cut));
        QCOMPARE(TDialogs::TakeMessages().size(), 1);
        QVERIFY(window.Legacy()->IsOpen());
        QCOMPARE(window.DisplayPath(), QFileInfo(CorpusPath(kAddOns)).absoluteFilePath());
        QVERIFY(window.Legacy()->FileModel()->rowCount() > 0);

        window.ClosePackage();
        QVERIFY(!window.Legacy()->IsOpen());
        QCOMPARE(window.DisplayPath(), QString());
        QCOMPARE(ComponentNames(window), QStringList());
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("ExtractAllBtn"))->isEnabled());
    }

    // A file of neither format is refused naming what it starts with, and nothing else opens.
    void refusal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("a ZIP archive") << QByteArray("PK\x03\x04rest of it", 14)
                                       << "not a SIS package: the file starts with 50 4B 03 04 72 65 73 74 "
                                          "(a ZIP archive (or a Java archive))";
        QTest::newRow("empty") << QByteArray() << "not a SIS package: the file is empty";
    }

    void refusal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = m_work + QStringLiteral("/odd.sis");
        QVERIFY(writeFile(path, bytes));
        TMainF window;
        QVERIFY(!window.OpenPackage(path));
        const QStringList shown = TDialogs::TakeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().endsWith(message), qPrintable(shown.first()));
        QVERIFY(!window.Legacy()->IsOpen());
        QCOMPARE(window.Package(), nullptr);
        QCOMPARE(TempFiles(), QStringList());
    }

    // The console's tree is the reader's field tree, and hash says there is no digest to show.
    void console()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kFlashSms)));
        QVERIFY(selectLegacyRow(window, QStringLiteral("greets.txt")) >= 0
            || selectLegacyRow(window, QStringLiteral(".txt")) >= 0);
        WhenModal(QStringLiteral("ConsoleF"), [&](QWidget *dialog) {
            auto *console = static_cast<TConsole *>(dialog);
            console->ExecuteLine(QStringLiteral("package_struct"));
            QVERIFY(console->StructureTree()->topLevelItemCount() == 1);
            QVERIFY2(console->StructureTree()->topLevelItem(0)->childCount() > 3, "no blocks");
            console->ExecuteLine(QStringLiteral("hash(selected)"));
            console->ExecuteLine(QStringLiteral("hash"));
            QVERIFY2(
                console->Transcript().contains(QStringLiteral(">hash(selected)\nPackages of the older SIS "
                                                              "format keep no digest of their files\n>hash")),
                qPrintable(console->Transcript()));
            SaveScreenshot(dialog, QStringLiteral("legacy-console"));
            dialog->close();
        });
        window.findChild<QAction *>(QStringLiteral("ConsoleAction"))->trigger();
    }
};

CORPUS_TEST_MAIN(TestLegacyWindow)
#include "tst_legacywindow.moc"
