// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Undo and redo in the window: a signed package changed through the dialogs, the file commands,
// the summary's editors and the signature command, then walked back with Ctrl+Z to the bytes of
// its saved file, and forward again with Ctrl+Y to the bytes it had after the changes. Each state
// is shown as a person would see it (undo-*.png, redo-*.png).

#include "app/document/projectnotify.h"
#include "mainwindowfixture.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/main/filelistbox.h"
#include "ui/package/versiondialog.h"

#include <QBuffer>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QtTest>

using namespace uitest;

namespace {

// Serialises the open package in memory, so states can be compared between steps without saving a
// file. The window must have a package, since the result of Package() is used unchecked.
QByteArray bytesOf(TMainF &window)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    window.Package()->SaveToStream(buffer);
    return buffer.data();
}

// A file that can't be opened reads as empty, just as an empty file does.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lower-cases the change's name and turns what is neither letter nor digit into a dash: "undo", 0
// and "Delete signatures" give "undo-0-delete-signatures".
QString shotName(const char *prefix, int step, const QString &change)
{
    QString name = change.toLower();
    for (QChar &c : name)
        if (!c.isLetterOrNumber())
            c = u'-';
    return QStringLiteral("%1-%2-%3").arg(QLatin1String(prefix)).arg(step).arg(name);
}

} // namespace

// One long walk through a table of changes. The bytes recorded on the way out are what each undo
// and each redo is checked against, so the three loops share one numbering.
class TestUndoWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_CORPUS();
        QVERIFY(m_dir.isValid());
        const QString failure = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // With this off the "Delete files" step asks nothing, and the question about signatures
        // stays the only message the changes leave.
        Options().ConfirmationOnDelete = false;
    }

    void everyChangeBackToTheSavedBytesAndForward()
    {
        TMainF window;
        QVERIFY(ShowPackageFiles(window, CopyCorpus(kHelloSis, m_work)));
        window.ShowView(TMainF::InfoView);
        // This saved file, not the corpus copy, is the reference for everything that follows, so
        // it is written before edit mode and the first change.
        const QString saved = SaveAsIn(window, m_work, QStringLiteral("saved.sis"));
        QVERIFY(!saved.isEmpty());
        window.EditPackage();
        // Drops what entering edit mode reported, so the check after the changes sees their
        // messages alone.
        TDialogs::TakeMessages();
        QAction *undo = window.findChild<QAction *>(QStringLiteral("UndoMenuItem"));
        QAction *redo = window.findChild<QAction *>(QStringLiteral("RedoMenuItem"));
        // Entering edit mode is not itself a step that can be undone.
        QVERIFY(!undo->isEnabled());
        const QString added = m_work + QStringLiteral("/readme.txt");
        QFile text(added);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate) && text.write("added\n") > 0);
        // Closed here so the text is on disk before the "Add file entry" step picks the file.
        text.close();

        // The name must be the exact text the Undo and Redo items show after their verb. The
        // functions capture the window and the path by reference, so they may run only inside this
        // method. Order matters: the last step deletes from the list the step before it added to.
        const struct
        {
            QString change;
            std::function<void()> make;
            int view; // where the change shows
        } changes[] = {
            { QStringLiteral("Delete signatures"),
                [&] {
                    // Queued first, because the question comes up inside the command.
                    TDialogs::QueueAnswer(QMessageBox::Yes);
                    window.DeleteSignatures();
                },
                TMainF::InfoView },
            { QStringLiteral("Add language"),
                [&] {
                    // Each handler is registered before the call that opens its dialog, as that
                    // call doesn't return while a modal dialog is open. The one for the inner
                    // dialog is therefore set up from inside the outer one, just before the button
                    // that opens it.
                    WhenModal(QStringLiteral("PropsF"), [](QWidget *dialog) {
                        WhenModal(QStringLiteral("NameEntryF"), [](QWidget *entry) {
                            auto *box = child<QComboBox>(entry, "NameEntryLanguageBox");
                            // Found by its ending, so the order of the languages in the box
                            // doesn't matter. Without a match findText gives -1 and the box is
                            // left with no choice.
                            box->setCurrentIndex(box->findText(QStringLiteral("(FR)"), Qt::MatchEndsWith));
                            child<QLineEdit>(entry, "NameEntryEdit")->setText(QStringLiteral("Bonjour"));
                            click(entry, "NameEntryConfirmBtn");
                        });
                        click(dialog, "AddNameBtn");
                        click(dialog, "OkBtn");
                    });
                    window.EditField(QStringLiteral("PkgNameValue"));
                },
                TMainF::InfoView },
            { QStringLiteral("Version"),
                [&] {
                    WhenModal(QStringLiteral("PkgVerF"), [](QWidget *dialog) {
                        // The cast relies on the object name the handler waited for. The value has
                        // to differ from the package's own, or the bytes would not change and the
                        // loop below would fail.
                        static_cast<TPkgVerF *>(dialog)->Edit(0)->setValue(7);
                        click(dialog, "OkBtn");
                    });
                    window.EditField(QStringLiteral("VersionValue"));
                },
                TMainF::InfoView },
            { QStringLiteral("Install type"),
                [&] {
                    QTest::mouseClick(
                        window.Summary()->Field(QStringLiteral("InstallTypeValue")), Qt::LeftButton);
                    // Qt sends activated only for a choice made by the user, not for
                    // setCurrentIndex, so the signal is emitted by hand. The click before it has
                    // to come first, as it brings up the editor looked for here.
                    Q_EMIT window.findChild<QComboBox *>(QStringLiteral("InstallTypeEditor"))->activated(1);
                },
                TMainF::InfoView },
            { QStringLiteral("Add file entry"),
                [&] {
                    window.ShowView(TMainF::ContentsView);
                    TDialogs::QueuePath(added);
                    WhenModal(QStringLiteral("FPEditF"), [](QWidget *dialog) { click(dialog, "OkBtn"); });
                    window.AddFileEntryCommand();
                },
                TMainF::ContentsView },
            { QStringLiteral("Delete files"),
                [&] {
                    window.FileList()->setCurrentIndex(window.FileModel()->index(0));
                    window.DeleteSelectedFiles();
                },
                TMainF::ContentsView },
        };
        // Holds one entry more than the table: states[i] is the package before changes[i] and
        // states[i + 1] after it, so six changes give seven states. The signing texts run parallel
        // to it.
        QList<QByteArray> states { bytesOf(window) };
        // Ties the in-memory bytes to the file on disk; from here on, equal to states[0] means
        // equal to the saved file.
        QCOMPARE(states.first(), contentsOf(saved));
        QStringList signing { FieldText(window, QStringLiteral("SigningStatusValue")) };
        for (const auto &change : changes) {
            change.make();
            QCOMPARE(undo->text(), QStringLiteral("&Undo ") + change.change);
            QVERIFY(undo->isEnabled());
            QVERIFY(!redo->isEnabled());
            states << bytesOf(window);
            signing << FieldText(window, QStringLiteral("SigningStatusValue"));
            // A change that left the bytes alone would make its undo and redo checks pass without
            // proving anything.
            QVERIFY2(states.last() != states.at(states.size() - 2), qPrintable(change.change));
        }
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Are you sure you want to delete all signatures?" });
        QVERIFY(window.windowTitle().contains(u'*'));

        const int count = int(std::size(changes));
        // Undoing changes[i] must bring back states[i]. The first press, with i = 5, takes back
        // "Delete files", and Redo then offers that same change.
        for (int i = count - 1; i >= 0; --i) {
            PressOn(window, QKeySequence(Qt::CTRL | Qt::Key_Z));
            QVERIFY2(bytesOf(window) == states.at(i), qPrintable(changes[i].change));
            QCOMPARE(redo->text(), QStringLiteral("&Redo ") + changes[i].change);
            QCOMPARE(FieldText(window, QStringLiteral("SigningStatusValue")), signing.at(i));
            // The star stays until the very last undo, since only states[0] matches the saved
            // file.
            QCOMPARE(window.windowTitle().contains(u'*'), i != 0);
            window.ShowView(changes[i].view);
            SaveScreenshot(&window, shotName("undo", i, changes[i].change));
        }
        QVERIFY(!undo->isEnabled());
        QVERIFY(!ProjectNotify().Modified());
        QCOMPARE(FieldText(window, QStringLiteral("SigningStatusValue")), QStringLiteral("Signed (valid)"));
        // Saved now, the file is the one saved before the changes, byte for byte.
        const QString back = SaveAsIn(window, m_work, QStringLiteral("back.sis"));
        QCOMPARE(contentsOf(back), contentsOf(saved));

        // The steps to redo have to outlast the save just made. Even steps press Ctrl+Y and odd
        // ones Ctrl+Shift+Z, so both shortcuts are covered; redoing changes[i] leads to states[i +
        // 1].
        for (int i = 0; i < count; ++i) {
            PressOn(window,
                QKeySequence(i % 2 ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)
                                   : QKeySequence(Qt::CTRL | Qt::Key_Y)));
            QVERIFY2(bytesOf(window) == states.at(i + 1), qPrintable(changes[i].change));
            QCOMPARE(FieldText(window, QStringLiteral("SigningStatusValue")), signing.at(i + 1));
            window.ShowView(changes[i].view);
            SaveScreenshot(&window, shotName("redo", i + 1, changes[i].change));
        }
        QVERIFY(!redo->isEnabled());
        // The latest save was made at states[0], so the redone changes count as unsaved again.
        QVERIFY(ProjectNotify().Modified());
        const QString forward = SaveAsIn(window, m_work, QStringLiteral("forward.sis"));
        QCOMPARE(contentsOf(forward), states.last());
        ProjectNotify().SetModified(false);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output is included right after
// it.
CORPUS_TEST_MAIN(TestUndoWindow)
#include "tst_undowindow.moc"
