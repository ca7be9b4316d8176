// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The signing dialog's logic without widgets: its list rows, questions and checks, the profiles it
// keeps in the key-pair store, and signing real packages with keys made by openssl, verified by
// OpenSSL after saving and reopening.

#include "app/document/packageopen.h"
#include "app/sign/signsession.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "sign/signing.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/signfiles.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unsigned, with an embedded package inside, so signing it raises the question about embedded
// components. The paths here are relative to the corpus and go through CorpusPath.
const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");
const QString kDsaSigned
    = QStringLiteral("pkg-projects/SymbianSource__oss.FCL.sf.mw.appinstall/installationservices/"
                     "swi/test/tuiscriptadaptors/scripts/testsilentinstall.SIS");
// Carries one signature already and embeds nothing: signing it twice must give three signatures
// and ask no question.
const QString kRsaSigned = QStringLiteral("pkg-projects/SymbianSource__oss.FCL.sf.os.persistentdata/"
                                          "persistentstorage/centralrepository/test/RF1.sis");
// 14 characters, within the 25 that a store keeps for a passphrase.
const QString kPassphrase = QStringLiteral("Open sesame 42");

// Lists the names in store order. A profile is addressed by its position, so comparing this list
// checks the order along with the contents.
QStringList names(const TCertStore &store)
{
    QStringList list;
    for (const TKeyPair &profile : store.items())
        list << profile.ProfileName;
    return list;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A package read from bytes built in memory; the buffer is its source stream.
struct BuiltPackage
{
    // Declared before the file that reads from it: members are destroyed in reverse order, so the
    // stream outlives its reader.
    QBuffer buffer;
    TSISFile file;

    explicit BuiltPackage(const sisbuild::Controller &top)
    {
        buffer.setData(sisbuild::Package(top));
        buffer.open(QIODevice::ReadOnly);
        file.LoadFromStream(buffer, 0);
    }
    TSISController &top() { return file.Contents().Controller(); }
};

struct CorpusPackage
{
    // Handed to OpenPackageReadOnly together with the path, and declared first so that it is
    // destroyed after the package.
    QFile source;
    std::unique_ptr<TSISFile> file;

    explicit CorpusPackage(const QString &path) { file = OpenPackageReadOnly(path, source); }
    TSISController &top() { return file->Contents().Controller(); }
};

// One name, a uid, and defaults for the rest. An empty name makes the unnamed component that the
// caption test needs.
sisbuild::Controller named(const QString &name, quint32 uid)
{
    sisbuild::Controller c;
    c.names = { name };
    c.uid = uid;
    return c;
}

// Top > Child > Grandchild, an unnamed one, then one in an if block and one in its else branch.
sisbuild::Controller tree()
{
    sisbuild::Controller top = named(QStringLiteral("Top"), 0xE0000001);
    sisbuild::Controller child = named(QStringLiteral("Child"), 0xE0000002);
    // push_back stores a copy, so the tree is built from the inside out: a grandchild added after
    // the child has gone into the top would be missing from the package.
    child.block.embedded.push_back(named(QStringLiteral("Grandchild"), 0xE0000003));
    top.block.embedded.push_back(child);
    top.block.embedded.push_back(named(QString(), 0xE0000006));
    sisbuild::If branch;
    branch.expression = sisbuild::LanguageIs(1);
    branch.block.embedded.push_back(named(QStringLiteral("In if"), 0xE0000004));
    sisbuild::ElseIf otherwise;
    otherwise.expression = sisbuild::Else();
    otherwise.block.embedded.push_back(named(QStringLiteral("In else"), 0xE0000005));
    branch.elseIfs.push_back(otherwise);
    top.block.ifs.push_back(branch);
    return top;
}

// Appends chains of one signature each that has an algorithm but no certificate. That is enough
// for counting, deleting and asking, but nothing here could be verified.
void addChains(TSISController &controller, int count)
{
    for (int i = 0; i < count; ++i) {
        TSISSignature &signature = controller.Signatures.Append().Signatures.Add();
        signature.Algorithm = kRsaSha1Oid;
    }
}

} // namespace

// Drives TSignSession as the dialog and the command line do: a profile form is checked,
// SaveProfile puts it in the store file, and Sign takes a profile by its index and adds signatures
// to an open package. A session holds the list it last read, so many tests open a second one on
// the same path to see what is on disk. Result() is 2 as long as no signature was added or removed
// and 1 afterwards.
class TestSignSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_keys;
    // Filled once by initTestCase. Qt Test runs that before any _data function, so the tables can
    // use these paths.
    signfiles::KeyPairFiles m_rsa, m_rsaTraditional, m_dsa, m_plain;

    // A session whose store lies in a fresh folder, with one profile per key pair given.
    std::unique_ptr<TSignSession> sessionWith(const QTemporaryDir &dir,
        const QList<signfiles::KeyPairFiles> &pairs, const QString &passphrase = kPassphrase)
    {
        // The Depot folder does not exist yet; saving the first profile has to create it. The
        // caller's temporary folder must outlive the session.
        auto session = std::make_unique<TSignSession>(dir.filePath(QStringLiteral("Depot/certstore.dat")));
        for (const signfiles::KeyPairFiles &pair : pairs) {
            TProfileForm form;
            form.certificate = pair.certificate;
            form.privateKey = pair.key;
            form.passphrase = passphrase;
            // The profile takes the key file's base name, which is where the "rsa" and "dsa" of
            // the later checks come from.
            form.profileName = QFileInfo(pair.key).baseName();
            // Index -1 adds a profile at the end; an index from 0 on replaces the one at that
            // position.
            session->SaveProfile(-1, form);
        }
        return session;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_keys.isValid());
        using signfiles::KeyKind;
        QVERIFY(signfiles::makeKeyPair(m_keys.path(), "rsa", KeyKind::Rsa2048Pkcs8, kPassphrase, m_rsa));
        QVERIFY(signfiles::makeKeyPair(
            m_keys.path(), "rsatrad", KeyKind::Rsa1024Traditional3Des, kPassphrase, m_rsaTraditional));
        QVERIFY(
            signfiles::makeKeyPair(m_keys.path(), "dsa", KeyKind::DsaTraditional3Des, kPassphrase, m_dsa));
        QVERIFY(signfiles::makeKeyPair(m_keys.path(), "plain", KeyKind::RsaPlain, QString(), m_plain, 30));
    }

    void componentRowsGoDepthFirst()
    {
        BuiltPackage package(tree());
        QStringList captions;
        QList<int> depths;
        for (const TComponentRow &row : ComponentRows(package.top())) {
            captions << row.caption;
            depths << row.depth;
            QCOMPARE(row.signatures, 0);
        }
        QCOMPARE(captions.size(), 6);
        // Each level indents the caption by three spaces, so Grandchild at depth 2 has six.
        QCOMPARE(captions.mid(0, 3), (QStringList { "Top", "   Child", "      Grandchild" }));
        // A component without a name still gets a caption, made up by ComponentRows.
        QVERIFY2(captions.at(3).startsWith("   Package("), qPrintable(captions.at(3)));
        QCOMPARE(captions.mid(4), (QStringList { "   In if", "   In else" }));
        // If and else blocks are walked as well but add no level: "In if" and "In else" have depth
        // 1 like Child.
        QCOMPARE(depths, (QList<int> { 0, 1, 2, 1, 1, 1 }));
    }

    void signatureRowsOfRealPackages_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("DSA") << kDsaSigned << "SHA1 with DSA";
        QTest::newRow("RSA") << kRsaSigned << "SHA1 with RSA";
    }

    void signatureRowsOfRealPackages()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QFETCH(QString, algorithm);
        CorpusPackage package(CorpusPath(path));
        const QList<TSignatureRow> rows = SignatureRows(package.top());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).count, QStringLiteral("1"));
        QCOMPARE(rows.at(0).algorithm, algorithm);
        // Passes with a dash or with more than ten characters, so that no exact date format is
        // laid down.
        QVERIFY2(rows.at(0).validity.contains(u'-') || rows.at(0).validity.size() > 10,
            qPrintable(rows.at(0).validity));
    }

    void signatureRowsOfOddChains()
    {
        BuiltPackage package(named("Odd", 0xE0000001));
        TSISController &top = package.top();
        top.Signatures.Append(); // no signature, no certificate
        // An algorithm without a known name is shown as its bare identifier.
        top.Signatures.Append().Signatures.Add().Algorithm = QStringLiteral("1.2.3.4");
        // Two signatures in one chain still make one row: the count becomes 2, and the algorithm
        // is that of the first, DSA.
        TSISSignatureCertificateChain &two = top.Signatures.Append();
        two.Signatures.Add().Algorithm = kDsaSha1Oid;
        two.Signatures.Add().Algorithm = kRsaSha1Oid;
        const QList<TSignatureRow> rows = SignatureRows(top);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).count, QStringLiteral("0"));
        QCOMPARE(rows.at(0).algorithm, QString());
        // A chain without a certificate has no validity to show; the row stays, with an empty
        // text.
        QCOMPARE(rows.at(0).validity, QString());
        QCOMPARE(rows.at(1).algorithm, QStringLiteral("1.2.3.4"));
        QCOMPARE(rows.at(2).count, QStringLiteral("2"));
        QCOMPARE(rows.at(2).algorithm, QStringLiteral("SHA1 with DSA"));
    }

    void deleteQuestion_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("question");
        const QString parents
            = "The selected component is embedded and deletion of its signature will also cause "
              "the deletion of all signatures of its parent components if they are signed";
        const QString followers
            = "All signatures succeeding to the selected one depend on it and must be deleted "
              "as well";
        const QString one = "Are you sure you would like to delete this signature?";
        const QString all = "Are you sure you would like to delete all these signatures?";
        // The component has two signatures, so index 1 is the last one and index 0 has a follower.
        // An embedded component adds the warning about its parents.
        QTest::newRow("last of the top level") << false << 1 << one;
        QTest::newRow("last of an embedded one") << true << 1 << parents + ". " + one;
        QTest::newRow("first of the top level") << false << 0 << followers + ". " + all;
        // When both warnings apply they become a dashed list, the followers first; a single one
        // runs on into the question as a sentence.
        QTest::newRow("first of an embedded one")
            << true << 0 << "- " + followers + ";\n- " + parents + ";\n\n" + all;
    }

    void deleteQuestion()
    {
        QFETCH(bool, embedded);
        QFETCH(int, index);
        QFETCH(QString, question);
        sisbuild::Controller model = named("Top", 0xE0000001);
        model.block.embedded.push_back(named("Inner", 0xE0000002));
        BuiltPackage package(model);
        TSISController &component = embedded ? *package.top().EmbeddedControllers().first() : package.top();
        // Only the chosen component gets signatures. In the embedded rows the parent stays
        // unsigned, and the warning appears all the same, since its text says "if they are
        // signed".
        addChains(component, 2);
        QCOMPARE(DeleteSignatureQuestion(component, index), question);
    }

    void deleteSignaturesFromAnIndex()
    {
        sisbuild::Controller model = named("Top", 0xE0000001);
        model.block.embedded.push_back(named("Inner", 0xE0000002));
        BuiltPackage package(model);
        TSISController &inner = *package.top().EmbeddedControllers().first();
        addChains(package.top(), 1);
        addChains(inner, 3);
        // The store path leads nowhere, which shows that deleting signatures works on the package
        // alone.
        TSignSession session(QStringLiteral("/nonexistent/certstore.dat"));
        session.DeleteSignatures(inner, 5); // no such row: nothing happens
        QCOMPARE(session.Result(), 2);
        QCOMPARE(inner.Signatures.Count(), 3);
        // Deletes from the index to the end: of rows 0, 1 and 2 only row 0 stays, because each
        // signature covers those before it.
        session.DeleteSignatures(inner, 1);
        QCOMPARE(session.Result(), 1);
        QCOMPARE(inner.Signatures.Count(), 1);
        // The parent's signature goes too.
        QCOMPARE(package.top().Signatures.Count(), 0); // it covered the inner one's bytes
    }

    void capabilitiesOfOwnFilesOnly()
    {
        sisbuild::Controller model = named("Top", 0xE0000001);
        sisbuild::File network;
        network.target = "!:\\sys\\bin\\a.exe";
        // Bits 13 and 14 belong to the top package, one from a plain file and one from a file in
        // an if block, and both must be listed. Bit 11 is in the embedded package and must not
        // show up for the top.
        network.capabilities = 1u << 13;
        model.block.files.push_back(network);
        sisbuild::If branch;
        branch.expression = sisbuild::LanguageIs(1);
        sisbuild::File local = network;
        local.capabilities = 1u << 14;
        branch.block.files.push_back(local);
        model.block.ifs.push_back(branch);
        sisbuild::Controller inner = named("Inner", 0xE0000002);
        sisbuild::File all = network;
        all.capabilities = 1u << 11; // AllFiles, of the embedded package only
        inner.block.files.push_back(all);
        model.block.embedded.push_back(inner);
        BuiltPackage package(model);
        QCOMPARE(CapabilitiesMessage(package.top()),
            QStringLiteral("Capabilities of Top:\n\nNetworkServices, LocalServices"));

        // A translated pattern is filled without printf: stray conversions stay as they are.
        SetCaptionLookup([](int number, const QString &fallback) {
            // The %s takes the package name, while %d and %n have no argument. Given to printf,
            // this pattern would read arguments that do not exist.
            return number == 146 ? QStringLiteral("%s darf %d %n:") : fallback;
        });
        // The result is kept and the lookup cleared before comparing: a failing QCOMPARE returns
        // at once and would leave the lookup set for the tests after it.
        const QString translated = CapabilitiesMessage(*package.top().EmbeddedControllers().first());
        SetCaptionLookup({});
        QCOMPARE(translated, QStringLiteral("Inner darf %d %n:\n\nAllFiles"));
    }

    void profileChecksInOrder_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        const QString cert = m_rsa.certificate;
        const QString key = m_rsa.key;
        const int c = int(TSignField::Certificate), k = int(TSignField::PrivateKey),
                  n = int(TSignField::ProfileName);
        // All three fields are empty, but only the first problem is reported. The order is
        // certificate named, certificate found, key named, key found, profile name.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << 87 << "Choose file of certificate" << c;
        QTest::newRow("missing certificate")
            << "/no/such.cer" << key << "p" << 88 << "File of the certificate not found" << c;
        // A relative name is looked up in the store's folder, here "elsewhere" below m_keys, and
        // not in m_keys itself.
        QTest::newRow("relative name outside the store's folder")
            << "rsa.cer" << key << "p" << 88 << "File of the certificate not found" << c;
        QTest::newRow("no key") << cert << ""
                                << "p" << 89 << "Choose private key file corresponding to the certificate"
                                << k;
        QTest::newRow("missing key") << cert << "/no/such.key"
                                     << "p" << 90 << "File of the private key not found" << k;
        // The path exists, so a mere test for existence would let it pass; it has to be a file.
        QTest::newRow("a folder is no key")
            << cert << m_keys.path() << "p" << 90 << "File of the private key not found" << k;
        QTest::newRow("no name") << cert << key << "" << 91 << "Enter profile name" << n;
        // A name of spaces alone counts as no name.
        QTest::newRow("blank name") << cert << key << "   " << 91 << "Enter profile name" << n;
        QTest::newRow("complete") << cert << key << "p" << 0 << "" << int(TSignField::None);
    }

    void profileChecksInOrder()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(int, message);
        QFETCH(QString, text);
        QFETCH(int, field);
        const TSignSession session(QDir(m_keys.path()).filePath("elsewhere/certstore.dat"));
        // The braces fill the form in the order of its members: certificate, key, passphrase,
        // keepPassphrase, name. The same short form is used further down, so a new member in
        // between would shift the values.
        const TSignCheck check = session.CheckProfileForm({ certificate, key, QString(), false, name });
        QCOMPARE(check.message, message);
        QCOMPARE(check.text, text);
        QCOMPARE(int(check.field), field);
    }

    void profilesInsideTheStoreFolderAreRelative()
    {
        QTemporaryDir dir;
        const QString storeFolder = dir.filePath("Depot");
        QVERIFY(QDir().mkpath(storeFolder));
        QVERIFY(QFile::copy(m_rsa.certificate, storeFolder + "/mine.cer"));
        QVERIFY(QFile::copy(m_rsa.key, storeFolder + "/mine.key"));
        TSignSession session(storeFolder + "/certstore.dat");
        // A missing store file is an empty store and not an error.
        session.Load(); // no file yet: empty
        QCOMPARE(session.Store().count(), 0);
        const int index
            = session.SaveProfile(-1, { storeFolder + "/mine.cer", m_rsa.key, kPassphrase, false, "Mine" });
        QCOMPARE(index, 0);
        QVERIFY(QFile::exists(storeFolder + "/certstore.dat"));
        // The certificate lies in the store's folder and is kept by its bare name, so that folder
        // and store can move together.
        QCOMPARE(session.Store()[0].CertFile, QStringLiteral("mine.cer"));
        QCOMPARE(session.Store()[0].KeyFile, m_rsa.key); // outside the folder: kept whole
        // The store holds the passphrase masked; it has to be unmasked before it is compared.
        QCOMPARE(UnmaskPassphrase(session.Store()[0].Passphrase), kPassphrase.toLatin1());

        // The relative name is found again after the whole folder moved.
        const QString moved = dir.filePath("Moved");
        QVERIFY(QDir().rename(storeFolder, moved));
        TSignSession again(moved + "/certstore.dat");
        again.Load();
        QCOMPARE(again.Store().count(), 1);
        // A validity can only be shown if "mine.cer" was found in the new place. The key kept its
        // full path and was not moved.
        QVERIFY(!again.ProfileValidity(0).isEmpty());
        QVERIFY(!again.CheckProfileForm(again.FormOf(0)).failed());
    }

    void editingKeepsOrReplacesThePassphrase()
    {
        QTemporaryDir dir;
        std::unique_ptr<TSignSession> session = sessionWith(dir, { m_rsa, m_dsa });
        // Taken as a copy, to compare the masked bytes after the edit.
        const QByteArray stored = session->Store()[1].Passphrase;
        const QString validityBefore = session->ProfileValidity(1);

        // The form of a stored profile keeps the masked passphrase untouched.
        TProfileForm form = session->FormOf(1);
        QVERIFY(form.keepPassphrase);
        QCOMPARE(form.profileName, QStringLiteral("dsa"));
        form.profileName = "Renamed";
        // The certificate now belongs to another key than the profile's, and saving accepts that:
        // whether the two match is checked when signing.
        form.certificate = m_plain.certificate;
        QCOMPARE(session->SaveProfile(1, form), 1);
        QCOMPARE(session->Store().count(), 2);
        QCOMPARE(session->Store()[1].Passphrase, stored);
        QCOMPARE(session->Store()[1].ProfileName, QStringLiteral("Renamed"));
        QVERIFY(!validityBefore.isEmpty());
        QVERIFY(session->ProfileValidity(1) != validityBefore); // read from the new certificate

        // Typing a new one replaces it; the file holds what the session holds.
        form.keepPassphrase = false;
        // With keepPassphrase off, the typed text is masked and replaces the stored one.
        form.passphrase = "new one";
        session->SaveProfile(1, form);
        QCOMPARE(UnmaskPassphrase(session->Store()[1].Passphrase), QByteArray("new one"));
        TSignSession reread(session->StorePath());
        reread.Load();
        QCOMPARE(reread.Store().count(), 2);
        QCOMPARE(reread.Store()[1].ProfileName, QStringLiteral("Renamed"));
        QCOMPARE(UnmaskPassphrase(reread.Store()[1].Passphrase), QByteArray("new one"));

        session->DeleteProfile(0);
        // Index 0 again: after the first deletion the second profile has moved up.
        session->DeleteProfile(0);
        // Deleting the last profile does not delete the file; an empty store of 28 bytes is
        // written.
        QCOMPARE(QFileInfo(session->StorePath()).size(), 28);
    }

    void failedSaveLeavesTheStore()
    {
        QTemporaryDir dir;
        // Needed for the folder it creates: "Depot" now exists and blocks the session below, which
        // takes that name for its store file.
        std::unique_ptr<TSignSession> session = sessionWith(dir, { m_rsa });
        // A folder where the store file should be: nothing can be written there.
        TSignSession blocked(dir.filePath("Depot"));
        // MessageOf gives the text of the error raised by the call, and an empty string when there
        // was none.
        QVERIFY(!MessageOf([&] {
            blocked.SaveProfile(-1, { m_rsa.certificate, m_rsa.key, "", false, "x" });
        }).isEmpty());
        // The profile must not stay in the list when writing failed, or the session would show
        // what no file holds.
        QCOMPARE(blocked.Store().count(), 0);
        QVERIFY(QFileInfo(dir.filePath("Depot")).isDir());
    }

    // Every change reads the store again under its lock: what another program changed meanwhile
    // stays, a profile it removed does not come back, and one it changed is not overwritten.
    void changesOfAnotherProgramStay()
    {
        QTemporaryDir dir;
        std::unique_ptr<TSignSession> mine = sessionWith(dir, { m_rsa, m_dsa });
        TSignSession other(mine->StorePath());
        other.Load();
        other.DeleteProfile(1);
        other.SaveProfile(-1, { m_plain.certificate, m_plain.key, "", false, "plain" });
        QCOMPARE(names(other.Store()), (QStringList { "rsa", "plain" }));

        // Still showing "dsa", this one removes it too: nothing left to do, "plain" stays.
        mine->DeleteProfile(1);
        QCOMPARE(names(mine->Store()), (QStringList { "rsa", "plain" }));
        TProfileForm renamed = mine->FormOf(0);
        renamed.profileName = "rsa renamed";
        QCOMPARE(mine->SaveProfile(0, renamed), 0);

        // The other still shows "rsa" as it was: its edit is refused, and it sees the store now.
        TProfileForm stale = other.FormOf(0);
        stale.profileName = "rsa edited elsewhere";
        QCOMPARE(MessageOf([&] { other.SaveProfile(0, stale); }),
            QStringLiteral("The signing profile \"rsa\" was changed or removed by another program; the "
                           "list shows the key-pair store as it is now"));
        // The refused edit still refreshes the list, so the user sees "rsa renamed" and can start
        // again from there.
        QCOMPARE(names(other.Store()), (QStringList { "rsa renamed", "plain" }));
        other.SaveProfile(-1, { m_dsa.certificate, m_dsa.key, kPassphrase, false, "third" });

        // A new profile goes after the other's, the edited one keeps its stored passphrase.
        QCOMPARE(mine->SaveProfile(-1, { m_rsa.certificate, m_rsa.key, kPassphrase, false, "fourth" }), 3);
        QCOMPARE(names(mine->Store()), (QStringList { "rsa renamed", "plain", "third", "fourth" }));
        TSignSession reread(mine->StorePath());
        reread.Load();
        QCOMPARE(reread.Store().items(), mine->Store().items());
        QCOMPARE(UnmaskPassphrase(reread.Store()[0].Passphrase), kPassphrase.toLatin1());

        // A name taken meanwhile is refused by the command line's add, under the lock.
        TSignSession stranger(mine->StorePath());
        QCOMPARE(MessageOf([&] {
            stranger.AddUniqueProfile({ m_rsa.certificate, m_rsa.key, kPassphrase, false, "third" });
        }),
            ProfileNameTakenMessage("third"));
        QCOMPARE(fileBytes(mine->StorePath()), fileBytes(reread.StorePath()));
    }

    // A store that did not read whole loses its damaged profile only where the damage was shown
    // (the dialog); the command line refuses, and a file that cannot be read at all is never
    // replaced by what little could be read.
    void damagedAndUnreadableStores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("wholeOnly");
        QTest::addColumn<QString>("error"); // empty: the change is made
        const QString corrupted = StoreCorruptedMessage() + "; it is left unchanged";
        QTest::newRow("damaged, in the dialog") << "damaged" << false << QString();
        QTest::newRow("damaged, on the command line") << "damaged" << true << corrupted;
        QTest::newRow("FIFO") << "FIFO" << false << "Not a regular file; it is left unchanged";
        // 16 * 1024 * 1024 = 16777216 bytes is the most a store may have; the test file has one
        // byte more.
        QTest::newRow("larger than a store can be")
            << "large" << false << "Too large for a key-pair store (16777217 bytes; at most 16777216)";
    }

    void damagedAndUnreadableStores()
    {
        QFETCH(QString, kind);
        QFETCH(bool, wholeOnly);
        QFETCH(QString, error);
        // Opening a FIFO for reading blocks until somebody writes to it. SIGALRM then ends the
        // process after 30 seconds.
        alarm(30); // a store that blocks fails here instead of hanging the suite
        QTemporaryDir dir;
        std::unique_ptr<TSignSession> session = sessionWith(dir, { m_rsa, m_dsa });
        const QString path = session->StorePath();
        if (kind == "damaged") {
            QByteArray bytes = fileBytes(path);
            // Twenty bytes off the end damage only the last profile, "dsa"; "rsa" before it still
            // reads whole.
            bytes.chop(20); // into the second profile
            WriteBytes(path, bytes);
        } else {
            QFile::remove(path);
            if (kind == "FIFO")
                QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            else {
                WriteBytes(path, "sparse");
                // Extends the file to its size without writing the data out.
                QVERIFY(QFile::resize(path, 16 * 1024 * 1024 + 1));
            }
        }
        // Read only for the damaged store: reading the FIFO here would block the test itself.
        const QByteArray before = kind == "damaged" ? fileBytes(path) : QByteArray();
        // Switches the session to the command line's rule, by which a store that did not read
        // whole may not be changed.
        if (wholeOnly)
            session->RequireWholeStore();
        const QString message = MessageOf([&] {
            session->SaveProfile(-1, { m_plain.certificate, m_plain.key, "", false, "added" });
        });
        alarm(0);
        QVERIFY2(error.isEmpty() ? message.isEmpty() : message.contains(error), qPrintable(message));
        if (error.isEmpty()) {
            TSignSession reread(path);
            reread.Load();
            // "dsa" was cut and is lost, and the new profile follows the one that survived.
            QCOMPARE(names(reread.Store()), (QStringList { "rsa", "added" }));
        } else if (kind == "damaged") {
            QCOMPARE(fileBytes(path), before);
        } else {
            // The FIFO must still be no regular file and the large file still over the limit; a
            // store written in their place would be a small regular file and fail here.
            QVERIFY(!QFileInfo(path).isFile() || QFileInfo(path).size() > 16 * 1024 * 1024);
        }
    }

    // A passphrase longer than the store keeps is refused whole; before, it was cut to 25.
    void tooLongPassphraseIsRefusedNotCut()
    {
        QTemporaryDir dir;
        std::unique_ptr<TSignSession> session = sessionWith(dir, { m_rsa });
        const QByteArray file = fileBytes(session->StorePath());
        // 26 characters, one more than fits.
        const QString tooLong(26, QLatin1Char('p'));
        const TProfileForm added { m_rsa.certificate, m_rsa.key, tooLong, false, "long" };
        const TSignCheck check = session->CheckProfileForm(added);
        QCOMPARE(check.text, PassphraseTooLongMessage());
        QCOMPARE(int(check.field), int(TSignField::Passphrase));
        // SaveProfile refuses by itself, so a caller that leaves out CheckProfileForm cannot store
        // a shortened passphrase either.
        QCOMPARE(MessageOf([&] { session->SaveProfile(-1, added); }), PassphraseTooLongMessage());
        TProfileForm edited = session->FormOf(0);
        edited.keepPassphrase = false;
        edited.passphrase = tooLong;
        QCOMPARE(MessageOf([&] { session->SaveProfile(0, edited); }), PassphraseTooLongMessage());
        QCOMPARE(session->Store().count(), 1);
        QCOMPARE(UnmaskPassphrase(session->Store()[0].Passphrase), kPassphrase.toLatin1());
        QCOMPARE(fileBytes(session->StorePath()), file);
        // Exactly 25 characters pass, which fixes the limit from both sides.
        edited.passphrase = tooLong.left(25);
        QVERIFY(!session->CheckProfileForm(edited).failed());
    }

    void addSignatureChecksInOrder()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        CorpusPackage package(CorpusPath(kTest1));
        TSignSession empty(dir.filePath("none/certstore.dat"));
        TSignCheck check = empty.CheckAddSignature(0, &package.top());
        QCOMPARE(check.message, 92);
        QCOMPARE(check.text, QStringLiteral("There are no keypairs to sign package against. Add them first"));
        QCOMPARE(int(check.field), int(TSignField::Profiles));

        QTemporaryDir keys;
        // Copies, because the test deletes them below while the other tests still need the
        // originals.
        signfiles::KeyPairFiles copy { keys.filePath("c.cer"), keys.filePath("c.key") };
        QVERIFY(QFile::copy(m_rsa.certificate, copy.certificate));
        QVERIFY(QFile::copy(m_rsa.key, copy.key));
        std::unique_ptr<TSignSession> session = sessionWith(dir, { copy });
        QCOMPARE(session->CheckAddSignature(-1, &package.top()).message, 93);
        QCOMPARE(session->CheckAddSignature(-1, &package.top()).text, QStringLiteral("Select profile first"));
        // A valid profile with no component selected. Without one the profile's files are still
        // checked first, as the next steps show.
        QCOMPARE(session->CheckAddSignature(0, nullptr).message, 94);
        QCOMPARE(session->CheckAddSignature(0, nullptr).text, QStringLiteral("Select component first"));
        QVERIFY(!session->CheckAddSignature(0, &package.top()).failed());
        // Now two things are wrong, and the missing certificate is reported rather than the
        // missing component.
        QVERIFY(QFile::remove(copy.certificate));
        QCOMPARE(
            session->CheckAddSignature(0, nullptr).text, QStringLiteral("File of certificate not found"));
        // With both files gone the key is named first, the reverse of the order in
        // CheckProfileForm.
        QVERIFY(QFile::remove(copy.key));
        QCOMPARE(session->CheckAddSignature(0, nullptr).text, QStringLiteral("Private key file not found"));
        QCOMPARE(session->CheckAddSignature(0, nullptr).message, 90);
        // Checking alone changes no package, so the result stays at 2.
        QCOMPARE(session->Result(), 2);
    }

    void signAndVerify_data()
    {
        QTest::addColumn<int>("pair");
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("RSA-2048, PKCS#8 with PBES2") << 0 << kRsaSha1Oid;
        QTest::newRow("RSA-1024, traditional triple DES") << 1 << kRsaSha1Oid;
        QTest::newRow("DSA, traditional triple DES") << 2 << kDsaSha1Oid;
        QTest::newRow("RSA, not encrypted") << 3 << kRsaSha1Oid;
    }

    void signAndVerify()
    {
        REQUIRE_CORPUS();
        QFETCH(int, pair);
        QFETCH(QString, algorithm);
        // The order of this list gives the "pair" numbers in the table above.
        const signfiles::KeyPairFiles files = QList { m_rsa, m_rsaTraditional, m_dsa, m_plain }.at(pair);
        QTemporaryDir dir;
        // The plain key is not encrypted, so its profile is saved without a passphrase.
        std::unique_ptr<TSignSession> session
            = sessionWith(dir, { files }, pair == 3 ? QString() : kPassphrase);
        const QString saved = dir.filePath("signed.sis");
        {
            // The package is closed at the end of this block, before the saved file is opened, so
            // the checks below rest on what was written to disk.
            CorpusPackage package(CorpusPath(kRsaSigned));
            bool asked = false;
            // Signed twice: the second signature covers the first.
            for (int i = 0; i < 2; ++i)
                session->Sign(0, package.top(), [&] { return asked = true; });
            QVERIFY(!asked); // nothing embedded
            QCOMPARE(session->Result(), 1);
            // One signature from the corpus file plus two new ones.
            QCOMPARE(package.top().Signatures.Count(), 3);
            package.file->SaveToFile(saved);
        }
        CorpusPackage reopened(saved);
        TSISController &top = reopened.top();
        QCOMPARE(top.Signatures.Count(), 3);
        QCOMPARE(top.Signatures.Item(2).Signatures.Item(0).Algorithm, algorithm);
        // All three must verify, the one from the corpus included: adding signatures may not
        // change the bytes an earlier one covers.
        QCOMPARE(signfiles::verifiedSignatures(top, top), 3);
    }

    void embeddedComponentsAnswered_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes signs the embedded package too") << true;
        QTest::newRow("No signs the top level only") << false;
    }

    void embeddedComponentsAnswered()
    {
        REQUIRE_CORPUS();
        QFETCH(bool, answer);
        QTemporaryDir dir;
        std::unique_ptr<TSignSession> session = sessionWith(dir, { m_rsa });
        const QString saved = dir.filePath("signed.sis");
        {
            CorpusPackage package(CorpusPath(kTest1));
            int asked = 0;
            session->Sign(0, package.top(), [&] {
                ++asked;
                return answer;
            });
            // The question comes once per Sign call.
            QCOMPARE(asked, 1);
            package.file->SaveToFile(saved);
        }
        CorpusPackage reopened(saved);
        TSISController &top = reopened.top();
        TSISController &inner = *top.EmbeddedControllers().first();
        QCOMPARE(top.Signatures.Count(), 1);
        // The top level is signed whatever the answer; only the embedded package depends on it.
        QCOMPARE(inner.Signatures.Count(), answer ? 1 : 0);
        QCOMPARE(signfiles::verifiedSignatures(top, top), 1);
        QCOMPARE(signfiles::verifiedSignatures(top, inner), answer ? 1 : 0);

        // Signing the embedded one afterwards drops the top level's signature.
        if (!answer) {
            // Run only after "No", when the embedded package is still unsigned. Its new signature
            // changes bytes that the top level's signature covers, so that one is dropped and the
            // count falls from 1 to 0.
            session->Sign(0, inner, [] { return true; });
            QCOMPARE(top.Signatures.Count(), 0);
            QCOMPARE(signfiles::verifiedSignatures(top, inner), 1);
        }
    }

    void signingFailuresChangeNothing_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("passphrase");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("asks"); // the question comes once key and certificate are read
        const QString empty = QDir(m_keys.path()).filePath("empty.cer");
        // Opening for writing creates the empty file; the temporary QFile closes it at the end of
        // the statement.
        QFile(empty).open(QIODevice::WriteOnly);
        // The only row that gets as far as the question: key and certificate each read well, and
        // the mismatch shows up when they are used together.
        QTest::newRow("certificate of another key") << m_dsa.certificate << m_rsa.key << kPassphrase
                                                    << "Certificate and private key do not match" << true;
        QTest::newRow("encrypted key without passphrase")
            << m_rsa.certificate << m_rsa.key << ""
            << "Error: private key is encrypted, but its password is not defined" << false;
        QTest::newRow("wrong passphrase of PKCS#8") << m_rsa.certificate << m_rsa.key << "wrong"
                                                    << "The passphrase of the private key is wrong" << false;
        QTest::newRow("empty certificate file") << empty << m_plain.key << ""
                                                << "Certificate is invalid" << false;
    }

    void signingFailuresChangeNothing()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(QString, passphrase);
        QFETCH(QString, message);
        QFETCH(bool, asks);
        QTemporaryDir dir;
        TSignSession session(dir.filePath("Depot/certstore.dat"));
        // Saving accepts every one of these profiles, even with a wrong passphrase or an empty
        // certificate; the failure comes from Sign.
        session.SaveProfile(-1, { certificate, key, passphrase, false, "p" });
        CorpusPackage package(CorpusPath(kTest1));
        bool asked = false;
        const QString text = MessageOf([&] { session.Sign(0, package.top(), [&] { return asked = true; }); });
        QVERIFY2(text.startsWith(message), qPrintable(text));
        QCOMPARE(asked, asks);
        QCOMPARE(session.Result(), 2);
        // Looks at the embedded component too, so a failure after the question may not leave a
        // half-signed package.
        for (const TComponentRow &row : ComponentRows(package.top()))
            QCOMPARE(row.signatures, 0);
    }

    void damagedPassphraseOfAProfile()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        std::unique_ptr<TSignSession> session = sessionWith(dir, { m_rsa });
        // Edits a copy of the store and writes it directly, because SaveProfile would mask
        // whatever passphrase it was given and the stored bytes would be well formed again.
        TCertStore store = session->Store();
        // Eight bytes: the escape ends before the "g", which is no hexadecimal digit, and seven
        // letters follow.
        store[0].Passphrase = QByteArray("\x01garbage", 8);
        store.SaveStore(session->StorePath());
        // Loading does not look into the passphrase, so the damage is noticed only when Sign has
        // to unmask it.
        session->Load();
        CorpusPackage package(CorpusPath(kTest1));
        // The callback is empty although this package embeds another: the error must come before
        // the question is asked.
        QCOMPARE(MessageOf([&] { session->Sign(0, package.top(), {}); }),
            QStringLiteral("Certificate store format is not supported"));
        QCOMPARE(package.top().Signatures.Count(), 0);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestSignSession)
#include "tst_signsession.moc"
