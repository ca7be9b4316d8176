// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The pictures of the README, taken from the real windows on a real theme package: run by hand
// under a display with QUILLBOX_SCREENSHOTS naming the folder (docs/); skipped otherwise.

#include "mainwindowfixture.h"
#include "support/corpus.h"
#include "support/screenshot.h"
#include "ui/contents/filecontentswindow.h"
#include "ui/main/filelistbox.h"
#include "ui/package/s60themedialog.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace uitest;

namespace {

const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");

// Takes the picture of the next modal window once it is shown, then closes it.
void shootModal(const QString &name, const std::function<void(QWidget *)> &prepare = {})
{
    // The timer fires only when an event loop runs, so shootModal must be called before the code
    // that opens the dialog. The lambda then runs inside that dialog's own loop. It holds copies
    // of name and prepare because shootModal has returned by then.
    QTimer::singleShot(0, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        // Without a modal window at that moment no picture is saved and nothing is closed.
        if (!modal)
            return;
        if (prepare)
            prepare(modal);
        // The wait lets events through, so a resize made by prepare is laid out and painted before
        // the picture is taken.
        QTest::qWait(200);
        SaveScreenshot(modal, name);
        // Closing ends the dialog's loop, which lets the blocked call in the test go on.
        modal->close();
    });
}

} // namespace

class TestReadmeShots : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the test functions of the whole class, so an ordinary run
        // opens no windows here.
        if (qEnvironmentVariableIsEmpty("QUILLBOX_SCREENSHOTS"))
            QSKIP("QUILLBOX_SCREENSHOTS is not set");
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void mainViewsSigningAndContents()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.resize(960, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenPackage(CorpusPath(kThemePackage)));
        // The index is the number passed to ShowView, so the names must stay in the order of the
        // views.
        const char *names[] = { "readme-information", "readme-contents", "readme-package-text" };
        for (int view = 0; view < 3; ++view) {
            window.ShowView(view);
            QTest::qWait(200);
            SaveScreenshot(&window, QLatin1String(names[view]));
        }

        shootModal("readme-signing");
        window.SignPackage();

        // A program's file shows more than the theme's images in binary form.
        QVERIFY(window.OpenPackage(CorpusPath(kHelloSis)));
        window.ShowView(TMainF::ContentsView);
        const QStringList titles = FileTitles(window);
        int row = -1;
        // The loop has no break, so the last .exe wins, and -1 is left when there is none. The
        // index is used as a model row below, so the titles must be in the model's order.
        for (int i = 0; i < titles.size(); ++i)
            if (titles.at(i).endsWith(".exe"))
                row = i;
        QVERIFY(row >= 0);
        window.FileList()->setCurrentIndex(window.FileModel()->index(row));
        shootModal(
            "readme-file-contents", [](QWidget *contents) { contents->resize(contents->width(), 560); });
        window.findChild<QPushButton *>("ViewDetailsBtn")->click();
        ProjectNotify().SetModified(false);
    }

    void themeDialog()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        // The dialog is given only the .skn path. The .mif and .mbm are copied beside it under the
        // same base name, so the corpus file ending in ~2 loses that suffix here.
        const QString skin = dir.filePath("themepackage.skn");
        QVERIFY(QFile::copy(CorpusPath("skn/SymbianSource__oss.FCL.sf.mw.uiresources/"
                                       "skins__Symbian__srcdata__themepackage.skn"),
            skin));
        QVERIFY(QFile::copy(
            CorpusPath(
                "mif/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.mif"),
            dir.filePath("themepackage.mif")));
        QVERIFY(QFile::copy(
            CorpusPath(
                "mbm/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage~2.mbm"),
            dir.filePath("themepackage.mbm")));
        TS60ThemeF dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.ChooseSkin(skin);
        QTest::qWait(200);
        SaveScreenshot(&dialog, "readme-theme-dialog");
    }
};

CORPUS_TEST_MAIN(TestReadmeShots)
#include "tst_readmeshots.moc"
