// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The new-package-from-a-folder dialog as a person uses it: a folder chosen lists its files all
// checked, the pages step forth and back, unchecked files stay out, and the main window's command
// rebuilds a real package from the folder its extraction wrote, every target and byte back.

#include "../main/mainwindowfixture.h"
#include "app/cli/batch.h"
#include "app/document/packageopen.h"
#include "app/document/projectnotify.h"
#include "sis/filedescription.h"
#include "sis/info.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/packagedescription.h"
#include "support/screenshot.h"
#include "ui/package/newfromfolderdialog.h"
#include "ui/widgets/uidedit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace uitest;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

QStringList checkedItems(QWidget *dialog)
{
    QStringList items;
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("NewPkgFilesList"));
    for (int i = 0; list && i < list->count(); ++i)
        items.append(
            (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
            + list->item(i)->text());
    return items;
}

// "target operation sha1" of the top-level entries, sorted.
QStringList topEntries(TSISFile &package)
{
    QStringList out;
    TSISInstallBlock &block = package.Contents().Controller().InstallBlock;
    for (int i = 0; i < block.Files.Count(); ++i) {
        TSISFileDescription &entry = block.Files.Item(i);
        out.append(QStringLiteral("%1 %2 %3")
                       .arg(entry.Target.Text)
                       .arg(entry.Operation)
                       .arg(QString::fromLatin1(QCryptographicHash::hash(
                           EntryBytes(package.Contents(), entry), QCryptographicHash::Sha1)
                                                    .toHex())));
    }
    out.sort();
    return out;
}

} // namespace

class TestNewFromFolderDialog : public QObject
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

    void init()
    {
        TDialogs::TakeMessages();
        ProjectNotify().SetModified(false);
    }

    void pagesAndCheckedFiles()
    {
        const QString folder = m_work + QStringLiteral("/small");
        writeFile(folder + QStringLiteral("/c_sys/bin/app.exe"), "exe");
        writeFile(folder + QStringLiteral("/readme.txt"), "text");
        writeFile(folder + QStringLiteral("/small.pkg"), "script");

        TNewFromFolderF dialog;
        TFileListStruct list;
        list.UID = 0xE0ABCDEF;
        list.Files = { QStringLiteral("stale") };
        dialog.Prepare(list);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(list.Files.isEmpty());
        QCOMPARE(dialog.findChild<TUIDEdit *>()->UID(), 0xE0ABCDEFu);
        QVERIFY(!button(&dialog, "NewPkgNextBtn")->isEnabled());
        QVERIFY(!button(&dialog, "NewPkgBackBtn")->isEnabled());
        SaveScreenshot(&dialog, "newfromfolder-parameters");

        TDialogs::QueuePath(folder);
        QTest::mouseClick(button(&dialog, "BrowseBtn"), Qt::LeftButton);
        QVERIFY(button(&dialog, "NewPkgNextBtn")->isEnabled());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("NewPkgSourcePathField"))->text(), folder);
        dialog.findChild<QLineEdit *>(QStringLiteral("NewPkgNameEdit"))->setText(QStringLiteral("Small"));
        dialog.findChild<QComboBox *>(QStringLiteral("NewPkgInstTypeBox"))->setCurrentIndex(3);
        SaveScreenshot(&dialog, "newfromfolder-folder-chosen");

        QTest::mouseClick(button(&dialog, "NewPkgNextBtn"), Qt::LeftButton);
        QCOMPARE(dialog.Page(), 1);
        QVERIFY(button(&dialog, "NewPkgBackBtn")->isEnabled());
        QCOMPARE(button(&dialog, "NewPkgNextBtn")->text(), QStringLiteral("Finish"));
        QCOMPARE(checkedItems(&dialog), QStringList({ "[x] ../c_sys/bin/app.exe", "[x] ../readme.txt" }));
        SaveScreenshot(&dialog, "newfromfolder-files");

        QTest::mouseClick(button(&dialog, "NewPkgDeselectAllBtn"), Qt::LeftButton);
        QCOMPARE(checkedItems(&dialog), QStringList({ "[ ] ../c_sys/bin/app.exe", "[ ] ../readme.txt" }));
        QTest::mouseClick(button(&dialog, "NewPkgBackBtn"), Qt::LeftButton);
        QCOMPARE(dialog.Page(), 0);
        QVERIFY(!button(&dialog, "NewPkgBackBtn")->isEnabled());
        QCOMPARE(button(&dialog, "NewPkgNextBtn")->text(), QStringLiteral("Next >"));
        QTest::mouseClick(button(&dialog, "NewPkgNextBtn"), Qt::LeftButton);
        auto *files = dialog.findChild<QListWidget *>(QStringLiteral("NewPkgFilesList"));
        files->item(0)->setCheckState(Qt::Checked);
        SaveScreenshot(&dialog, "newfromfolder-one-checked");
        QTest::mouseClick(button(&dialog, "NewPkgNextBtn"), Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(list.Files, QStringList { folder + QStringLiteral("/c_sys/bin/app.exe") });
        QCOMPARE(list.SourceFolder, folder + u'/');
        QCOMPARE(list.PackageName, QStringLiteral("Small"));
        QCOMPARE(list.InstallTypeIndex, quint8(3));
        QCOMPARE(list.UID, 0xE0ABCDEFu);
    }

    void cancelKeepsNothing()
    {
        TMainF window;
        auto *command = window.findChild<QAction *>(QStringLiteral("NewPkgFromFolderMenuItem"));
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("&Create from Folder..."));
        quint32 proposed = 0;
        WhenModal(QStringLiteral("NewFromFolderF"), [&](QWidget *dialog) {
            proposed = dialog->findChild<TUIDEdit *>()->UID();
            QTest::mouseClick(button(dialog, "CancelBtn"), Qt::LeftButton);
        });
        command->trigger();
        QVERIFY2(
            proposed >= 0xE0000000u && proposed <= 0xEFFFFFFEu, qPrintable(QString::number(proposed, 16)));
        QVERIFY(!window.Package());
    }

    // A real package extracted and rebuilt through the window gives back every target and byte.
    void roundTripThroughTheWindow()
    {
        REQUIRE_CORPUS();
        const QString file = CorpusPath(kAlarmEditor);
        QFile source(file);
        std::unique_ptr<TSISFile> original = OpenPackageReadOnly(file, source);
        const QString folder = m_work + QStringLiteral("/alarm");
        TSISDataExtractStruct settings;
        settings.path = folder + u'/';
        ExtractAll(*original, settings, true); // the script it writes is not taken back

        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool shown = false;
        WhenModal(QStringLiteral("NewFromFolderF"), [&](QWidget *dialog) {
            shown = true;
            dialog->findChild<TUIDEdit *>()->SetUID(0);
            dialog->findChild<QLineEdit *>(QStringLiteral("NewPkgNameEdit"))
                ->setText(QStringLiteral("Alarm again"));
            TDialogs::QueuePath(folder);
            QTest::mouseClick(button(dialog, "BrowseBtn"), Qt::LeftButton);
            QTest::mouseClick(button(dialog, "NewPkgNextBtn"), Qt::LeftButton);
            SaveScreenshot(dialog, "newfromfolder-alarmeditor-files");
            QTest::mouseClick(button(dialog, "NewPkgNextBtn"), Qt::LeftButton);
        });
        window.findChild<QAction *>(QStringLiteral("NewPkgFromFolderMenuItem"))->trigger();
        QVERIFY(shown);
        QVERIFY(window.Package());
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        TSISController &top = window.Package()->Contents().Controller();
        QCOMPARE(top.Info.UID(), 1u);
        QCOMPARE(FieldText(window, "PkgNameValue"), QStringLiteral("Alarm again"));
        QCOMPARE(top.Prerequisites.TargetDevices.Count(), 1);
        QCOMPARE(top.Prerequisites.TargetDevices.Item(0).UID, 0x101F7961u);
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(ProjectNotify().EditMode());
        QCOMPARE(topEntries(*window.Package()), topEntries(*original));
        window.ShowView(TMainF::ContentsView);
        SaveScreenshot(&window, "newfromfolder-alarmeditor-built");
        ProjectNotify().SetModified(false);
    }
};

CORPUS_TEST_MAIN(TestNewFromFolderDialog)
#include "tst_newfromfolderdialog.moc"
