// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The file entry dialog driven through the main window on a real package: entries are edited,
// replaced and added, the package saved and reopened, and the files nobody touched keep their
// bytes.

#include "../main/mainwindowfixture.h"
#include "app/document/projectnotify.h"
#include "pkg/generator.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/installblock.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"
#include "ui/package/embeddialog.h"
#include "ui/package/fileentrydialog.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace uitest;

namespace {

TSISFileList &topFiles(TMainF &window)
{
    return window.Package()->Contents().Controller().InstallBlock.Files;
}

void selectRow(TMainF &window, int row)
{
    window.FileList()->selectionModel()->setCurrentIndex(
        window.FileModel()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Selects the file list's row of the entry with the target.
bool selectTarget(TMainF &window, const QString &target)
{
    for (int row = 0; row < window.FileModel()->rowCount(); ++row) {
        selectRow(window, row);
        if (window.SelectedEntries().size() == 1 && window.SelectedEntries().first()->Target.Text == target)
            return true;
    }
    return false;
}

} // namespace

class TestFileEntryDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_work + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Target (lower case) to the SHA-1 of its extracted bytes, for the top component's entries.
    QMap<QString, QByteArray> hashes(TMainF &window, const QString &folder)
    {
        QMap<QString, QByteArray> result;
        TSISFileList &files = topFiles(window);
        QDir().mkpath(folder);
        for (int i = 0; i < files.Count(); ++i) {
            TSISFileDescription &entry = files.Item(i);
            if (entry.Operation == FileOperation::Null)
                continue;
            const QString path = folder + QStringLiteral("/%1.bin").arg(i);
            if (!window.Package()->Contents().ExtractEntry(entry, path))
                continue;
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha1);
            if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
                result.insert(entry.Target.Text.toLower(), hash.result());
        }
        return result;
    }

    bool openForEdit(TMainF &window, const QString &path)
    {
        if (!ShowPackageFiles(window, path))
            return false;
        window.EditPackage();
        TDialogs::TakeMessages();
        return ProjectNotify().EditMode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init() { TDialogs::TakeMessages(); }

    // Edit the target of one entry, replace the contents of another, add a new file; after
    // saving and reopening every other file has its bytes.
    void editReplaceAddAndReopen()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(openForEdit(window, CorpusPath(kAlarmEditor)));
        const int count = topFiles(window).Count();
        QVERIFY2(count >= 3, "the package needs three files");
        const QMap<QString, QByteArray> before = hashes(window, m_work + QStringLiteral("/before"));
        selectRow(window, 1);
        QCOMPARE(window.SelectedEntries().size(), 1);
        const QString replaced = window.SelectedEntries().first()->Target.Text;

        // Rename the first file; a target without a backslash after the colon is refused first.
        selectRow(window, 0);
        QCOMPARE(window.SelectedEntries().size(), 1);
        TSISFileDescription *first = window.SelectedEntries().first();
        const QString renamedFrom = first->Target.Text;
        QVERIFY(first->Operation != FileOperation::Null);
        WhenModal(QStringLiteral("FPEditF"), [&](QWidget *dialog) {
            auto *target = child<QLineEdit>(dialog, "TargetFileEdit");
            QCOMPARE(target->text(), renamedFrom);
            QVERIFY(child<QRadioButton>(dialog, "OperationGroupBox0")->isChecked());
            SaveScreenshot(dialog, QStringLiteral("fileentrydialog-edit"));
            target->setText(QStringLiteral("c:data\\renamed.txt"));
            click(dialog, "OkBtn");
            QVERIFY(dialog->isVisible());
            QCOMPARE(TDialogs::TakeMessages(), QStringList { "Drive path of the target is invalid" });
            target->setText(QStringLiteral("!:\\\\data\\\\renamed.txt"));
            // The entry's node follows the target; dropped on the last file it moves to the end.
            auto *form = static_cast<TFPEditF *>(dialog);
            QTreeWidget *tree = form->PositionView();
            QCOMPARE(tree->topLevelItemCount(), count);
            QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("!:\\\\data\\\\renamed.txt"));
            QVERIFY(!(tree->topLevelItem(1)->flags() & Qt::ItemIsSelectable));
            form->DropEntryOn(tree->topLevelItem(count - 1));
            QVERIFY(tree->currentItem()->font(0).bold());
            QCOMPARE(tree->currentItem(), tree->topLevelItem(count - 1));
            SaveScreenshot(dialog, QStringLiteral("fileentrydialog-moved"));
            click(dialog, "OkBtn");
        });
        window.EditFileEntryCommand();
        QCOMPARE(first->Target.Text, QStringLiteral("!:\\data\\renamed.txt"));
        QCOMPARE(topFiles(window).IndexOf(first), count - 1);
        QVERIFY(ProjectNotify().Modified());

        // Replace the bytes of entry 1 with a chosen file; its target stays.
        const QByteArray newBytes = "replaced contents\n";
        const QString replacement = writeFile(QStringLiteral("replacement.txt"), newBytes);
        QVERIFY(selectTarget(window, replaced));
        WhenModal(QStringLiteral("FPEditF"), [&](QWidget *dialog) {
            TDialogs::QueuePath(replacement);
            click(dialog, "UpdateSourceFileBtn");
            QCOMPARE(child<QLineEdit>(dialog, "SourceFileEdit")->text(), replacement);
            QCOMPARE(child<QLineEdit>(dialog, "TargetFileEdit")->text(), replaced);
            SaveScreenshot(dialog, QStringLiteral("fileentrydialog-update-source"));
            click(dialog, "OkBtn");
        });
        window.EditFileEntryCommand();

        // Add a new file: its target is proposed from the file, it is made a run entry.
        const QString added = writeFile(QStringLiteral("notes.txt"), "added file\n");
        TDialogs::QueuePath(added);
        WhenModal(QStringLiteral("FPEditF"), [&](QWidget *dialog) {
            QCOMPARE(
                child<QLineEdit>(dialog, "TargetFileEdit")->text(), QStringLiteral("!:\\system\\notes.txt"));
            click(dialog, "OperationGroupBox1");
            QVERIFY(child<QCheckBox>(dialog, "RunOptsCheckBox0")->isChecked());
            click(dialog, "RunOptsCheckBox2");
            click(dialog, "RunOptsCheckBox3");
            QVERIFY(!child<QCheckBox>(dialog, "RunOptsCheckBox2")->isChecked());
            SaveScreenshot(dialog, QStringLiteral("fileentrydialog-add-run"));
            click(dialog, "OkBtn");
        });
        window.AddFileEntryCommand();
        QCOMPARE(topFiles(window).Count(), count + 1);
        // A new entry's node starts first at the top level.
        TSISFileDescription &addedEntry = topFiles(window).Item(0);
        QCOMPARE(addedEntry.Target.Text, QStringLiteral("!:\\system\\notes.txt"));
        QCOMPARE(addedEntry.Operation, FileOperation::Run);
        QCOMPARE(addedEntry.Options, FileOption::RunInstall | FileOption::RunSendEnd);

        const QString saved = m_work + QStringLiteral("/edited.sisx");
        TDialogs::QueuePath(saved, 0);
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.OpenPackage(saved));
        QCOMPARE(topFiles(window).Count(), count + 1);
        QCOMPARE(topFiles(window).Item(count).Target.Text, QStringLiteral("!:\\data\\renamed.txt"));
        const QMap<QString, QByteArray> after = hashes(window, m_work + QStringLiteral("/after"));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() == renamedFrom.toLower()) {
                QCOMPARE(after.value(QStringLiteral("!:\\data\\renamed.txt")), it.value());
                continue;
            }
            if (it.key() == replaced.toLower()) {
                QCOMPARE(after.value(it.key()), QCryptographicHash::hash(newBytes, QCryptographicHash::Sha1));
                continue;
            }
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        QCOMPARE(after.value(QStringLiteral("!:\\system\\notes.txt")),
            QCryptographicHash::hash("added file\n", QCryptographicHash::Sha1));
    }

    // The close box asks before a change is lost; No discards it, Cancel keeps the dialog.
    void closeBoxAsksAboutChanges()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(openForEdit(window, CorpusPath(kAlarmEditor)));
        selectRow(window, 0);
        const QString target = window.SelectedEntries().first()->Target.Text;
        TDialogs::QueueAnswer(QMessageBox::Cancel);
        TDialogs::QueueAnswer(QMessageBox::No);
        WhenModal(QStringLiteral("FPEditF"), [&](QWidget *dialog) {
            child<QLineEdit>(dialog, "TargetFileEdit")->setText(QStringLiteral("!:\\data\\other.txt"));
            dialog->close();
            QVERIFY(dialog->isVisible());
            dialog->close();
        });
        window.EditFileEntryCommand();
        QCOMPARE(TDialogs::TakeMessages(),
            (QStringList { "Save changes to this file entry?", "Save changes to this file entry?" }));
        QCOMPARE(window.SelectedEntries().first()->Target.Text, target);
        QVERIFY(!ProjectNotify().Modified());
    }

    // A real package embedded with the not-installed condition: after saving and reopening the
    // package has the component, inside an IF NOT package(UID) at the end of the block.
    void embedWithCondition()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(openForEdit(window, CorpusPath(kAlarmEditor)));
        const int components = ComponentNames(window).size();
        TDialogs::QueuePath(CorpusPath(kHelloSis));
        WhenModal(QStringLiteral("EmbedPkgF"), [&](QWidget *dialog) {
            auto *form = static_cast<TEmbedPkgF *>(dialog);
            QTreeWidget *tree = form->PositionView();
            QCOMPARE(tree->topLevelItemCount(), 1);
            QCOMPARE(tree->currentItem()->text(0), QFileInfo(kHelloSis).fileName());
            QVERIFY(form->ConditionBox()->isEnabled());
            QVERIFY(form->ConditionBox()->isChecked());
            QVERIFY(child<QPushButton>(dialog, "OkBtn")->isEnabled());
            SaveScreenshot(dialog, QStringLiteral("fileentrydialog-embed"));
            click(dialog, "OkBtn");
        });
        window.EmbedPackageEntryCommand();
        QCOMPARE(ComponentNames(window).size(), components + 1);
        TSISInstallBlock &root = window.Package()->Contents().Controller().InstallBlock;
        QCOMPARE(root.Ifs.Count(), 1);

        const QString saved = m_work + QStringLiteral("/embedded.sisx");
        TDialogs::QueuePath(saved, 0);
        QVERIFY(window.SavePackageAs());
        QVERIFY(window.OpenPackage(saved));
        QCOMPARE(ComponentNames(window).size(), components + 1);
        const QString script = GeneratePkgText(window.Package()->Contents().Controller());
        QVERIFY2(script.contains(QStringLiteral(
                     "IF NOT (PACKAGE(0xE2047FAE))\r\n   @\"hellosis.sis\", (0xE2047FAE)\r\nENDIF")),
            qPrintable(script));

        // The embedded package's files come out as they are in the package file that was embedded.
        const auto extracted = [this](TSISFile &package, TSISController &component, const QString &name) {
            QMap<QString, QByteArray> digests;
            const QString folder = m_work + u'/' + name;
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            for (const QString &path :
                package.Contents().ExtractEntries(tree::BlockEntries(component.InstallBlock), folder)) {
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    digests.insert(QFileInfo(path).fileName(),
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
            }
            return digests;
        };
        TSISController *embedded = window.Components().last();
        const QMap<QString, QByteArray> inside
            = extracted(*window.Package(), *embedded, QStringLiteral("inside"));
        TMainF original;
        QVERIFY(original.OpenPackage(CorpusPath(kHelloSis)));
        const QMap<QString, QByteArray> alone = extracted(
            *original.Package(), original.Package()->Contents().Controller(), QStringLiteral("alone"));
        QCOMPARE(inside.size(), 6);
        QCOMPARE(inside, alone);
    }

    // A file that is no package keeps OK disabled and the dialog never opens.
    void embedRefusesOtherFiles()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(openForEdit(window, CorpusPath(kAlarmEditor)));
        const int components = ComponentNames(window).size();
        TDialogs::QueuePath(writeFile(QStringLiteral("fake.sis"), QByteArray(64, 'x')));
        window.EmbedPackageEntryCommand();
        QCOMPARE(ComponentNames(window).size(), components);
        QVERIFY(!ProjectNotify().Modified());
    }

    // Cancelling the file choice of "Add entry" adds nothing.
    void addCancelledAddsNothing()
    {
        REQUIRE_CORPUS();
        TMainF window;
        QVERIFY(openForEdit(window, CorpusPath(kAlarmEditor)));
        const int count = topFiles(window).Count();
        window.AddFileEntryCommand();
        QCOMPARE(topFiles(window).Count(), count);
        QVERIFY(!ProjectNotify().Modified());
    }
};

CORPUS_TEST_MAIN(TestFileEntryDialog)
#include "tst_fileentrydialog.moc"
