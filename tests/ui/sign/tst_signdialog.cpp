// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The real signing dialog driven as a user would: profiles added, edited and deleted through its
// edits, real packages signed (with the question about unsigned embedded packages answered both
// ways) and signatures deleted; signed packages are saved, reopened and checked by OpenSSL. Message
// boxes are answered from a queue, so no test waits on one.

#include "app/document/packageopen.h"
#include "app/settings/localization.h"
#include "app/sign/signsession.h"
#include "sign/certstore.h"
#include "sign/signing.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/damagedcopy.h"
#include "support/screenshot.h"
#include "support/signfiles.h"
#include "support/testpaths.h"
#include "ui/sign/signdialog.h"
#include "ui/widgets/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Two components, one embedded in the other and neither signed: the lists show it as counts 0 and
// 0. Signing its outer component therefore brings up the question about unsigned embedded
// components.
const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");
// Two components with one signature each, so the counts start at 1 and 1 and a deletion has
// something to remove on both levels.
const QString kBothSigned = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                           "appinstaller__AppinstUi__startuplistupdater__tsrc__mt_"
                                           "startuplistupdater__data__mmc__teststartlistembedded_2.sisx");
// A single component that carries one signature already. Counts in the tests that use it start
// from 1: one signing gives 2, two give 3, and the question about embedded components does not
// come up.
const QString kRsaSigned = QStringLiteral("sis/SymbianSource__oss.FCL.sf.app.conversations/"
                                          "instantmsgindicatorplugin__sis__instantmsgindicatorplugin.sisx");
// The same passphrase protects all three generated keys and is typed into the dialog, so a profile
// signs only while both uses agree. It is plain ASCII, which lets the tests compare it with stored
// bytes through toLatin1().
const QString kPassphrase = QStringLiteral("dialog pass 7");
// Compared whole with the recorded message, so the wording here and in the dialog has to change
// together.
const QString kEmbeddedQuestion
    = QStringLiteral("Some embedded components of the selected component are not signed. Sign them as well?");

// Owns an opened package for the length of a test. The accessors return references into file, so
// they are valid only while this object lives, and a Dialog opened on the contents has to be
// declared after it, to be destroyed first.
struct OpenPackage
{
    // Declared before file because members are destroyed in reverse order: the parsed package goes
    // first, while the QFile it was opened through still exists.
    QFile source;
    std::unique_ptr<TSISFile> file;

    // Opening happens in the constructor body, when source is already constructed and can be
    // handed over.
    explicit OpenPackage(const QString &path) { file = OpenPackageReadOnly(path, source); }
    TSISPackageContents &contents() { return file->Contents(); }
    TSISController &top() { return file->Contents().Controller(); }
};

// The dialog with handles on its controls, over a store in its own folder.
struct Dialog
{
    // Each Dialog gets a new folder, so no test sees the profiles of another. As the first member
    // it is removed last, after the dialog that uses the store in it is gone.
    QTemporaryDir folder;
    TSignPkgF dialog;

    // The path is set before open() calls Prepare, so the dialog works on the store of this folder
    // from its first listing on.
    Dialog() { dialog.SetStorePath(storePath()); }
    // The Depot folder does not exist in a new temporary folder, so saving the first profile has
    // to create the folder as well as the file.
    QString storePath() const { return folder.filePath(QStringLiteral("Depot/certstore.dat")); }

    // Looks a control up by both object name and type, at any depth below the dialog. A control
    // that was renamed or changed its class ends the whole run through qFatal, which is why the
    // callers use the pointer without a null check.
    template <class T> T *get(const char *name) const
    {
        T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QTreeWidget *components() const { return get<QTreeWidget>("SignComponentsList"); }
    QTreeWidget *signatures() const { return get<QTreeWidget>("SignSignaturesList"); }
    QTreeWidget *profiles() const { return get<QTreeWidget>("SigProfilesList"); }
    // The profile to sign with, chosen apart from the row selected in profiles(), which is the one
    // being edited. Both list the store's profiles in store order, so index 1 means the same
    // profile in each.
    QComboBox *choice() const { return get<QComboBox>("SignProfilesCombo"); }
    QLineEdit *cert() const { return get<QLineEdit>("SigCertEdit"); }
    QLineEdit *key() const { return get<QLineEdit>("SigKeyEdit"); }
    QLineEdit *passphrase() const { return get<QLineEdit>("SigPassphraseEdit"); }
    QLineEdit *name() const { return get<QLineEdit>("SigProfileNameEdit"); }
    QCheckBox *showLetters() const { return get<QCheckBox>("SigShowLettersCB"); }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    // Page 1 holds the profile edits; tests turn to it before they check which edit has the focus,
    // since a widget on a hidden page cannot take it.
    QTabWidget *pages() const { return get<QTabWidget>("SignPkgPages"); }

    // The dialog goes on working on contents after this returns: a later signature is put into the
    // same object that package.file then saves. A failing QVERIFY here leaves only this helper;
    // the test is marked as failed but its next lines still run.
    void open(TSISPackageContents &contents)
    {
        dialog.Prepare(contents);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // QApplication::focusWidget() is null while no window of the program is active, and
        // several tests compare it after a click or a key.
        dialog.activateWindow();
    }

    // Types a profile into the edits and presses "Add profile".
    void addProfile(const signfiles::KeyPairFiles &files, const QString &profileName, const QString &pass)
    {
        cert()->setText(files.certificate);
        key()->setText(files.key);
        // keyClicks adds to the text that is already there, so the edit is emptied first.
        passphrase()->clear();
        QTest::keyClicks(passphrase(), pass);
        name()->setText(profileName);
        // The same button saves over the selected profile when a row is selected, so this adds one
        // only while profiles() has no selection. click() needs an enabled button but not a
        // visible one, so a test can call this without turning to the profiles page.
        button("AddSigProfileBtn")->click();
    }

    // Signature counts in list order, as the texts of column 1. Embedded components are top-level
    // items too, set off by leading spaces instead of being child items, so this flat loop reaches
    // them: "1", "0" means the outer component is signed and the embedded one is not.
    QStringList counts() const
    {
        QStringList list;
        for (int i = 0; i < components()->topLevelItemCount(); ++i)
            list << components()->topLevelItem(i)->text(1);
        return list;
    }
    void selectComponent(int row) { components()->setCurrentItem(components()->topLevelItem(row)); }
    void selectProfile(int row) { profiles()->setCurrentItem(profiles()->topLevelItem(row)); }
};

// Profile names in store order, in the same form as listed() and chosen() give them, so that one
// expected list can be compared with the file, the profile list and the combo box.
QStringList names(const TCertStore &store)
{
    QStringList list;
    for (const TKeyPair &profile : store.items())
        list << profile.ProfileName;
    return list;
}

QStringList listed(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

QStringList chosen(const QComboBox *choice)
{
    QStringList texts;
    for (int i = 0; i < choice->count(); ++i)
        texts << choice->itemText(i);
    return texts;
}

// Reads the file anew at each call, so a check sees what was really written and not what the
// dialog holds in memory. The result is a snapshot and does not follow later changes.
TCertStore storeAt(const QString &path)
{
    TCertStore store;
    store.LoadStore(path);
    return store;
}

} // namespace

// Every test opens its own package and its own Dialog with a fresh store; shared between them are
// the key files and the recorded messages of TDialogs. Messages are compared as whole lists, so an
// unexpected extra box fails a test just as a missing one does.
class TestSignDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_keys;
    // The certificate of m_short has to show another validity period than that of m_rsa:
    // editingKeepsThePassphrase tells by the period text that the certificate was replaced.
    signfiles::KeyPairFiles m_rsa, m_dsa, m_short;

private Q_SLOTS:
    // Runs once before all tests, which then share the files; a test that has to remove key files
    // makes copies first. If one pair cannot be made, Qt Test runs none of the tests.
    void initTestCase()
    {
        TDialogs::SetUnattended(true);
        QVERIFY(signfiles::makeKeyPair(
            m_keys.path(), "rsa", signfiles::KeyKind::Rsa2048Pkcs8, kPassphrase, m_rsa));
        QVERIFY(signfiles::makeKeyPair(
            m_keys.path(), "dsa", signfiles::KeyKind::DsaTraditional3Des, kPassphrase, m_dsa));
        QVERIFY(signfiles::makeKeyPair(
            m_keys.path(), "short", signfiles::KeyKind::Rsa1024Traditional3Des, kPassphrase, m_short, 20));
    }

    // Runs before each test. A failed check returns from its test at once and can leave messages
    // unread, which would otherwise turn up in the first comparison of the next test.
    void init() { TDialogs::TakeMessages(); }

    void withoutStoreTheProfilesAreEmpty()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Sign package"));
        QCOMPARE(d.components()->topLevelItemCount(), 2);
        QCOMPARE(d.components()->topLevelItem(0)->text(0), QStringLiteral("Testall©-EN"));
        QCOMPARE(d.components()->topLevelItem(1)->text(0), QStringLiteral("   Sub-EN"));
        QCOMPARE(d.components()->currentItem(), d.components()->topLevelItem(0));
        QCOMPARE(d.counts(), (QStringList { "0", "0" }));
        QCOMPARE(d.profiles()->topLevelItemCount(), 0);
        QCOMPARE(d.choice()->count(), 0);
        QVERIFY(!d.button("DeleteSignatureBtn")->isEnabled());
        QVERIFY(
            d.get<QLabel>("SignHelpL")->text().contains("and press \"Add signature\" to do signing. When"));

        // Without profiles the request ends in a message and a turn to the profiles page. The
        // store file checked below must still be missing: looking for profiles does not create it.
        d.button("AddSignatureBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList { "There are no keypairs to sign package against. Add them first" });
        QCOMPARE(d.pages()->currentIndex(), 1);
        QVERIFY(!QFile::exists(d.storePath()));

        d.addProfile(m_rsa, "Mine", kPassphrase);
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QVERIFY(QFile::exists(d.storePath())); // adding a profile creates the store
        // Result() tells about the package, not the store: 1 when its signatures were changed, 2
        // when they were not. A new profile alone leaves it at 2.
        QCOMPARE(d.dialog.Result(), 2);
    }

    // CERT and KEY are replaced by the paths of the RSA pair. The rows also fix the order of the
    // checks, since only the first problem is reported: with certificate, key and name all empty,
    // the one message is about the certificate. The focus column names the edit that has to
    // receive the focus.
    void profileChecks_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Typed whole (26 characters), not cut to what the store keeps, and refused.
        QTest::newRow("passphrase-too-long") << "CERT"
                                             << "KEY"
                                             << "p" << PassphraseTooLongMessage() << "SigPassphraseEdit";
        QTest::newRow("no certificate") << ""
                                        << ""
                                        << ""
                                        << "Choose file of certificate"
                                        << "SigCertEdit";
        QTest::newRow("certificate not found") << "gone.cer"
                                               << ""
                                               << ""
                                               << "File of the certificate not found"
                                               << "SigCertEdit";
        QTest::newRow("no key") << "CERT"
                                << ""
                                << ""
                                << "Choose private key file corresponding to the certificate"
                                << "SigKeyEdit";
        QTest::newRow("key not found") << "CERT"
                                       << "/gone.key"
                                       << ""
                                       << "File of the private key not found"
                                       << "SigKeyEdit";
        QTest::newRow("no name") << "CERT"
                                 << "KEY"
                                 << ""
                                 << "Enter profile name"
                                 << "SigProfileNameEdit";
    }

    void profileChecks()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The passphrase depends on the row's tag, so the tag here and in the data function must
        // stay equal; otherwise the edit would stay empty and the row would test something else.
        // The other rows leave the passphrase empty, and none of them expects a message about
        // that.
        const QString pass = QTest::currentDataTag() == QLatin1String("passphrase-too-long")
            ? QString(26, QLatin1Char('x'))
            : QString();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        d.pages()->setCurrentIndex(1);
        d.cert()->setText(certificate == "CERT" ? m_rsa.certificate : certificate);
        d.key()->setText(key == "KEY" ? m_rsa.key : key);
        QTest::keyClicks(d.passphrase(), pass);
        QCOMPARE(d.passphrase()->text(), pass);
        d.name()->setText(name);
        if (!pass.isEmpty())
            SaveScreenshot(&d.dialog, QStringLiteral("signdialog-passphrase-too-long"));
        d.button("AddSigProfileBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(), QStringList { message });
        // The null test turns a missing focus into an empty name, so the comparison fails with a
        // readable text instead of a crash.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        QCOMPARE(d.profiles()->topLevelItemCount(), 0);
        QVERIFY(!QFile::exists(d.storePath()));
    }

    void browseAndKeyboard()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        d.pages()->setCurrentIndex(1);
        // The queued path takes the place of the user's choice in the file dialog. This one names
        // no file, so the edit has to stay empty after the message.
        TDialogs::QueuePath(m_keys.filePath("nothing.cer"));
        d.button("SigCertBrowseBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(), QStringList { "Key file not found" });
        QVERIFY(d.cert()->text().isEmpty());

        TDialogs::QueuePath(m_rsa.certificate);
        d.button("SigCertBrowseBtn")->click();
        QCOMPARE(d.cert()->text(), m_rsa.certificate);
        // With the cursor at the end, a path longer than the edit shows its file name. The cast
        // gives QCOMPARE the same type on both sides.
        QCOMPARE(d.cert()->cursorPosition(), int(m_rsa.certificate.size()));
        // A successful choice moves the focus to the next field: certificate to key, then key to
        // passphrase. Return goes on from passphrase to name, and in the name edit it adds the
        // profile.
        QCOMPARE(QApplication::focusWidget(), d.key());
        TDialogs::QueuePath(m_rsa.key);
        d.button("SigKeyBrowseBtn")->click();
        QCOMPARE(QApplication::focusWidget(), d.passphrase());

        QTest::keyClicks(d.passphrase(), kPassphrase);
        QCOMPARE(d.passphrase()->echoMode(), QLineEdit::Password);
        d.showLetters()->setChecked(true);
        QCOMPARE(d.passphrase()->echoMode(), QLineEdit::Normal);
        QTest::keyClick(d.passphrase(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.name());
        QTest::keyClicks(d.name(), "Keyboard profile");
        QTest::keyClick(d.name(), Qt::Key_Return);

        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QVERIFY(d.dialog.isVisible()); // Enter added the profile, it did not close the dialog
        QCOMPARE(d.profiles()->topLevelItemCount(), 1);
        QCOMPARE(d.profiles()->topLevelItem(0)->text(0), QStringLiteral("Keyboard profile"));
        QVERIFY(!d.profiles()->topLevelItem(0)->text(1).isEmpty());
        QCOMPARE(d.choice()->itemText(0), QStringLiteral("Keyboard profile"));
        for (QLineEdit *edit : { d.cert(), d.key(), d.passphrase(), d.name() })
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        // The check box is reset along with the edits, so the next passphrase does not start out
        // readable.
        QVERIFY(!d.showLetters()->isChecked());
        const TCertStore store = storeAt(d.storePath());
        QCOMPARE(store.count(), 1);
        QCOMPARE(UnmaskPassphrase(store[0].Passphrase), kPassphrase.toLatin1());
    }

    void editingKeepsThePassphrase()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        d.addProfile(m_rsa, "First", kPassphrase);
        d.addProfile(m_dsa, "Second", kPassphrase);
        // Kept in its stored, masked form: comparing it after the edit shows that the bytes in the
        // file stayed the same, and that the hint text did not end up as the passphrase.
        const QByteArray masked = storeAt(d.storePath())[0].Passphrase;
        const QString validity = d.profiles()->topLevelItem(0)->text(1);

        d.selectProfile(0);
        QCOMPARE(d.cert()->text(), m_rsa.certificate);
        QCOMPARE(d.name()->text(), QStringLiteral("First"));
        // The hint is real text in the edit, readable because the echo mode is Normal and marked
        // by italics. Code that reads the edit must tell it from a typed passphrase, and the check
        // box has nothing to show or hide meanwhile.
        QCOMPARE(d.passphrase()->text(), QStringLiteral("[To change the password, click here]"));
        QVERIFY(d.passphrase()->font().italic());
        QCOMPARE(d.passphrase()->echoMode(), QLineEdit::Normal);
        QVERIFY(!d.showLetters()->isEnabled());
        QVERIFY(d.button("DeleteSigProfileBtn")->isEnabled());

        // Moving through the hint with Tab or Enter leaves it; a new certificate changes the period.
        QTest::keyClick(d.passphrase(), Qt::Key_Tab);
        d.cert()->setText(m_short.certificate);
        d.name()->setText("First renamed");
        d.button("AddSigProfileBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QCOMPARE(storeAt(d.storePath())[0].Passphrase, masked);
        QCOMPARE(d.profiles()->topLevelItem(0)->text(0), QStringLiteral("First renamed"));
        QVERIFY(d.profiles()->topLevelItem(0)->text(1) != validity);
        QCOMPARE(d.choice()->itemText(0), QStringLiteral("First renamed"));
        // Saving ends the edit: with no row selected and the fields empty, the next press of the
        // same button adds a profile instead of changing this one.
        QVERIFY(d.profiles()->selectedItems().isEmpty());
        QVERIFY(d.name()->text().isEmpty());

        // The first key typed over the hint starts a new passphrase.
        d.selectProfile(0);
        QTest::keyClicks(d.passphrase(), "x");
        QVERIFY(!d.passphrase()->font().italic());
        QCOMPARE(d.passphrase()->text(), QStringLiteral("x"));
        QCOMPARE(d.passphrase()->echoMode(), QLineEdit::Password);
        QVERIFY(d.showLetters()->isEnabled());
        QTest::keyClicks(d.passphrase(), "yz");
        d.button("AddSigProfileBtn")->click();
        // Exactly xyz: the first key replaces the whole hint and is kept itself. Were it
        // swallowed, yz would be stored; were the hint kept, its text would come before the
        // letters.
        QCOMPARE(UnmaskPassphrase(storeAt(d.storePath())[0].Passphrase), QByteArray("xyz"));
        QCOMPARE(storeAt(d.storePath())[1].ProfileName, QStringLiteral("Second"));
    }

    void clearAndDelete()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        d.addProfile(m_rsa, "One", kPassphrase);
        d.addProfile(m_dsa, "Two", kPassphrase);
        d.addProfile(m_short, "Three", kPassphrase);
        // Chooses "Two" for signing, the profile deleted below, to see what the combo box does
        // when its choice disappears.
        d.choice()->setCurrentIndex(1);

        d.selectProfile(1);
        d.name()->setText("changed");
        d.key()->clear();
        // With a row selected the button does not empty the edits but fills them again from the
        // profile, including the key path that was cleared here.
        d.button("UndoSigProfileChangesBtn")->click();
        QCOMPARE(d.name()->text(), QStringLiteral("Two"));
        QCOMPARE(d.key()->text(), m_dsa.key);

        d.button("DeleteSigProfileBtn")->click();
        QCOMPARE(d.profiles()->topLevelItemCount(), 2);
        QCOMPARE(d.profiles()->topLevelItem(1)->text(0), QStringLiteral("Three"));
        QCOMPARE(d.choice()->count(), 2);
        QCOMPARE(d.choice()->currentIndex(), -1); // not silently another profile
        QVERIFY(d.profiles()->selectedItems().isEmpty());
        QVERIFY(d.name()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), d.cert());
        QVERIFY(!d.button("DeleteSigProfileBtn")->isEnabled());
        const TCertStore store = storeAt(d.storePath());
        QCOMPARE(store.count(), 2);
        QCOMPARE(store[1].ProfileName, QStringLiteral("Three"));

        // With nothing selected, Clear empties the edits.
        d.name()->setText("typed");
        d.button("UndoSigProfileChangesBtn")->click();
        QVERIFY(d.name()->text().isEmpty());
    }

    void signAndReopen_data()
    {
        QTest::addColumn<int>("pair");
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("RSA") << 0 << "SHA1 with RSA";
        QTest::newRow("DSA") << 1 << "SHA1 with DSA";
    }

    void signAndReopen()
    {
        REQUIRE_CORPUS();
        QFETCH(int, pair);
        QFETCH(QString, algorithm);
        const QString saved = m_keys.filePath("signed.sis");
        {
            // The inner block destroys the dialog and the package before the saved file is opened,
            // so the checks after it rest on the file alone.
            OpenPackage package(CorpusPath(kRsaSigned));
            Dialog d;
            d.open(package.contents());
            d.addProfile(QList { m_rsa, m_dsa }.at(pair), "Signer", kPassphrase);
            d.choice()->setCurrentIndex(0);
            d.button("AddSignatureBtn")->click();
            QCOMPARE(TDialogs::TakeMessages(), QStringList());
            // One signature was there and one is added. The new one goes to the end, at row 1,
            // while the current row stays at the first.
            QCOMPARE(d.counts(), QStringList { "2" });
            QCOMPARE(d.signatures()->topLevelItemCount(), 2);
            QTreeWidgetItem *added = d.signatures()->topLevelItem(1);
            QCOMPARE(added->text(0), QStringLiteral("1"));
            QCOMPARE(added->text(1), algorithm);
            QVERIFY(!added->text(2).isEmpty());
            QCOMPARE(d.signatures()->currentItem(), d.signatures()->topLevelItem(0));
            QVERIFY(d.button("AddSignatureBtn")->isEnabled());
            QCOMPARE(d.dialog.Result(), 1);
            package.file->SaveToFile(saved);
        }
        OpenPackage reopened(saved);
        QCOMPARE(reopened.top().Signatures.Count(), 2);
        // Both count: the added signature leaves the earlier one valid. The first argument is the
        // outermost controller, the second the one whose signatures are checked.
        QCOMPARE(signfiles::verifiedSignatures(reopened.top(), reopened.top()), 2);
    }

    void unsignedEmbeddedQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void unsignedEmbeddedQuestion()
    {
        REQUIRE_CORPUS();
        QFETCH(bool, yes);
        const QString saved = m_keys.filePath("embedded.sis");
        {
            OpenPackage package(CorpusPath(kTest1));
            Dialog d;
            d.open(package.contents());
            d.addProfile(m_rsa, "Signer", kPassphrase);
            d.choice()->setCurrentIndex(0);
            // Queued before the click, because the question is asked and answered while click() is
            // still running.
            TDialogs::QueueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
            d.button("AddSignatureBtn")->click();
            QCOMPARE(TDialogs::TakeMessages(), QStringList { kEmbeddedQuestion });
            QCOMPARE(d.counts(), (QStringList { "1", yes ? "1" : "0" }));
            package.file->SaveToFile(saved);
        }
        OpenPackage reopened(saved);
        TSISController &inner = *reopened.top().EmbeddedControllers().first();
        // Signing an embedded component strips the signatures of its parents, as deleteSignatures
        // shows. After Yes, one valid signature on each level therefore requires the embedded
        // component to be signed before the outer one.
        QCOMPARE(signfiles::verifiedSignatures(reopened.top(), reopened.top()), 1);
        QCOMPARE(inner.Signatures.Count(), yes ? 1 : 0);
        QCOMPARE(signfiles::verifiedSignatures(reopened.top(), inner), yes ? 1 : 0);
    }

    // Signed, a package whose file data is damaged still does not install: the dialog asks first,
    // naming the damaged file, once per opening; No signs nothing.
    void damagedPackageAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void damagedPackageAsksFirst()
    {
        REQUIRE_CORPUS();
        QFETCH(bool, yes);
        const TDamagedCopy damaged = WithDamagedFileData(CorpusPath(kRsaSigned));
        QVERIFY(!damaged.target.isEmpty());
        QTemporaryDir folder;
        const QString path = folder.filePath("damaged.sis");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(damaged.bytes) == damaged.bytes.size());
        // QFile buffers what it writes; closing flushes it, so the package opened next by path
        // reads the complete file.
        file.close();
        OpenPackage package(path);
        Dialog d;
        d.open(package.contents());
        d.addProfile(m_rsa, "Signer", kPassphrase);
        d.choice()->setCurrentIndex(0);
        TDialogs::TakeMessages();
        const QString question = "The data of " + damaged.target
            + " is damaged\n\nA package whose file data is damaged does not install, signed or "
              "not. Sign it anyway?";
        TDialogs::QueueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        d.button("AddSignatureBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(), QStringList { question });
        // The package starts with one signature, so Yes gives 2 and No leaves 1. The second
        // attempt below ends at 3 or again at 1.
        QCOMPARE(d.counts(), QStringList { yes ? "2" : "1" });
        QCOMPARE(d.dialog.Result(), yes ? 1 : 2);
        QVERIFY(d.button("AddSignatureBtn")->isEnabled());
        SaveScreenshot(&d.dialog, yes ? "sign-damaged-yes" : "sign-damaged-no");

        // Once the user chose to sign it, the next signature asks no more; after No it asks again.
        if (!yes)
            TDialogs::QueueAnswer(QMessageBox::No);
        d.button("AddSignatureBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(), yes ? QStringList() : QStringList { question });
        QCOMPARE(d.counts(), QStringList { yes ? "3" : "1" });
    }

    void signingChecks()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        QTemporaryDir files;
        // This test deletes the files of a profile, so it works on copies; the originals are
        // needed by the other tests.
        const signfiles::KeyPairFiles copy { files.filePath("c.cer"), files.filePath("c.key") };
        QVERIFY(QFile::copy(m_rsa.certificate, copy.certificate) && QFile::copy(m_rsa.key, copy.key));
        d.addProfile(copy, "Copy", kPassphrase);
        // Adding a profile tests neither the passphrase nor whether key and certificate belong
        // together. Both this profile and the next are accepted and fail only when used for
        // signing.
        d.addProfile(m_rsa, "Wrong passphrase", "not it");
        d.addProfile({ m_dsa.certificate, m_rsa.key }, "Mismatch", kPassphrase);
        // Tries to sign with the given profile and returns the messages. An answer is queued only
        // where a question is expected, as an unused one would stay in the queue for a later
        // question. Index -1 leaves no profile chosen.
        const auto attempt = [&](int profile, bool asks = false) {
            d.choice()->setCurrentIndex(profile);
            if (asks)
                TDialogs::QueueAnswer(QMessageBox::Yes);
            d.button("AddSignatureBtn")->click();
            return TDialogs::TakeMessages();
        };

        QCOMPARE(attempt(-1), QStringList { "Select profile first" });
        d.components()->setCurrentItem(nullptr);
        QCOMPARE(attempt(0), QStringList { "Select component first" });
        d.selectComponent(0);
        QVERIFY(attempt(1).last().startsWith("The passphrase of the private key is wrong"));
        // The key and certificate are read before the question; the signing itself then fails.
        QCOMPARE(attempt(2, true),
            (QStringList { kEmbeddedQuestion, "Certificate and private key do not match" }));
        QVERIFY(QFile::remove(copy.certificate));
        QCOMPARE(attempt(0), QStringList { "File of certificate not found" });
        // The certificate is already gone at this point, yet the message is now about the key:
        // with both files missing, the key is reported first.
        QVERIFY(QFile::remove(copy.key));
        QCOMPARE(attempt(0), QStringList { "Private key file not found" });
        // None of the failed attempts left a signature behind, not even on the embedded component
        // after Yes, and the button can be used again.
        QCOMPARE(d.counts(), (QStringList { "0", "0" }));
        QVERIFY(d.button("AddSignatureBtn")->isEnabled());
        QCOMPARE(d.dialog.Result(), 2);
    }

    void deleteSignatures()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kBothSigned));
        Dialog d;
        d.open(package.contents());
        d.addProfile(m_rsa, "Signer", kPassphrase);
        d.choice()->setCurrentIndex(0);
        QCOMPARE(d.counts(), (QStringList { "1", "1" }));

        // The only signature of the top level: the short question; No keeps it.
        QVERIFY(d.button("DeleteSignatureBtn")->isEnabled());
        TDialogs::QueueAnswer(QMessageBox::No);
        d.signatures()->setFocus();
        QTest::keyClick(d.signatures(), Qt::Key_Delete);
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList { "Are you sure you would like to delete this signature?" });
        QCOMPARE(d.counts(), (QStringList { "1", "1" }));
        QCOMPARE(d.dialog.Result(), 2);

        // Two more on the embedded component strip the top level's.
        d.selectComponent(1);
        d.button("AddSignatureBtn")->click();
        d.button("AddSignatureBtn")->click();
        QCOMPARE(d.counts(), (QStringList { "0", "3" }));
        // The middle one of three: it goes together with the one after it, and the first stays, so
        // the count falls from 3 to 1. The question names both reasons for deleting more than the
        // selected signature.
        d.signatures()->setCurrentItem(d.signatures()->topLevelItem(1));
        TDialogs::QueueAnswer(QMessageBox::Yes);
        d.button("DeleteSignatureBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList {
                "- All signatures succeeding to the selected one depend on it and must be deleted as well;\n"
                "- The selected component is embedded and deletion of its signature will also cause the "
                "deletion of all signatures of its parent components if they are signed;\n\n"
                "Are you sure you would like to delete all these signatures?" });
        QCOMPARE(d.counts(), (QStringList { "0", "1" }));
        QCOMPARE(d.signatures()->topLevelItemCount(), 1);
        QCOMPARE(d.dialog.Result(), 1);

        // The one left is the package's own, which still verifies after saving.
        const QString saved = m_keys.filePath("deleted.sis");
        package.file->SaveToFile(saved);
        OpenPackage reopened(saved);
        QCOMPARE(
            signfiles::verifiedSignatures(reopened.top(), *reopened.top().EmbeddedControllers().first()), 1);
        d.selectComponent(0);
        QVERIFY(!d.button("DeleteSignatureBtn")->isEnabled());
    }

    void capabilities()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        // A right click on a row selects it and pops up the menu.
        const QPoint row = d.components()->visualItemRect(d.components()->topLevelItem(1)).center();
        // The signal carries a position in viewport coordinates, which is also what visualItemRect
        // returns. The menu is checked after the emit, so its slot has to return while the menu is
        // open; one that waited for a choice would block the test here.
        Q_EMIT d.components()->customContextMenuRequested(row);
        QCOMPARE(d.components()->currentItem(), d.components()->topLevelItem(1));
        auto *menu = d.get<QMenu>("SignComponentMenu");
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions(), QList<QAction *> { d.dialog.CapabilitiesAction() });
        QCOMPARE(d.dialog.CapabilitiesAction()->text(), QStringLiteral("Capabilities"));
        menu->hide();
        d.dialog.CapabilitiesAction()->trigger();
        const QStringList shown = TDialogs::TakeMessages();
        QCOMPARE(shown.size(), 1);
        // The caption is used without the leading spaces that show the nesting in the list.
        QVERIFY2(shown.first().startsWith("Capabilities of Sub-EN:\n\n"), qPrintable(shown.first()));
    }

    void languageCaptions()
    {
        REQUIRE_CORPUS();
        TUILanguage language;
        language.Id = 1031;
        language.Loaded = true;
        // Text 60 is the heading of the component column and 65 that of the profile column. Column
        // 1 gets no translation here, so its heading has to stay "Signatures".
        language.Localization.CaptionTexts.SetLines({ "60=Komponente", "65=Profilname" });
        // A button name with 2 appended holds the caption for the time a profile is selected.
        // AddSigProfileBtn has only that one here, so without a selection it keeps its built-in
        // text.
        language.Localization.ControlCaptions.SetLines({ "AddSignatureBtn=Signieren",
            "AddSigProfileBtn2=Speichern", "UndoSigProfileChangesBtn=Leeren" });
        // The language is made current before the dialog is constructed, so every caption is set
        // up under it.
        MakeCurrent(language);
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        d.addProfile(m_rsa, "One", kPassphrase);
        const QString help = d.get<QLabel>("SignHelpL")->text();
        const QString component = d.components()->headerItem()->text(0);
        const QString profile = d.profiles()->headerItem()->text(0);
        const QString signatures = d.components()->headerItem()->text(1);
        const QString unselectedAdd = d.button("AddSigProfileBtn")->text();
        d.selectProfile(0);
        const QString selectedAdd = d.button("AddSigProfileBtn")->text();
        const QString selectedClear = d.button("UndoSigProfileChangesBtn")->text();
        // The texts are collected first and compared only after the reset: a failed comparison
        // returns from the test and would leave the language in force for the tests that follow.
        ResetLocalization();

        QCOMPARE(component, QStringLiteral("Komponente"));
        QCOMPARE(profile, QStringLiteral("Profilname"));
        QCOMPARE(signatures, QStringLiteral("Signatures"));
        QVERIFY(help.contains("press \"Signieren\" to do signing"));
        QCOMPARE(unselectedAdd, QStringLiteral("Add profile"));
        QCOMPARE(selectedAdd, QStringLiteral("Speichern"));
        QCOMPARE(selectedClear, QStringLiteral("Leeren")); // no "2" caption: the other one stays
    }

    // Another program changes the store while the dialog is open: the dialog's own changes are
    // made on the store as it is then, keep what the other one did, and the lists show it.
    void anotherProgramChangesTheStore()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kTest1));
        Dialog d;
        d.open(package.contents());
        d.addProfile(m_rsa, "Mine", kPassphrase);
        d.addProfile(m_dsa, "Removed elsewhere", kPassphrase);
        d.choice()->setCurrentIndex(1);

        // A second session on the same file plays the other program. It keeps its own copy of the
        // profiles, and the dialog learns of its changes only through the file.
        TSignSession other(d.storePath());
        other.Load();
        other.DeleteProfile(1);
        // Index -1 adds a profile instead of replacing one. The file now holds "Mine" and
        // "Theirs", while the dialog still lists "Mine" and "Removed elsewhere".
        other.SaveProfile(-1, { m_short.certificate, m_short.key, kPassphrase, false, "Theirs" });

        d.addProfile(m_short, "Added here", kPassphrase);
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        const QStringList three { "Mine", "Theirs", "Added here" };
        QCOMPARE(names(storeAt(d.storePath())), three);
        QCOMPARE(listed(d.profiles()), three);
        QCOMPARE(chosen(d.choice()), three);
        QCOMPARE(d.choice()->currentIndex(), -1); // the chosen profile is gone, none took its place
        d.pages()->setCurrentIndex(1);
        SaveScreenshot(&d.dialog, QStringLiteral("signdialog-store-changed-elsewhere"));

        // A profile the other program renamed meanwhile is not overwritten by an edit made here.
        d.choice()->setCurrentIndex(0);
        TProfileForm renamed = other.FormOf(1);
        renamed.profileName = "Theirs renamed";
        other.SaveProfile(1, renamed);
        // The dialog's row 1 still says "Theirs", but the file has "Theirs renamed" there. Saving
        // has to notice the difference, drop the edit and list the store afresh.
        d.selectProfile(1);
        d.name()->setText("Edited here");
        d.button("AddSigProfileBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(),
            QStringList {
                "The signing profile \"Theirs\" was changed or removed by another program; the list "
                "shows the key-pair store as it is now" });
        const QStringList now { "Mine", "Theirs renamed", "Added here" };
        QCOMPARE(names(storeAt(d.storePath())), now);
        QCOMPARE(listed(d.profiles()), now);
        QCOMPARE(d.choice()->currentText(), QStringLiteral("Mine"));

        // Deleting a profile the other program removed already: it stays removed, nothing else goes.
        other.Load();
        // Index 2 is "Added here", which the dialog wrote, hence the Load before. The dialog still
        // lists it, and deleting it there ends without a message, as the wanted state is already
        // reached.
        other.DeleteProfile(2);
        d.selectProfile(2);
        d.button("DeleteSigProfileBtn")->click();
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QCOMPARE(listed(d.profiles()), (QStringList { "Mine", "Theirs renamed" }));
        QCOMPARE(d.choice()->currentText(), QStringLiteral("Mine"));
    }

    void executeReturnsWhetherSomethingChanged()
    {
        REQUIRE_CORPUS();
        OpenPackage package(CorpusPath(kRsaSigned));
        Dialog d;
        // Execute blocks until the dialog closes, so the key press is scheduled beforehand and
        // arrives from the event loop running inside it.
        QTimer::singleShot(0, &d.dialog, [&] { QTest::keyClick(&d.dialog, Qt::Key_Escape); });
        QCOMPARE(d.dialog.Execute(package.contents()), 2);

        QTimer::singleShot(0, &d.dialog, [&] {
            TDialogs::QueueAnswer(QMessageBox::Yes);
            d.button("DeleteSignatureBtn")->click();
            d.dialog.reject();
        });
        // The dialog was closed with reject(), yet the result is 1: it tells whether the package
        // was changed, not how the dialog was closed. The deletion is not undone either.
        QCOMPARE(d.dialog.Execute(package.contents()), 1);
        QCOMPARE(package.top().Signatures.Count(), 0);

        // Opened again, the dialog starts unchanged.
        QTimer::singleShot(0, &d.dialog, [&] { d.dialog.reject(); });
        // The same dialog object is used a third time, so the 1 of the previous run must have been
        // reset when it was opened.
        QCOMPARE(d.dialog.Execute(package.contents()), 2);
    }
};

CORPUS_TEST_MAIN(TestSignDialog)
#include "tst_signdialog.moc"
