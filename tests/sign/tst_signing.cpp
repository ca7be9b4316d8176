// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "base/texts.h"
#include "keyfixtures.h"
#include "sign/certstore.h"
#include "sign/defaultstore.h"
#include "sign/keysign.h"
#include "sign/privatekey.h"
#include "sign/signing.h"
#include "sign/signprofile.h"
#include "sis/controller.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "writtenchains.h"
#include "x509/x509.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace written_chains;

namespace {

// Takes a test model through its binary form and the real reader, so the tests sign a controller
// as it would be loaded, not one put together in memory.
std::unique_ptr<TSISController> readController(const sisbuild::Controller &model)
{
    const QByteArray bytes = sisbuild::ControllerField(model);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto controller = std::make_unique<TSISController>();
    controller->ReadFrom(buffer, 4); // after the type word
    return controller;
}

// Top holds three direct children: Child, one in an If and one in its ElseIf; Child holds a
// Grandchild. The names and uids differ, which keeps the written forms distinct:
// writtenChainsOfEmbedded() finds a controller by the first match of its bytes.
sisbuild::Controller embeddedTree()
{
    sisbuild::Controller top;
    top.names = { QStringLiteral("Top") };
    sisbuild::Controller child;
    child.names = { QStringLiteral("Child") };
    child.uid = 0xE0000002;
    sisbuild::Controller grandchild;
    grandchild.names = { QStringLiteral("Grandchild") };
    grandchild.uid = 0xE0000003;
    // push_back stores a copy, so the tree is built from the inside out. A grandchild added to
    // child after child went into top would be missing from the result.
    child.block.embedded.push_back(grandchild);
    top.block.embedded.push_back(child);
    sisbuild::If branch;
    branch.expression = sisbuild::LanguageIs(1);
    sisbuild::Controller inIf;
    inIf.names = { QStringLiteral("In if") };
    inIf.uid = 0xE0000004;
    branch.block.embedded.push_back(inIf);
    sisbuild::ElseIf elseBranch;
    elseBranch.expression = sisbuild::Else();
    sisbuild::Controller inElse;
    inElse.names = { QStringLiteral("In else") };
    inElse.uid = 0xE0000005;
    elseBranch.block.embedded.push_back(inElse);
    // The same copying rule holds here: the ElseIf must be complete before it joins the If, and
    // the If before it joins top.
    branch.elseIfs.push_back(elseBranch);
    top.block.ifs.push_back(branch);
    return top;
}

} // namespace

class TestSigning : public QObject
{
    Q_OBJECT

    fixtures::Pkey m_rsa1024, m_rsa2048, m_dsa;
    // Each certificate belongs to the key of the same name. Tests that need a mismatch pair a key
    // with another one's certificate.
    QByteArray m_rsa1024Cert, m_rsa2048Cert, m_dsaCert;
    TPrivateKey m_rsa1024Key, m_rsa2048Key, m_dsaKey;

    static TPrivateKey keyOf(EVP_PKEY *pkey, quint8 type)
    {
        TPrivateKey key;
        key.keyBytes = fixtures::keyFile(pkey, fixtures::KeyForm::Der, {});
        key.keyType = type;
        return key;
    }

    // Every chain of the controller verifies with OpenSSL over the bytes before it.
    static bool allVerify(const QList<WrittenChain> &chains)
    {
        for (const WrittenChain &chain : chains) {
            if (!fixtures::verify(chain.certificate, QString::fromLatin1(chain.algorithm), chain.signature,
                    chain.signedData))
                return false;
        }
        // A controller without signatures gives an empty list, which counts as a failure.
        // Otherwise a signing call that did nothing would pass.
        return !chains.isEmpty();
    }

private Q_SLOTS:
    // QTest runs this once before the tests, which then share the keys and certificates. A test
    // that needs a changed key works on its own copy.
    void initTestCase()
    {
        m_rsa1024 = fixtures::rsaKey(1024);
        m_rsa2048 = fixtures::rsaKey(2048);
        m_dsa = fixtures::dsaKey();
        m_rsa1024Cert = fixtures::selfSignedCertificate(m_rsa1024.get(), "RSA 1024");
        m_rsa2048Cert = fixtures::selfSignedCertificate(m_rsa2048.get(), "RSA 2048");
        m_dsaCert = fixtures::selfSignedCertificate(m_dsa.get(), "DSA");
        m_rsa1024Key = keyOf(m_rsa1024.get(), kKeyTypeRSA);
        m_rsa2048Key = keyOf(m_rsa2048.get(), kKeyTypeRSA);
        m_dsaKey = keyOf(m_dsa.get(), kKeyTypeDSA);
    }

    void signsTheTopLevelController_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("signatureLength");
        QTest::addColumn<QString>("algorithm");
        // An RSA signature is as long as the modulus: 1024 / 8 = 128 bytes, and 2048 / 8 = 256 in
        // the next row.
        QTest::newRow("RSA-1024") << 0 << 128 << QStringLiteral("1.2.840.113549.1.1.5");
        QTest::newRow("RSA-2048") << 1 << 256 << QStringLiteral("1.2.840.113549.1.1.5");
        // DSA has the fixed form of 46 bytes, 20 each for r and s and 6 around them, whatever the
        // size of the key.
        QTest::newRow("DSA") << 2 << 46 << QStringLiteral("1.2.840.10040.4.3");
    }

    void signsTheTopLevelController()
    {
        QFETCH(int, which);
        QFETCH(int, signatureLength);
        QFETCH(QString, algorithm);
        const TPrivateKey &key = which == 0 ? m_rsa1024Key : which == 1 ? m_rsa2048Key : m_dsaKey;
        const QByteArray &cert = which == 0 ? m_rsa1024Cert : which == 1 ? m_rsa2048Cert : m_dsaCert;
        auto controller = readController(sisbuild::Controller());
        // Must be read before signing, as a stored signature becomes part of what the next one
        // covers.
        const QByteArray before = controller->SignedBytes();
        SignController(*controller, key, cert);
        QCOMPARE(controller->Signatures.Count(), 1);
        const TSISSignatureCertificateChain &chain = controller->Signatures.Item(0);
        QCOMPARE(chain.Signatures.Count(), 1);
        QCOMPARE(chain.Signatures.Item(0).Algorithm, algorithm);
        QCOMPARE(chain.Signatures.Item(0).Data.size(), signatureLength);
        QCOMPARE(chain.CertificateChain.Data, cert);
        QVERIFY(chain.CertificateChain.Certificate);
        QCOMPARE(chain.CertificateChain.Certificate->certificate.version, 3);

        // Reads the chains from the written bytes with a separate small parser, so a mistake
        // shared by the model's reader and writer can't hide.
        const QList<WrittenChain> chains = writtenChains(*controller);
        QCOMPARE(chains.size(), 1);
        QCOMPARE(chains[0].signedData, before); // from byte 8 of the written controller
        QVERIFY(allVerify(chains));
        // Checks the signature held in the model against the bytes taken before signing; the line
        // above did the same with what was written out.
        QVERIFY(fixtures::verify(cert, algorithm, chain.Signatures.Item(0).Data, before));
    }

    void secondSignatureCoversTheFirst()
    {
        auto controller = readController(sisbuild::Controller());
        SignController(*controller, m_rsa1024Key, m_rsa1024Cert);
        SignController(*controller, m_dsaKey, m_dsaCert);
        const QList<WrittenChain> chains = writtenChains(*controller);
        QCOMPARE(chains.size(), 2);
        // Signatures are appended, so what the first one covers is a true prefix of what the
        // second one covers.
        QVERIFY(chains[1].signedData.startsWith(chains[0].signedData));
        // The second signature also covers the whole first chain: its 128-byte RSA signature plus
        // certificate and field headers, hence more than 128 bytes extra.
        QVERIFY(chains[1].signedData.size() > chains[0].signedData.size() + 128);
        QVERIFY(allVerify(chains)); // the first stays valid
    }

    // An embedded controller lies inside the bytes its enclosing controllers signed. Signing it
    // changes those bytes, so the signatures above it can no longer hold and are removed.
    void embeddedSigningStripsTheEnclosingSignatures()
    {
        auto top = readController(embeddedTree());
        SignController(*top, m_rsa1024Key, m_rsa1024Cert);
        TSISController *child = top->EmbeddedControllers().value(0);
        // value(0) gives a null pointer for an empty list, so this stops the test before the
        // pointer is used.
        QVERIFY(child);
        TSISController *grandchild = child->EmbeddedControllers().value(0);
        QVERIFY(grandchild);
        SignController(*child, m_rsa1024Key, m_rsa1024Cert);
        QCOMPARE(top->Signatures.Count(), 0);
        // This takes away the child's signature from the step before; the top has had none since
        // the child was signed.
        SignController(*grandchild, m_dsaKey, m_dsaCert);
        QCOMPARE(child->Signatures.Count(), 0);
        QVERIFY(allVerify(writtenChainsOfEmbedded(*top, *grandchild)));

        // A controller with IgnoreChanges keeps its signatures, and the walk goes on above it.
        SignController(*child, m_rsa1024Key, m_rsa1024Cert);
        // The child has to be signed before the top. The other way round, signing the child would
        // strip the top, and the final check for 0 signatures on it would prove nothing.
        SignController(*top, m_rsa1024Key, m_rsa1024Cert);
        child->IgnoreChanges = true;
        // Starts from the grandchild, so the walk meets the flagged child first and the unflagged
        // top after it: 1 signature stays on the one, 0 on the other.
        SignController(*grandchild, m_rsa1024Key, m_rsa1024Cert);
        QCOMPARE(child->Signatures.Count(), 1);
        QCOMPARE(top->Signatures.Count(), 0);
    }

    void signsTheTreeDepthFirst()
    {
        auto top = readController(embeddedTree());
        QVERIFY(HasUnsignedEmbedded(*top));
        // Inner controllers must be signed before the ones around them. Signing the top first
        // would lose its signature as soon as an embedded one was signed.
        SignControllerTree(*top, m_rsa2048Key, m_rsa2048Cert, true);
        QVERIFY(!HasUnsignedEmbedded(*top));
        QCOMPARE(top->Signatures.Count(), 1);
        // The list includes both branches of the If, whatever its condition says, but does not go
        // down into the child: the grandchild has to be fetched from embedded[0].
        const QList<TSISController *> embedded = top->EmbeddedControllers();
        QCOMPARE(embedded.size(), 3); // the child, the one in the If and the one in the ElseIf
        for (TSISController *c : embedded) {
            // Exactly one signature each shows that none was signed twice and none was stripped by
            // a later step.
            QCOMPARE(c->Signatures.Count(), 1);
            QVERIFY(allVerify(writtenChainsOfEmbedded(*top, *c)));
        }
        TSISController *grandchild = embedded[0]->EmbeddedControllers().value(0);
        QCOMPARE(grandchild->Signatures.Count(), 1);
        QVERIFY(allVerify(writtenChainsOfEmbedded(*top, *grandchild)));
        QVERIFY(allVerify(writtenChains(*top))); // covers every embedded signature
    }

    void withoutEmbeddedOnlyTheControllerIsSigned()
    {
        auto top = readController(embeddedTree());
        // With false as the last argument the embedded controllers stay as they were, and the top
        // is signed over them in their unsigned state.
        SignControllerTree(*top, m_rsa1024Key, m_rsa1024Cert, false);
        QCOMPARE(top->Signatures.Count(), 1);
        for (TSISController *c : top->EmbeddedControllers())
            QCOMPARE(c->Signatures.Count(), 0);
    }

    void signedEmbeddedPackagesAreLeftAlone()
    {
        sisbuild::Controller model = embeddedTree();
        // Signed in the model, before reading, so this signature is part of the package as loaded
        // and does not come from SignController().
        model.block.embedded[0].signedChain = true; // the child, over its unsigned grandchild
        model.block.ifs[0].block.embedded[0].signedChain = true;
        model.block.ifs[0].elseIfs[0].block.embedded[0].signedChain = true;
        auto top = readController(model);
        // True although the grandchild is unsigned: the search does not look below a controller
        // that has a signature.
        QVERIFY(!HasUnsignedEmbedded(*top));
        TSISController *child = top->EmbeddedControllers().value(0);
        // Kept for comparison, since a count of 1 alone would not tell the old signature from a
        // new one that replaced it.
        const QByteArray childSignature = child->Signatures.Item(0).Signatures.Item(0).Data;
        SignControllerTree(*top, m_rsa1024Key, m_rsa1024Cert, true);
        QCOMPARE(child->Signatures.Count(), 1);
        QCOMPARE(child->Signatures.Item(0).Signatures.Item(0).Data, childSignature);
        // Signing the grandchild would have stripped the child's existing signature, so it must
        // stay unsigned.
        QCOMPARE(child->EmbeddedControllers().value(0)->Signatures.Count(), 0);
        QVERIFY(allVerify(writtenChains(*top)));
    }

    void failuresChangeNothing_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<QString>("message");
        QTest::newRow("other certificate") << 0 << QStringLiteral("Certificate and private key do not match");
        QTest::newRow("unknown key type") << 1 << QStringLiteral("Signature algorithm is not supported");
        // An empty certificate is reported as a mismatch, with the same message as a certificate
        // of another key.
        QTest::newRow("empty certificate") << 2 << QStringLiteral("Certificate and private key do not match");
        QTest::newRow("RSA key that is no SEQUENCE") << 3 << QStringLiteral("Invalid RSA Key");
    }

    void failuresChangeNothing()
    {
        QFETCH(int, case_);
        QFETCH(QString, message);
        auto top = readController(embeddedTree());
        // The top is signed first so that there is something to lose: if signing the child
        // stripped the enclosing signatures before finding the error, the bytes compared at the
        // end would differ.
        SignController(*top, m_rsa1024Key, m_rsa1024Cert);
        TSISController *child = top->EmbeddedControllers().value(0);
        const QByteArray before = written(*top);
        // Key and certificate are copied because the cases alter them, and the shared members must
        // stay intact for the other tests.
        TPrivateKey key = m_rsa1024Key;
        QByteArray cert = m_rsa1024Cert;
        if (case_ == 0)
            cert = m_rsa2048Cert;
        else if (case_ == 1)
            key.keyType = kKeyTypeUnknown;
        else if (case_ == 2)
            cert.clear();
        else
            key.keyBytes = QByteArray::fromHex("0400");
        // The key and certificate checks have to come before the first change to the tree, for a
        // failure to leave it as it was.
        QCOMPARE(MessageOf([&] { SignController(*child, key, cert); }), message);
        QCOMPARE(written(*top), before);
    }

    void messagesComeFromTheUiLanguage()
    {
        SetMessageLookup([](int number, const QString &fallback) {
            // Only message 101 is replaced; other numbers fall back to their built-in text, so the
            // test also pins the number of the mismatch message.
            return number == 101 ? QStringLiteral("Schlüssel passt nicht") : fallback;
        });
        auto controller = readController(sisbuild::Controller());
        const QString message = MessageOf([&] { SignController(*controller, m_rsa1024Key, m_dsaCert); });
        // Reset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the replaced text in place for later tests.
        SetMessageLookup({});
        QCOMPARE(message, QStringLiteral("Schlüssel passt nicht"));
    }

    void chainOfThreeCertificatesIsStoredWhole()
    {
        // The signer's certificate comes first. The key is matched against that one, and the two
        // after it belong to other keys.
        const QByteArray chain = m_rsa1024Cert + m_rsa2048Cert + m_dsaCert;
        auto controller = readController(sisbuild::Controller());
        SignController(*controller, m_rsa1024Key, chain);
        const TSISCertificateChain &stored = controller->Signatures.Item(0).CertificateChain;
        QCOMPARE(stored.Data, chain);
        // The parsed certificate is the first of the three, while Data keeps the bytes of them
        // all.
        QCOMPARE(FindCommonName(stored.Certificate->certificate.subject), QStringLiteral("RSA 1024"));
        QCOMPARE(writtenChains(*controller).value(0).certificate, chain);
    }

    // The default profile signs, from its store's folder.
    void signsWithAStoredProfile()
    {
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("certstore.dat"));
        // The store has to exist before LoadStore() reads it, and the temporary folder starts out
        // empty.
        QVERIFY(EnsureDefaultStore(store));
        TCertStore profiles;
        profiles.LoadStore(store);
        auto top = readController(embeddedTree());
        // The folder is passed along with the profile so that files the profile names are found
        // beside the store.
        SignWithProfile(*top, profiles[0], dir.path(), true);
        QCOMPARE(top->Signatures.Count(), 1);
        QVERIFY(allVerify(writtenChains(*top)));
        QVERIFY(!HasUnsignedEmbedded(*top));
    }

    void deletingSignaturesFromAnIndex()
    {
        auto controller = readController(sisbuild::Controller());
        for (int i = 0; i < 3; ++i)
            SignController(*controller, m_rsa1024Key, m_rsa1024Cert);
        // The index is the first signature to go: of 0, 1 and 2 only the last is removed.
        controller->DeleteSignaturesFrom(2);
        QCOMPARE(controller->Signatures.Count(), 2);
        // Cutting from the end leaves the rest valid, as a signature covers the bytes before it
        // and none after it.
        QVERIFY(allVerify(writtenChains(*controller)));
        // Signing again after a deletion brings the count back to 3, so the next call, from index
        // 0, has several to remove at once.
        SignController(*controller, m_rsa1024Key, m_rsa1024Cert);
        controller->DeleteSignaturesFrom(0);
        QCOMPARE(controller->Signatures.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSigning)
#include "tst_signing.moc"
