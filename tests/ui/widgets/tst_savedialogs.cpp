// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The save dialogs: the name asked about is the name written. A suffix is added before anything is
// checked, replacing an existing file always asks, a write-protected one says so, and No leaves
// the file as it was.

#include "../main/mainwindowfixture.h"
#include "app/document/projectnotify.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/widgets/dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace uitest;

namespace {

const QString kHello = kHelloSis;

// A missing or unreadable file gives the same empty array as an empty one, so comparing with a
// non-empty text also proves that the file is there.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False when the file cannot be opened, written in full or protected; callers wrap it in QVERIFY,
// so that no test goes on with half a setup.
bool writeFile(const QString &path, const QByteArray &bytes, bool writeProtected = false)
{
    // An older file goes first: a write-protected one could not be opened for writing, and the new
    // one shall not inherit its permissions.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing flushes the buffered bytes before the permissions are changed by path.
    file.close();
    return !writeProtected || QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
}

// The question names the bare file, without its folder. Both texts are compared in full with what
// TDialogs recorded, so a change of wording in the program must be made here too.
QString existsQuestion(const QString &name)
{
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name);
}

QString protectedQuestion(const QString &name)
{
    return QStringLiteral("%1 already exists and is write-protected.\nDo you want to replace it?").arg(name);
}

// The suffix rules of the program's save dialogs, by name.
QList<TDialogs::TSaveSuffix> rulesNamed(const QString &name)
{
    // One rule per filter, in the order of the filters: first the suffixes left alone, then the
    // one added to any other name. With filter 1 "victim" becomes victim.sisx, while victim.SISX
    // stays as it is even with filter 0.
    const QStringList package = { "sis", "sisx" };
    if (name == "package")
        return { { package, "sis" }, { package, "sisx" }, { package, "sis" } };
    if (name == "pkg")
        return { { { "pkg" }, "pkg" } };
    // With no suffixes listed, any suffix counts as the name's own: icon.png stays, and only a
    // bare "icon" becomes icon.svg.
    if (name == "image")
        return { { {}, "svg" } };
    // Any other name, such as "none" in the table below, gives no rules, and the name is then used
    // as typed.
    return {};
}

} // namespace

// Most tests run the dialogs unattended: names and answers are queued in TDialogs before the call
// that uses them, and the questions asked are fetched afterwards with TakeMessages. Queues and
// messages outlive a single call, so each test has to start with them drained.
class TestSaveDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Folder for all files of a test. It is emptied before each test function and each data row,
    // so tests may count the files in it.
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Fetching the messages also clears them; without this, questions left by a failed test would
    // turn up in the next one's comparison.
    void init()
    {
        TDialogs::TakeMessages();
        QDir(m_work).removeRecursively();
        QDir().mkpath(m_work);
    }

    // typed: the names given to the dialog one after the other (a No shows it again); answers:
    // "y" or "n" for each question; asked: the files asked about.
    void nameIsCompletedBeforeItIsChecked_data()
    {
        QTest::addColumn<QString>("rules");
        // Index from 0 of the name filter chosen together with each typed name; it picks the
        // suffix rule.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("answers");
        // Empty when the dialog ends without a file.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("asked");
        // Only one name is queued, so after the No the dialog comes back, finds no further name
        // and counts as cancelled.
        QTest::newRow("sis added, then asked about")
            << "package" << 0 << QStringList { "victim" } << QStringList { "victim.sis" } << "n"
            << "" << QStringList { existsQuestion("victim.sis") };
        QTest::newRow("sis added, replaced")
            << "package" << 0 << QStringList { "victim" } << QStringList { "victim.sis" } << "y"
            << "victim.sis" << QStringList { existsQuestion("victim.sis") };
        // Both files exist, but only the one the filter leads to may be asked about.
        QTest::newRow("sisx by the filter") << "package" << 1 << QStringList { "victim" }
                                            << QStringList { "victim.sis", "victim.sisx" } << "n"
                                            << "" << QStringList { existsQuestion("victim.sisx") };
        // The existing file bears the name as typed. A check made before the suffix is added would
        // ask about it, although victim.sis is what gets written.
        QTest::newRow("the name without suffix is not the file written")
            << "package" << 0 << QStringList { "victim" } << QStringList { "victim" } << ""
            << "victim.sis" << QStringList();
        QTest::newRow("own suffix kept in any case")
            << "package" << 0 << QStringList { "victim.SISX" } << QStringList() << ""
            << "victim.SISX" << QStringList();
        // Filter 2 uses the third rule. The foreign suffix is kept and sis follows it, so the
        // existing notes.txt is not touched and not asked about.
        QTest::newRow("other suffix gets sis")
            << "package" << 2 << QStringList { "notes.txt" } << QStringList { "notes.txt" } << ""
            << "notes.txt.sis" << QStringList();
        QTest::newRow("no shows the dialog again")
            << "package" << 0 << QStringList { "victim", "other" } << QStringList { "victim.sis" } << "n"
            << "other.sis" << QStringList { existsQuestion("victim.sis") };
        QTest::newRow("pkg script") << "pkg" << 0 << QStringList { "script" } << QStringList { "script.pkg" }
                                    << "y"
                                    << "script.pkg" << QStringList { existsQuestion("script.pkg") };
        QTest::newRow("image of a kind")
            << "image" << 0 << QStringList { "icon" } << QStringList { "icon.svg" } << "n"
            << "" << QStringList { existsQuestion("icon.svg") };
        // The reverse trap: icon.svg exists, but icon.png has a suffix already and is free, so
        // there is nothing to ask.
        QTest::newRow("image with a suffix of its own")
            << "image" << 0 << QStringList { "icon.png" } << QStringList { "icon.svg" } << ""
            << "icon.png" << QStringList();
        QTest::newRow("no suffix rule")
            << "none" << 0 << QStringList { "data" } << QStringList { "data" } << "y"
            << "data" << QStringList { existsQuestion("data") };
        QTest::newRow("cancelled") << "package" << 0 << QStringList() << QStringList { "victim.sis" } << ""
                                   << "" << QStringList();
    }

    void nameIsCompletedBeforeItIsChecked()
    {
        QFETCH(QString, rules);
        QFETCH(int, filter);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, existing);
        QFETCH(QString, answers);
        QFETCH(QString, written);
        QFETCH(QStringList, asked);
        for (const QString &name : existing)
            QVERIFY(writeFile(m_work + u'/' + name, "theirs"));
        for (const QString &name : typed)
            TDialogs::QueuePath(m_work + u'/' + name, filter);
        // One answer per expected question; rows that expect none queue none.
        for (const QChar answer : answers)
            TDialogs::QueueAnswer(answer == u'y' ? QMessageBox::Yes : QMessageBox::No);
        int chosen = 0;
        // Three filters, so that the indexes 0 to 2 used in the table all exist.
        const QString path = TDialogs::SaveFileName(nullptr, m_work, "A;;B;;C", &chosen, rulesNamed(rules));
        QCOMPARE(path, written.isEmpty() ? QString() : m_work + u'/' + written);
        QCOMPARE(TDialogs::TakeMessages(), asked);
        // The dialog only chooses a name. Even after a Yes the old contents are still there, since
        // replacing them is the caller's work.
        for (const QString &name : existing)
            QCOMPARE(readAll(m_work + u'/' + name), QByteArray("theirs"));
        TDialogs::QueuePath(QString()); // nothing left queued for the next row
        TDialogs::SaveFileName(nullptr, m_work, "A", &chosen);
    }

    // A write-protected file says so; No leaves it protected, Yes lifts the protection so that the
    // new file can take its place.
    void writeProtectedFileSaysSo_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }

    void writeProtectedFileSaysSo()
    {
        QFETCH(bool, replace);
        const QString victim = m_work + QStringLiteral("/victim.sis");
        QVERIFY(writeFile(victim, "theirs", true));
        // Typed without its suffix, so the protection must be looked up for the completed name.
        TDialogs::QueuePath(m_work + QStringLiteral("/victim"), 0);
        TDialogs::QueueAnswer(replace ? QMessageBox::Yes : QMessageBox::No);
        int filter = 0;
        const QString path = TDialogs::SaveFileName(nullptr, m_work, "A", &filter, rulesNamed("package"));
        QCOMPARE(TDialogs::TakeMessages(), QStringList { protectedQuestion("victim.sis") });
        QCOMPARE(path, replace ? victim : QString());
        // The owner's write permission is back exactly when the answer was Yes; after a No the
        // file must be as protected as before.
        QCOMPARE(QFileInfo(victim).permission(QFile::WriteOwner), replace);
        QCOMPARE(readAll(victim), QByteArray("theirs"));
    }

    // The real dialogs: "victim" typed into the file dialog asks once, about victim.sis, in a
    // message box; No brings the file dialog back, where Esc cancels.
    void fileDialogAsksAboutTheFileWritten()
    {
        const QString victim = m_work + QStringLiteral("/victim.sis");
        QVERIFY(writeFile(victim, "theirs"));
        // The name as typed exists too, so a question about "victim" instead of victim.sis would
        // show up in the texts collected below.
        QVERIFY(writeFile(m_work + QStringLiteral("/victim"), "the name typed"));
        QStringList shown;
        // Each handler is set up before the action that opens its dialog, because a modal dialog
        // holds up the code that opened it until it closes. That is why they are nested: file
        // dialog, question, file dialog again.
        WhenModal(QStringLiteral("SaveFileDialog"), [&](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("victim"));
            SaveScreenshot(dialog, QStringLiteral("savedialogs-file-dialog"));
            WhenModal(QStringLiteral("MessageBox"), [&](QWidget *box) {
                shown << static_cast<QMessageBox *>(box)->text();
                SaveScreenshot(box, QStringLiteral("savedialogs-replace-question"));
                WhenModal(QStringLiteral("SaveFileDialog"), [&](QWidget *again) {
                    // The dialog that comes back proposes the completed name, victim.sis, not the
                    // "victim" typed before.
                    shown << again->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                    QTest::keyClick(again, Qt::Key_Escape);
                });
                static_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
            });
            QTest::keyClick(name, Qt::Key_Return);
        });
        // Real dialogs are needed for this one call. Unattended mode returns before the first
        // check, since a failing QCOMPARE leaves the function at once and later tests would then
        // wait for a user.
        TDialogs::SetUnattended(false);
        int filter = 0;
        const QString path = TDialogs::SaveFileName(nullptr, m_work + QStringLiteral("/"),
            QStringLiteral("SIS Package (*.sis);;SISX package (*.sisx)"), &filter, rulesNamed("package"));
        TDialogs::SetUnattended(true);
        QCOMPARE(path, QString());
        QCOMPARE(shown, (QStringList { existsQuestion("victim.sis"), "victim.sis" }));
        // Questions shown in a real message box are recorded as well, and there was just one.
        QCOMPARE(TDialogs::TakeMessages(), QStringList { existsQuestion("victim.sis") });
        QCOMPARE(readAll(victim), QByteArray("theirs"));
    }

    // The case that was found: Save as proposes the name without extension, "victim" and Enter
    // replaced a different, write-protected victim.sis without a question and without a backup.
    void saveAsOverAnotherPackageAsks()
    {
        REQUIRE_CORPUS();
        const QString opened = CopyCorpus(kHello, m_work);
        const QString victim = m_work + QStringLiteral("/victim.sis");
        QVERIFY(writeFile(victim, "someone else's package", true));
        TMainF window;
        window.resize(900, 640);
        window.show();
        QVERIFY(window.OpenPackage(opened));
        // Drops whatever opening the package reported, so that only the save question is compared.
        TDialogs::TakeMessages();

        TDialogs::QueuePath(m_work + QStringLiteral("/victim"), 0);
        QVERIFY(!window.SavePackageAs()); // the question's default is No
        QCOMPARE(TDialogs::TakeMessages(), QStringList { protectedQuestion("victim.sis") });
        QCOMPARE(readAll(victim), QByteArray("someone else's package"));
        QVERIFY(!QFileInfo(victim).permission(QFile::WriteOwner));
        // A refused save leaves the window on the package it had open.
        QCOMPARE(window.DisplayPath(), opened);

        // The first attempt used up the queued name, so it is queued again, this time with an
        // answer.
        TDialogs::QueuePath(m_work + QStringLiteral("/victim"), 0);
        TDialogs::QueueAnswer(QMessageBox::Yes);
        QVERIFY(window.SavePackageAs());
        QCOMPARE(TDialogs::TakeMessages(), QStringList { protectedQuestion("victim.sis") });
        // Nothing was edited, so the file saved is the opened one byte for byte.
        QCOMPARE(readAll(victim), readAll(opened));
        QCOMPARE(window.DisplayPath(), victim);
        // Only the opened file is backed up.
        QCOMPARE(QDir(m_work).entryList(QDir::Files),
            (QStringList { QFileInfo(opened).fileName(), "victim.sis" }));
        SaveScreenshot(&window, QStringLiteral("savedialogs-saved-over-another"));
    }

    // Saving over the opened file asks too, and then keeps the backup rule: one backup per opening.
    void saveAsOverTheOpenedFileAsksAndBacksUp()
    {
        REQUIRE_CORPUS();
        const QString opened = CopyCorpus(kHello, m_work);
        const QByteArray original = readAll(opened);
        TMainF window;
        QVERIFY(window.OpenPackage(opened));
        window.EditPackage();
        TDialogs::TakeMessages();
        // The version is changed directly in the data, past the editor's controls, so the project
        // has to be marked as modified by hand.
        window.Package()->Contents().Controller().Info.Version.Major = 9;
        ProjectNotify().MarkModified();
        // Only the last suffix is dropped ("a.b.sis" gives "a.b"), and the filter is chosen so
        // that the dialog adds the same one again and arrives at the opened file.
        const QString stem = m_work + u'/' + QFileInfo(opened).completeBaseName();
        const int filter = QFileInfo(opened).suffix() == QLatin1String("sisx") ? 1 : 0;

        TDialogs::QueuePath(stem, filter);
        TDialogs::QueueAnswer(QMessageBox::No);
        QVERIFY(!window.SavePackageAs());
        QCOMPARE(TDialogs::TakeMessages(), QStringList { existsQuestion(QFileInfo(opened).fileName()) });
        // A No must have no side effects: same bytes, still marked as modified, and no backup made
        // ahead of the answer.
        QCOMPARE(readAll(opened), original);
        QVERIFY(ProjectNotify().Modified());
        QVERIFY(!QFileInfo::exists(opened + QStringLiteral(".bak")));

        // Saved twice on purpose. A second backup would overwrite the first with the edited
        // package, and the .bak file would no longer equal the original.
        for (int i = 0; i < 2; ++i) {
            TDialogs::QueuePath(stem, filter);
            TDialogs::QueueAnswer(QMessageBox::Yes);
            QVERIFY(window.SavePackageAs());
        }
        QCOMPARE(readAll(opened + QStringLiteral(".bak")), original);
        // The package and its single backup.
        QCOMPARE(QDir(m_work).entryList(QDir::Files).size(), 2);
        QVERIFY(window.OpenPackage(opened));
        QCOMPARE(window.Package()->Contents().Controller().Info.Version.Major, 9);
    }
};

CORPUS_TEST_MAIN(TestSaveDialogs)
#include "tst_savedialogs.moc"
