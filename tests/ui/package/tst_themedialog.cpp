// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The S60 theme dialog as a theme designer uses it: a skin chosen or dropped fills in its image
// files, a version 3 multi-image file brings up the index DLL row, a missing skin is reported, and
// "Create" in the main window's command gives a theme package ready to be saved.

#include "../main/mainwindowfixture.h"
#include "app/document/projectnotify.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/formatsmif.h"
#include "support/screenshot.h"
#include "ui/package/s60themedialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace uitest;

namespace {

// The folder name is the same in the skin's path and in the path of its image files, and so links
// the two.
const QString kFolder = QStringLiteral("200259e6");

// Creates missing parent folders and replaces an existing file. A failed QVERIFY leaves only this
// function, so the calling test carries on and fails later where it needs the file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives an empty array and no error. Callers therefore check first
// that the corpus is present.
QByteArray corpusBytes(const QString &relative)
{
    QFile file(CorpusPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the field by object name. The marker text keeps a missing field apart from an empty one,
// which matters where a test expects the field to be empty.
QString fieldText(TS60ThemeF &dialog, const char *name)
{
    auto *field = dialog.findChild<QLineEdit *>(QLatin1String(name));
    return field ? field->text() : QStringLiteral("<no field>");
}

} // namespace

// The tests work TS60ThemeF in three ways: directly through its Choose methods, through drop
// events sent to a field, and through the menu command of the main window. The skin and image
// files they share are written once in initTestCase() and only read afterwards.
class TestThemeDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;
    QString m_skin; // a real skin in the tree of an extracted theme package
    QString m_mif;
    QString m_mbm;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString source
            = QStringLiteral("SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__");
        // Mirrors the folders of an installed theme: the skin lies under private and its images
        // under resource/skins, in folders of the same name. The dialog has to get from one to the
        // other by itself, so changing either path breaks the lookup under test.
        m_skin = m_work + "/theme/private/10207114/import/" + kFolder + "/themepackage.skn";
        m_mif = m_work + "/theme/resource/skins/" + kFolder + "/themepackage.mif";
        m_mbm = m_work + "/theme/resource/skins/" + kFolder + "/themepackage.mbm";
        if (!CorpusPresent()) // the tests of these files start with REQUIRE_CORPUS
            return;
        writeFile(m_skin, corpusBytes("skn/" + source + "themepackage.skn"));
        writeFile(m_mif, corpusBytes("mif/" + source + "themepackage.mif"));
        // The corpus file has another base name. It is written as themepackage.mbm so that it
        // matches the skin.
        writeFile(m_mbm, corpusBytes("mbm/" + source + "themepackage~2.mbm"));
    }

    void init()
    {
        TDialogs::TakeMessages();
        // The flag is shared by the whole program. Clearing it makes a later Modified() check
        // prove that the test itself set it.
        ProjectNotify().SetModified(false);
    }

    void choosingASkinFillsInItsImageFiles()
    {
        REQUIRE_CORPUS();
        TS60ThemeF dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SaveScreenshot(&dialog, "themedialog-empty");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("S60 theme package files"));
        // The height without the index DLL row. With the row shown the dialog is 306 high, 46
        // more.
        QCOMPARE(dialog.height(), 260);
        dialog.ChooseSkin(m_skin);
        QCOMPARE(dialog.SkinPath(), m_skin);
        QCOMPARE(dialog.MifPath(), m_mif);
        QCOMPARE(dialog.MbmPath(), m_mbm);
        QVERIFY(!dialog.DllRowVisible());
        // With the skin and both image files found nothing is left to fill in, so the focus goes
        // to Create.
        QCOMPARE(dialog.focusWidget(), dialog.findChild<QPushButton *>("S60ThemeCreateBtn"));
        SaveScreenshot(&dialog, "themedialog-skin-chosen");

        // Opening it again starts from nothing.
        dialog.Prepare();
        for (const char *name : { "S60ThemeSknFilePath", "S60ThemeMifFilePath", "S60ThemeMbmFilePath" })
            QCOMPARE(fieldText(dialog, name), QString());
    }

    // Below each image file the name it goes into the package under: the skin's, whatever the
    // chosen file is called.
    void imageFilesShowTheNamesTheyGet()
    {
        REQUIRE_CORPUS();
        // A base name unlike the skin's, so the label can only be right if it is built from the
        // skin: themepackage.skn gives themepackage.mif whatever this file is called.
        const QString other = m_work + "/chosen/Icons of my theme.mif";
        writeFile(other,
            corpusBytes("mif/SymbianSource__oss.FCL.sf.mw.uiresources/"
                        "skins__Symbian__srcdata__themepackage.mif"));
        TS60ThemeF dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *mifName = dialog.findChild<QLabel *>("S60ThemeMifNameL");
        auto *mbmName = dialog.findChild<QLabel *>("S60ThemeMbmNameL");
        QVERIFY(mifName && mbmName);
        // isVisible() is true only if the parents are visible too, so the dialog has to be shown
        // before this says anything about the labels.
        QVERIFY(!mifName->isVisible() && !mbmName->isVisible());
        dialog.ChooseSkin(m_skin);
        dialog.ChooseMif(other);
        QCOMPARE(mifName->text(), QStringLiteral("Installed as themepackage.mif"));
        QCOMPARE(mbmName->text(), QStringLiteral("Installed as themepackage.mbm"));
        QVERIFY(mifName->isVisible() && mbmName->isVisible());
        // The labels take up extra room once they appear, so the dialog must have grown enough for
        // its layout.
        QVERIFY(dialog.height() >= dialog.layout()->minimumSize().height());
        SaveScreenshot(&dialog, "themedialog-install-names");
        dialog.Prepare();
        QVERIFY(!mifName->isVisible() && !mbmName->isVisible());
    }

    void aSkinWithoutItsBitmapsLeadsToThatField()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        writeFile(dir.filePath("themepackage.skn"),
            corpusBytes("skn/SymbianSource__oss.FCL.sf.mw.uiresources/"
                        "skins__Symbian__srcdata__themepackage.skn"));
        // The image file lies right beside the skin, without the installed folder structure, and
        // must be found there too. No bitmap file is written, so that field stays empty and gets
        // the focus.
        writeFile(dir.filePath("themepackage.mif"), MakeMif(2, { { MifRecord("<svg/>") } }));
        TS60ThemeF dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.ChooseSkin(dir.filePath("themepackage.skn"));
        QCOMPARE(dialog.MifPath(), dir.filePath("themepackage.mif"));
        QCOMPARE(dialog.MbmPath(), QString());
        QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit *>("S60ThemeMbmFilePath"));
        SaveScreenshot(&dialog, "themedialog-bitmaps-missing");
    }

    void version3MifBringsUpTheDllRow()
    {
        // The files are made by the test itself, so it needs no corpus and runs without one.
        QTemporaryDir dir;
        // The number passed here names the index DLL: 0x2000ABCD leads to 2000ABCD.dll in the same
        // folder. The file lonely.mif names a DLL that is not written.
        writeFile(dir.filePath("v3.mif"), MakeMifV3({ MifRecord("<svg/>") }, 0x2000ABCD));
        writeFile(dir.filePath("lonely.mif"), MakeMifV3({ MifRecord("<svg/>") }, 0x2000FFFF));
        writeFile(dir.filePath("2000ABCD.dll"), MakeIndexDll({ { 20, 38 } }));
        writeFile(dir.filePath("v2.mif"), MakeMif(2, { { MifRecord("<svg/>") } }));
        TS60ThemeF dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *label = dialog.findChild<QLabel *>("S60ThemeMifIndexDllL");
        QVERIFY(label);

        dialog.ChooseMif(dir.filePath("v3.mif"));
        QVERIFY(dialog.DllRowVisible());
        QCOMPARE(dialog.DllPath(), dir.filePath("2000ABCD.dll"));
        QCOMPARE(label->text(), QStringLiteral("&Index DLL of the multi-image file (2000ABCD.dll)"));
        QCOMPARE(dialog.height(), 306);
        // Each path field starts 30 pixels below the bottom of the one above.
        QWidget *previous = nullptr;
        // The names must be listed from top to bottom, because each field is measured against the
        // one before it.
        for (const char *name : { "S60ThemeSknFilePath", "S60ThemeMifFilePath", "S60ThemeMbmFilePath",
                 "S60ThemeMifIndexDllPath" }) {
            auto *field = dialog.findChild<QLineEdit *>(QLatin1String(name));
            // A widget's position is relative to its parent, so both fields are mapped to the
            // dialog before they are compared. A field at 40 with a height of 24 ends at 64, and
            // the next has to start at 94.
            const QRect at(field->mapTo(&dialog, QPoint(0, 0)), field->size());
            if (previous)
                QCOMPARE(at.top() - (previous->mapTo(&dialog, QPoint(0, previous->height())).y()), 30);
            previous = field;
        }
        SaveScreenshot(&dialog, "themedialog-version3-dll-found");

        // The DLL found for the previous file must not be kept. The row stays, its path is emptied
        // and the label names the DLL that is wanted now.
        dialog.ChooseMif(dir.filePath("lonely.mif"));
        QVERIFY(dialog.DllRowVisible());
        QCOMPARE(dialog.DllPath(), QString());
        QCOMPARE(label->text(), QStringLiteral("&Index DLL of the multi-image file (2000FFFF.dll)"));
        SaveScreenshot(&dialog, "themedialog-version3-dll-missing");

        // A version 2 file needs no index DLL, so the row goes away and the dialog returns to its
        // first height.
        dialog.ChooseMif(dir.filePath("v2.mif"));
        QVERIFY(!dialog.DllRowVisible());
        QCOMPARE(dialog.DllPath(), QString());
        QCOMPARE(dialog.height(), 260);
        SaveScreenshot(&dialog, "themedialog-version2");
    }

    void missingSkinIsReportedAndDropsAreTaken()
    {
        REQUIRE_CORPUS();
        TS60ThemeF dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A path that does not exist is reported and not taken into the field.
        dialog.ChooseSkin(m_work + "/gone.skn");
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Skin file not found" });
        QCOMPARE(dialog.SkinPath(), QString());

        auto *field = dialog.findChild<QLineEdit *>("S60ThemeSknFilePath");
        // The drag and drop events keep a pointer to this object, so it has to outlive both of
        // them.
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(m_skin) });
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers the event at once, so its accepted state can be read on the next
        // line.
        QApplication::sendEvent(field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        QCOMPARE(dialog.SkinPath(), m_skin);
        // A dropped skin must set off the same search for image files as a chosen one.
        QCOMPARE(dialog.MifPath(), m_mif);
        SaveScreenshot(&dialog, "themedialog-skin-dropped");
    }

    // The menu command: the dialog, "Create", and the window shows the new package, modified.
    void createShowsTheThemePackage()
    {
        REQUIRE_CORPUS();
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *command = window.findChild<QAction *>("NewS60ThemePkgMenuItem");
        QVERIFY(command);
        bool shown = false;
        // trigger() does not return until the dialog is closed, so the work is queued beforehand
        // and runs in the dialog's own event loop. If some other window is modal, or none, shown
        // stays false and the test fails after the command.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TS60ThemeF *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            dialog->ChooseSkin(m_skin);
            SaveScreenshot(dialog, "themedialog-before-create");
            QTest::mouseClick(dialog->findChild<QPushButton *>("S60ThemeCreateBtn"), Qt::LeftButton);
        });
        command->trigger();
        QVERIFY(shown);
        QVERIFY(window.Package());
        QCOMPARE(window.Package()->Contents().Controller().Info.UID(), 0xA00000EBu);
        QCOMPARE(FieldText(window, "PkgNameValue"), QStringLiteral("Fresh"));
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(ProjectNotify().EditMode());
        window.ShowView(TMainF::ContentsView);
        QCOMPARE(FileTitles(window).size(), 6);
        SaveScreenshot(&window, "themedialog-package-built");
        // The flag outlives the window, so it is cleared before the window goes away.
        ProjectNotify().SetModified(false);
    }

    void failedBuildOpensNothing()
    {
        REQUIRE_CORPUS();
        TMainF window;
        // Calls the build directly, without the dialog. The skin and the multi-image file exist
        // and the bitmap file does not, so the message must name the bitmap file and no half-built
        // package may be left open.
        QVERIFY(!window.NewThemePackageFrom(m_skin, m_mif, m_work + "/gone.mbm", QString()));
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Multi-bitmap file not found" });
        QVERIFY(!window.Package());
    }
};

CORPUS_TEST_MAIN(TestThemeDialog)
#include "tst_themedialog.moc"
