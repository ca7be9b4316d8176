// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The window's extract commands: files chosen from the list land side by side under names of
// their own, on a package without file data the commands are disabled or say why they did
// nothing, and an embedded package whose data is gone is not written as a package file.

#include "mainwindowfixture.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"

#include <QAction>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using namespace uitest;

namespace {

// 13 language variants of one resource, all with the target c:\resource\apps\Podcast.rsc.
const QString kPodcast = QStringLiteral("sis/SymbiSoft__bergamot/Podcast__trunk__s60__sis__Podcast_udeb.SIS");
const QString kStub
    = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                     "secureswitools__swisistools__test__tinterpretsisinteg__data__test_stub.sis");

// A package with an embedded one, "Thumbnail Manager Cenrep", whose data lies past the middle.
const QString kThumbnails = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.imghandling/imagehandlingutilities__thumbnailmanager__sis__"
    "thumbnailmanager__ThumbnailManager_0x102830AB_v9.20.2_SA_S60.50_Euro1.sis");

} // namespace

class TestExtractCommands : public QObject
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

    void languageVariantsExtractSideBySide()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kPodcast)));
        TDialogs::TakeMessages();
        window.FileList()->selectAll();
        SaveScreenshot(&window, QStringLiteral("extractcommands-all-selected"));
        const QString folder = m_work + QStringLiteral("/variants/");
        const QStringList written = window.ExtractSelectedTo(folder);
        const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(present.size(), written.size());
        QCOMPARE(QSet<QString>(present.begin(), present.end()).size(), written.size());
        QCOMPARE(QDir(folder).entryList({ QStringLiteral("Podcast.r*") }, QDir::Files).size(), 13);
        QVERIFY(present.contains(QStringLiteral("Podcast.r01")));
    }

    // "Extract component as Sis package" on a package cut at half its size: the component's data
    // is gone, so no package file is left, under its name or any other, and the window says why.
    void embeddedPackageOfAPartialPackageIsNotWritten()
    {
        REQUIRE_CORPUS();
        QFile source(CorpusPath(kThumbnails));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const QString half = m_work + QStringLiteral("/half.sis");
        QFile cut(half);
        QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(bytes.left(bytes.size() / 2)) > 0);
        cut.close();
        TMainF window;
        QVERIFY(window.OpenPackage(half));
        QVERIFY(window.Components().size() > 1);
        TDialogs::TakeMessages();
        const QString unpacked = Options().UnpackedPath;
        QDir(unpacked).removeRecursively();
        WhenModal(QStringLiteral("ExractPkgF"), [](QWidget *dialog) {
            QVERIFY(child<QRadioButton>(dialog, "ExtractAsSISBtn")->isChecked());
            click(dialog, "OKBtn");
        });
        window.ExtractComponent(1);
        const QStringList shown = TDialogs::TakeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(
                     QRegularExpression("/Thumbnail_Manager_Cenrep\\.sis: The data of .* is damaged")),
            qPrintable(shown.first()));
        SaveScreenshot(&window, QStringLiteral("extractcommands-partial-component"));
        QStringList written;
        QDirIterator it(unpacked, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next();
        QCOMPARE(written, QStringList());
    }

    void packageWithoutFileDataCannotExtract()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CorpusPath(kStub)));
        TDialogs::TakeMessages();
        QVERIFY(window.FileModel()->rowCount() > 0);
        window.FileList()->selectAll();
        SaveScreenshot(&window, QStringLiteral("extractcommands-stub"));
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("ExtractFilesBtn"))->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("ViewDetailsBtn"))->isEnabled());
        QVERIFY(!window.findChild<QAction *>(QStringLiteral("ExtractAllBtn"))->isEnabled());
        // Reached another way all the same, the command says why it did nothing.
        window.ExtractAllFiles();
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList { QStringLiteral("This package holds no file data, so nothing can be extracted") });
        QVERIFY(window.ExtractSelectedTo(m_work + QStringLiteral("/stub/")).isEmpty());

        // Opening a package with data enables them again.
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        SaveScreenshot(&window, QStringLiteral("extractcommands-package-with-data"));
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("ExtractFilesBtn"))->isEnabled());
    }
};

CORPUS_TEST_MAIN(TestExtractCommands)
#include "tst_extractcommands.moc"
