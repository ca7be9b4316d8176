// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --sign run as a build pipeline would: a copy of the real executable in a temporary
// program folder whose key-pair store holds profiles made here with openssl. Signed packages are
// reopened and every signature is checked by OpenSSL.

#include "app/document/packageopen.h"
#include "sign/certstore.h"
#include "sign/signing.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/damagedcopy.h"
#include "support/signfiles.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// The tests built on this package expect exact signature counts: one top controller, one embedded
// controller and no signatures before the run, so one plain signing must give the pairs (1, 1) and
// (0, 0).
const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");
// Encrypts the key files that initTestCase makes, and is also searched for in error output, where
// it must not appear. Its 15 characters fit the store's limit of 25.
const QString kPassphrase = QStringLiteral("pipeline secret");
// Signing must refuse this package because the data of one file does not match the digest recorded
// for it, and the message has to name that file.
const QString kWrongDigest = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                            "installationservices__swi__test__tsisfile__data__files__"
                                            "TS_00001__TC_10727__PE_00002__.sis");
// Its vendor name declares 0x40000000 bytes, so its names, version and date cannot be read.
const QString kUnreadableInfo = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                               "installationservices__swi__test__tsisfile__data__files__"
                                               "TS_00001__TC_02318__PE_00002__.sis");

// What one run left behind. The status is the exit code: 0 for success, 1 when the operation
// failed and 2 when the call itself was wrong. The initial -1 stays when the program did not
// finish normally, so it matches none of the expected codes.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// A file that cannot be opened gives an empty array, just like an empty file, so a missing output
// shows up as a mismatch against the known bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// DSA whose q has more bits than the 46-byte signature form holds.
fixtures::Pkey dsaKeyWithQBits(unsigned bits, unsigned qBits)
{
    // DSA keys take two rounds: the first generates the domain parameters, where the sizes of p
    // and q are fixed, and the second draws a key from them. With 2048 and 224, every key made
    // from these parameters has a 224-bit q.
    EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr);
    EVP_PKEY *params = nullptr;
    EVP_PKEY_paramgen_init(pctx);
    EVP_PKEY_CTX_set_dsa_paramgen_bits(pctx, int(bits));
    EVP_PKEY_CTX_set_dsa_paramgen_q_bits(pctx, int(qBits));
    EVP_PKEY_paramgen(pctx, &params);
    EVP_PKEY_CTX_free(pctx);
    // This context is built from the parameters rather than from the algorithm name, which is how
    // the key gets the chosen q size.
    EVP_PKEY_CTX *kctx = EVP_PKEY_CTX_new_from_pkey(nullptr, params, nullptr);
    EVP_PKEY *key = nullptr;
    EVP_PKEY_keygen_init(kctx);
    EVP_PKEY_keygen(kctx, &key);
    EVP_PKEY_CTX_free(kctx);
    // The key stays valid without the caller's handle on the parameters, so they are released here
    // and the key alone is returned to the caller.
    EVP_PKEY_free(params);
    return fixtures::Pkey(key);
}

// Replaces whatever the file held. The result is true when the file opened and the full byte count
// was accepted, so a short write counts as a failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A stub package whose controller lacks its data index: signing would have to rewrite it.
QByteArray stubWithoutDataIndex()
{
    TSISController controller;
    controller.InitDefaults();
    // The refusal expected in failuresWriteNothing quotes this name, so changing it here means
    // changing that message too.
    controller.Info.Names.SetStrings(0, QStringLiteral("App"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    controller.WriteTo(buffer);
    QByteArray bytes = buffer.data();
    // Overwrites the first four of the last twelve bytes and leaves the length as it was: in a
    // 100-byte stream, offsets 88 to 91. What comes before stays readable, so the package still
    // opens and has a name to report.
    qToLittleEndian<quint32>(99, bytes.data() + bytes.size() - 12);
    return bytes;
}

} // namespace

// Runs the copied executable as a child process and judges it by exit status, output text and the
// files it leaves. initTestCase builds the shared program folder, a store with three profiles and
// the input packages; the tests then call quillbox() and reopen results through signatures() or
// the store through profileNames(). The shared store must hold the same three profiles between
// tests, because the listing test counts them: a test that adds a profile there removes it again,
// and tests that damage or race on a store make a program folder of their own.
class TestSignCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program; // the copied executable and its Depot folder
    // The current directory of every child process, so bare names such as test1.sis or x.sis in
    // the argument lists mean files in here.
    QTemporaryDir m_work;

    // The program looks for its store in this folder beside its own executable, which is why a
    // test chooses a store by choosing a program folder.
    QString depot() const { return m_program.filePath(QStringLiteral("Depot")); }

    // Runs the program to its end and collects everything it said. The program folder decides
    // which store is used, while relative file names resolve against the work folder.
    Run quillbox(const QString &programFolder, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.setProgram(QDir(programFolder).filePath(QStringLiteral("quillbox")));
        process.setArguments(arguments);
        process.setWorkingDirectory(m_work.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display is needed at all
        process.setProcessEnvironment(environment);
        process.start();
        // A null input writes nothing, but the write channel is closed in either case, so a
        // program that reads standard input meets its end instead of waiting.
        if (!input.isNull())
            process.write(input);
        process.closeWriteChannel();
        Run run;
        // A program that could not start or is still running after two minutes returns the
        // untouched Run with status -1 and no output. The QProcess destructor kills a child that
        // is still alive.
        if (!process.waitForFinished(120000))
            return run;
        // After a crash the exit code has no meaning, so it is replaced by -1 and cannot pass for
        // a real status.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    // The same run against the shared program folder and its three profiles.
    Run quillbox(const QStringList &arguments, const QByteArray &input = {})
    {
        return quillbox(m_program.path(), arguments, input);
    }

    // Made once and kept in memory; the profile tests write them out again in each key form. They
    // are different keys from the rsa.key and dsa.key files in the Depot folder.
    fixtures::Pkey m_rsa, m_dsa;
    // Filled by initTestCase, which runs before the data functions, so failuresWriteNothing_data
    // can build its expected message from it.
    QString m_damagedTarget; // of damaged-data.sis

    // A key file of the form and the certificate of its key, in the work folder.
    QStringList keyPairFiles(
        const QString &base, EVP_PKEY *key, fixtures::KeyForm form, const QByteArray &passphrase)
    {
        // The base name also becomes the certificate's common name, so the base "added" is what
        // later makes --verify print CN=added. Files of an earlier row with the same base are
        // overwritten.
        const QString cert = m_work.filePath(base + ".cer"), keyFile = m_work.filePath(base + ".key");
        // A failed write gives an empty list, which callers check before they start the program.
        if (!writeBytes(
                cert, fixtures::pemCertificate(fixtures::selfSignedCertificate(key, qPrintable(base))))
            || !writeBytes(keyFile, fixtures::keyFile(key, form, passphrase)))
            return {};
        // Ready to append to --add-profile. The order is relied on: addProfileRefuses replaces the
        // element at index 1 to put in another certificate.
        return { "--cert", cert, "--key", keyFile };
    }

    // Taken before and after a refused change, to show that the store file is the same byte for
    // byte.
    QByteArray storeBytes() const { return fileBytes(depot() + "/certstore.dat"); }

    // The program is copied so that it uses a store made by the test and not one beside the built
    // executable. QFile::copy does not overwrite, so the folder must not hold a copy yet; a wrong
    // or unset QUILLBOX_PROGRAM_DIR gives false here.
    static bool copyProgram(const QString &folder)
    {
        const QString source
            = QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR")) + QStringLiteral("/quillbox");
        return QFile::copy(source, QDir(folder).filePath(QStringLiteral("quillbox")));
    }

    // Every component's signatures, each checked by OpenSSL: (count, verified) per component.
    static QList<QPair<int, int>> signatures(const QString &path)
    {
        // Declared before the package so that it is destroyed after it: the package was opened on
        // this file.
        QFile source;
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, source);
        TSISController &top = package->Contents().Controller();
        // The top controller comes first and the embedded ones follow in order. A package signed
        // once without --all gives (1, 1) and then (0, 0); a signature that is present but does
        // not verify would give (1, 0).
        QList<QPair<int, int>> result { { top.Signatures.Count(), signfiles::verifiedSignatures(top, top) } };
        // Verification is passed the top controller along with the inner one, because an embedded
        // component is checked as part of its package.
        for (TSISController *inner : top.EmbeddedControllers())
            result.append({ inner->Signatures.Count(), signfiles::verifiedSignatures(top, *inner) });
        return result;
    }

    QString signedPath(const char *name) const { return m_work.filePath(QString::fromLatin1(name)); }

    // Started, not waited for, so that two run at once.
    std::unique_ptr<QProcess> start(const QString &programFolder, const QStringList &arguments)
    {
        // The caller owns the running process and has to collect it with finished() before reading
        // its output.
        auto process = std::make_unique<QProcess>();
        process->setProgram(QDir(programFolder).filePath(QStringLiteral("quillbox")));
        process->setArguments(arguments);
        process->setWorkingDirectory(m_work.path());
        // With the null device as standard input the program reads an end of file at once and
        // cannot hang on a question.
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        return process;
    }
    // Waits for a process from start() and maps its end as quillbox() does: the exit code, or -1
    // after a timeout or a crash.
    static int finished(QProcess &process)
    {
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
            ? process.exitCode()
            : -1;
    }
    // Loads the store in the test process itself, so the result does not depend on the program's
    // own listing. The names come in store order, and a caller whose order may vary sorts them.
    static QStringList profileNames(const QString &store)
    {
        TCertStore profiles;
        profiles.LoadStore(store);
        QStringList names;
        for (const TKeyPair &profile : profiles.items())
            names << profile.ProfileName;
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Nothing later makes sense without both folders, the program copy and the Depot folder,
        // so they are checked first.
        QVERIFY(m_program.isValid() && m_work.isValid());
        QVERIFY(copyProgram(m_program.path()));
        QVERIFY(QDir().mkpath(depot()));
        signfiles::KeyPairFiles rsa, dsa;
        // The two pairs use different encrypted key formats, so the plain signing rows already
        // cover two ways of decrypting a stored key.
        QVERIFY(signfiles::makeKeyPair(depot(), "rsa", signfiles::KeyKind::Rsa2048Pkcs8, kPassphrase, rsa));
        QVERIFY(
            signfiles::makeKeyPair(depot(), "dsa", signfiles::KeyKind::DsaTraditional3Des, kPassphrase, dsa));
        TCertStore store;
        // The order matters: signing without --profile takes the first entry, and the listing test
        // expects "Second DSA" at index 1. The third entry shares the files of the first and
        // differs in its passphrase.
        const QList<QStringList> profiles { { "First RSA", "rsa" }, { "Second DSA", "dsa" },
            { "Wrong passphrase", "rsa" } };
        for (const QStringList &p : profiles) {
            TKeyPair &profile = store.AddProfile();
            profile.ProfileName = p.at(0);
            profile.CertFile = p.at(1) + ".cer"; // relative to the store's folder
            profile.KeyFile = p.at(1) + ".key";
            // The third profile has a good certificate and key file, so its failure can come from
            // nothing but decrypting the key.
            profile.Passphrase = MaskPassphrase(p.at(0) == "Wrong passphrase" ? "not it" : kPassphrase);
        }
        store.SaveStore(depot() + "/certstore.dat");
        m_rsa = fixtures::rsaKey(2048);
        m_dsa = fixtures::dsaKey(1024);
        QVERIFY(m_rsa && m_dsa);
        // Built without the corpus, so it comes before the early return below.
        QVERIFY(writeBytes(m_work.filePath("damaged-stub.sis"), stubWithoutDataIndex()));
        // The tests that sign these start with REQUIRE_CORPUS.
        if (!CorpusPresent())
            return;
        QVERIFY(QFile::copy(CorpusPath(kTest1), m_work.filePath("test1.sis")));
        // The copy comes back with the name of the file whose data was damaged, which the refusal
        // has to mention. That is why an empty name fails the setup.
        const TDamagedCopy damaged = WithDamagedFileData(CorpusPath(kTest1));
        QVERIFY(!damaged.target.isEmpty() && writeBytes(m_work.filePath("damaged-data.sis"), damaged.bytes));
        m_damagedTarget = damaged.target;
    }

    // The last column is the count expected on the embedded component: 0 when just the outer
    // package is signed and 1 with --all.
    void signs_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<int>("embeddedSignatures");
        QTest::newRow("first profile") << QStringList() << kRsaSha1Oid << 0;
        QTest::newRow("named profile") << QStringList { "--profile", "Second DSA" } << kDsaSha1Oid << 0;
        QTest::newRow("all components") << QStringList { "--all" } << kRsaSha1Oid << 1;
        QTest::newRow("both options")
            << QStringList { "--all", "--profile", "Second DSA" } << kDsaSha1Oid << 1;
    }

    void signs()
    {
        REQUIRE_CORPUS();
        QFETCH(QStringList, options);
        QFETCH(QString, algorithm);
        QFETCH(int, embeddedSignatures);
        const QString out = signedPath("signed.sis");
        // All rows write to the same name, so the file of the previous row must go or it could
        // pass for this row's result.
        QFile::remove(out);
        const Run run = quillbox(QStringList { "--sign", "test1.sis", "-o", out } + options);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        const auto found = signatures(out);
        // One entry for the package and one for its embedded component; signing must not change
        // the number of components.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0), qMakePair(1, 1));
        QCOMPARE(found.at(1), qMakePair(embeddedSignatures, embeddedSignatures));
        QFile source;
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(out, source);
        // The counts cannot tell which profile signed. The algorithm of the first signature can,
        // because the default profile is RSA and the named one is DSA.
        QCOMPARE(package->Contents().Controller().Signatures.Item(0).Signatures.Item(0).Algorithm, algorithm);
    }

    // Input and output are the same path, so the program must not lose the package while it is
    // still reading from it.
    void signsInPlace()
    {
        REQUIRE_CORPUS();
        const QString in = signedPath("inplace.sis");
        QVERIFY(QFile::copy(CorpusPath(kTest1), in));
        QCOMPARE(quillbox({ "--sign", in, "-o", in }).status, 0);
        QCOMPARE(quillbox({ "--sign", in, "-o", in }).status, 0); // the second covers the first
        // Both signatures verify, so adding the second left the bytes covered by the first
        // unchanged.
        QCOMPARE(signatures(in).at(0), qMakePair(2, 2));
    }

    void failuresWriteNothing_data()
    {
        // Needed in the data function as well, because rows below use corpus files and the damaged
        // copy made from one.
        REQUIRE_CORPUS();
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such profile")
            << QStringList { "test1.sis", "--profile", "Nobody" } << "No signing profile named \"Nobody\"";
        // The profile is found and its certificate is good; the run fails when the private key is
        // decrypted.
        QTest::newRow("wrong stored passphrase") << QStringList { "test1.sis", "--profile",
            "Wrong passphrase" } << "The passphrase of the private key is wrong";
        QTest::newRow("missing package") << QStringList { "gone.sis" } << "gone.sis";
        // The row names the copy of the store that the test places in the work folder: a file that
        // exists and can be read but holds no package.
        QTest::newRow("not a package") << QStringList { "certstore.dat" } << "";
        QTest::newRow("signing would lose what could not be read")
            << QStringList { "damaged-stub.sis" }
            << "Parts of the package could not be read "
               "and would be lost: the controller of "
               "\"App\"";
        // It would not install once signed: refused, naming the damaged file.
        QTest::newRow("damaged file data")
            << QStringList { "damaged-data.sis" }
            << "The data of " + m_damagedTarget + " is damaged; a damaged package is not signed";
        QTest::newRow("file data that does not match its digest")
            << QStringList { CorpusPath(kWrongDigest) }
            << "The data of !:\\sys\\bin\\sre.exe is damaged; a damaged package is not signed";
    }

    void failuresWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // Gives the "not a package" row its input. From the second row on the copy already exists
        // and QFile::copy leaves it alone, so the result is not looked at.
        QFile::copy(depot() + "/certstore.dat", m_work.filePath("certstore.dat"));
        // The output exists before the run, so the test catches a failed signing that truncates or
        // replaces it, not just one that creates a file.
        const QString out = signedPath("kept.sis");
        {
            // The inner scope closes the file, and so flushes it, before the program starts.
            // Opening for writing truncates it, so each row begins with the same content.
            QFile existing(out);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("an earlier package");
        }
        const Run run = quillbox(QStringList { "--sign", "-o", out } + arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("quillbox: ") && run.err.contains(error), qPrintable(run.err));
        QCOMPARE(fileBytes(out), QByteArray("an earlier package"));
        // An error about a key or passphrase must not repeat the passphrase, since build logs keep
        // this output.
        QVERIFY(!run.err.contains(kPassphrase));
    }

    // Parts that could not be read are signed and written as they were read: nothing is lost and
    // the package's own signature still verifies.
    void signsUnreadablePartsAsRead()
    {
        REQUIRE_CORPUS();
        const QString out = signedPath("unreadable-info.sis");
        const Run run = quillbox({ "--sign", CorpusPath(kUnreadableInfo), "-o", out });
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        // Both files are declared ahead of the packages opened on them and so outlive them.
        QFile source, result;
        std::unique_ptr<TSISFile> before = OpenPackageReadOnly(CorpusPath(kUnreadableInfo), source);
        std::unique_ptr<TSISFile> after = OpenPackageReadOnly(out, result);
        // The info block has 210 bytes before and after signing. Had it been rebuilt from the
        // fields that could be read, its length or content would differ and the earlier signature
        // would no longer verify.
        QCOMPARE(after->Contents().Controller().Info.WrittenLength(), quint64(210));
        QVERIFY(after->Contents().Controller().Info.KeptBytesCurrent());
        QCOMPARE(before->Contents().Controller().Info.WrittenLength(), quint64(210));
        // Two signatures verify: the one the package came with and the one just added.
        QCOMPARE(signatures(out).at(0), qMakePair(2, 2));
    }

    void wrongCalls_data()
    {
        // Each row is an argument list that cannot be carried out whatever the files contain, so
        // the program should stop before it signs anything.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("no output") << QStringList { "test1.sis" };
        QTest::newRow("no input") << QStringList { "-o", "x.sis" };
        QTest::newRow("profile without name") << QStringList { "test1.sis", "-o", "x.sis", "--profile" };
        QTest::newRow("empty profile name") << QStringList { "test1.sis", "-o", "x.sis", "--profile", "" };
        // Signing takes its passphrase from the stored profile. An option for it is an unknown
        // argument and must be rejected, not ignored.
        QTest::newRow("a passphrase option")
            << QStringList { "test1.sis", "-o", "x.sis", "--passphrase", "p" };
        QTest::newRow("two inputs") << QStringList { "test1.sis", "b.sis", "-o", "x.sis" };
        QTest::newRow("two outputs") << QStringList { "test1.sis", "-o", "x.sis", "-o", "y.sis" };
    }

    void wrongCalls()
    {
        QFETCH(QStringList, arguments);
        const Run run = quillbox(QStringList { "--sign" } + arguments);
        // Status 2 separates a wrong call from a signing that failed, which gives 1, so a pipeline
        // can tell them apart.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("usage: quillbox --sign IN.sis -o OUT.sis"), qPrintable(run.err));
        // Holds as long as no other test in this class writes x.sis to the work folder.
        QVERIFY(!QFile::exists(m_work.filePath("x.sis")));
    }

    // A profile added from the command line signs, and what it signs verifies, with every key form
    // that can sign packages and passphrases in the 8-bit form and in UTF-8.
    void addProfileThenSign_data()
    {
        // Two columns describe one passphrase: encryptedWith is the exact bytes the key file was
        // encrypted with, and typed is the text sent to the program, which arrives as UTF-8. The
        // rows where the two differ in bytes are the interesting ones.
        QTest::addColumn<bool>("dsa");
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("encryptedWith");
        QTest::addColumn<QString>("typed");
        using F = fixtures::KeyForm;
        const QByteArray ascii = "pipeline secret";
        const struct
        {
            const char *name;
            F form;
        } forms[] = { { "traditional", F::Traditional }, { "traditional 3DES", F::TraditionalDes3 },
            { "traditional DES", F::TraditionalDes }, { "traditional AES", F::TraditionalAes },
            { "PKCS#8", F::Pkcs8 }, { "PKCS#8 MD5 DES", F::Pkcs8Md5Des },
            { "PKCS#8 PBES2 AES", F::Pkcs8Pbes2Aes }, { "DER", F::Der } };
        // Two key kinds by eight forms make 16 rows; the five passphrase rows below bring the
        // total to 21.
        for (bool dsa : { false, true })
            for (const auto &f : forms)
                QTest::addRow("%s %s", dsa ? "DSA" : "RSA", f.name)
                    << dsa << int(f.form) << ascii << QString::fromLatin1(ascii);
        // The first has 8 characters, which are 8 bytes in Latin-1 and 10 in UTF-8. The second has
        // 11 characters and 21 bytes in UTF-8 and cannot be written in Latin-1 at all, so it has
        // no 8-bit row.
        const QString latin = QString::fromUtf8("pässwörd"), cyrillic = QString::fromUtf8("пароль-ключ");
        // The same text is typed in this row and the next, but the key files were encrypted with
        // different bytes. A key file does not record the encoding, so the program has to succeed
        // with either.
        QTest::newRow("8-bit passphrase, 3DES")
            << false << int(F::TraditionalDes3) << latin.toLatin1() << latin;
        QTest::newRow("UTF-8 passphrase, 3DES")
            << false << int(F::TraditionalDes3) << latin.toUtf8() << latin;
        QTest::newRow("UTF-8 passphrase, PBES2") << true << int(F::Pkcs8Pbes2Aes) << latin.toUtf8() << latin;
        QTest::newRow("UTF-8 beyond Latin-1, 3DES")
            << false << int(F::TraditionalDes3) << cyrillic.toUtf8() << cyrillic;
        QTest::newRow("UTF-8 beyond Latin-1, PBES2")
            << false << int(F::Pkcs8Pbes2Aes) << cyrillic.toUtf8() << cyrillic;
    }

    void addProfileThenSign()
    {
        REQUIRE_CORPUS();
        QFETCH(bool, dsa);
        QFETCH(int, form);
        QFETCH(QByteArray, encryptedWith);
        QFETCH(QString, typed);
        const QStringList files
            = keyPairFiles("added", dsa ? m_dsa.get() : m_rsa.get(), fixtures::KeyForm(form), encryptedWith);
        QVERIFY(!files.isEmpty());
        // The newline ends the passphrase line and is not part of the passphrase.
        const Run add = quillbox(
            QStringList { "--add-profile", "Added" } + files + QStringList { "--passphrase-stdin" },
            typed.toUtf8() + "\n");
        QVERIFY2(add.status == 0, qPrintable(add.err));
        const QString out = signedPath("added.sis");
        QFile::remove(out);
        const Run sign = quillbox({ "--sign", "test1.sis", "-o", out, "--profile", "Added" });
        QVERIFY2(sign.status == 0, qPrintable(sign.err));
        // The signature is checked here by the test's own use of OpenSSL and below by the
        // program's --verify, so neither stands alone.
        QCOMPARE(signatures(out).at(0), qMakePair(1, 1));
        const Run verify = quillbox({ "--verify", out });
        QVERIFY2(verify.status == 0, qPrintable(verify.out));
        QVERIFY(verify.out.contains(dsa ? "Signature 1: valid, SHA1 with DSA\n    Signer: CN=added\n"
                                        : "Signature 1: valid, SHA1 with RSA\n    Signer: CN=added\n"));
        // Puts the shared store back to three profiles, so the next row can add the same name
        // again.
        QCOMPARE(quillbox({ "--remove-profile", "Added" }).status, 0);
        // The second removal has to fail, which shows that the first one really took the profile
        // out of the store.
        QCOMPARE(quillbox({ "--remove-profile", "Added" }).status, 1);
    }

    // A profile that could not sign is refused when it is added, and the store stays as it was.
    void addProfileRefuses_data()
    {
        // The key column picks what the test prepares: "ec" and "dsa224" make a key of that kind,
        // "other" swaps the certificate, "taken" reuses an existing profile name and "rsa" changes
        // nothing.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("error");
        using F = fixtures::KeyForm;
        const QByteArray secret = kPassphrase.toUtf8() + "\n";
        const QStringList stdinFlag { "--passphrase-stdin" };
        // The common end of the messages for unsuitable keys. It follows a first part that says
        // what was wrong with the given key.
        const QString signable = "packages are signed with RSA keys or with DSA keys whose q has 160 bits";
        // 26 characters is the first length over the limit of 25.
        QTest::newRow("passphrase longer than the store keeps")
            << "rsa" << int(F::TraditionalDes3) << QByteArray(26, 'x') + "\n"
            << stdinFlag << "The passphrase is too long: the key-pair store keeps at most 25 characters";
        QTest::newRow("wrong passphrase") << "rsa" << int(F::Pkcs8Pbes2Aes) << QByteArray("not it\n")
                                          << stdinFlag << "The passphrase of the private key is wrong";
        QTest::newRow("EC key, PKCS#8") << "ec" << int(F::Pkcs8) << QByteArray() << QStringList()
                                        << "the private key is an EC key; " + signable;
        QTest::newRow("EC key, traditional") << "ec" << int(F::Traditional) << QByteArray() << QStringList()
                                             << "the private key is an EC key; " + signable;
        QTest::newRow("EC key, encrypted PKCS#8") << "ec" << int(F::Pkcs8Pbes2Aes) << secret << stdinFlag
                                                  << "the private key is an EC key; " + signable;
        // The key is valid DSA in itself; it is refused because of the size of its q, before a
        // signature is ever attempted.
        QTest::newRow("DSA with a 224-bit q") << "dsa224" << int(F::Traditional) << QByteArray()
                                              << QStringList() << "q has 224 bits; " + signable;
        QTest::newRow("key of another certificate")
            << "other" << int(F::Traditional) << QByteArray() << QStringList()
            << "Certificate and private key do not match";
        QTest::newRow("name taken") << "taken" << int(F::Traditional) << QByteArray() << QStringList()
                                    << "A signing profile named \"First RSA\" exists already";
        // The right passphrase waits on standard input, but without the flag the program must not
        // read it from there. It has no terminal either, so the error has to point to the option.
        QTest::newRow("no terminal to ask")
            << "rsa" << int(F::TraditionalDes3) << secret << QStringList() << "--passphrase-stdin";
    }

    void addProfileRefuses()
    {
        QFETCH(QString, key);
        QFETCH(int, form);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, extra);
        QFETCH(QString, error);
        // Owns a key made for this row. It lives at function scope because pkey is a bare pointer
        // that is still used after the branches; in the other rows pkey borrows m_rsa.
        fixtures::Pkey made;
        EVP_PKEY *pkey = m_rsa.get();
        if (key == "ec")
            pkey = (made = fixtures::Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"))).get();
        else if (key == "dsa224")
            pkey = (made = dsaKeyWithQBits(2048, 224)).get();
        QStringList files = keyPairFiles("refused", pkey, fixtures::KeyForm(form), kPassphrase.toUtf8());
        QVERIFY(!files.isEmpty());
        // Replaces the certificate path after "--cert" with that of the Depot's DSA pair, while
        // the private key stays RSA.
        if (key == "other")
            files[1] = depot() + "/dsa.cer";
        // Read after the key files are made and just before the run, so any difference later is
        // the program's doing.
        const QByteArray before = storeBytes();
        const QString name = key == "taken" ? QStringLiteral("First RSA") : QStringLiteral("Refused");
        const Run run = quillbox(QStringList { "--add-profile", name } + files + extra, input);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("quillbox: ") && run.err.contains(error), qPrintable(run.err));
        QVERIFY(!run.err.contains(kPassphrase));
        QCOMPARE(storeBytes(), before);
    }

    void profilesAreListed()
    {
        const Run run = quillbox({ "--profiles" });
        QCOMPARE(run.status, 0);
        // The output must start with the first profile, so the listing keeps the store's order.
        // The common name shows that the certificate file was read and not just the store.
        QVERIFY2(run.out.startsWith("First RSA\n  Certificate: CN=rsa\n  Valid: "), qPrintable(run.out));
        QVERIFY(run.out.contains("\nSecond DSA\n  Certificate: CN=dsa\n"));
        QVERIFY(run.out.contains("  Key: RSA 2048 bits\n"));
        QVERIFY(run.out.contains("  Key: DSA 1024 bits\n"));
        const Run json = quillbox({ "--profiles", "--json" });
        const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
        // The profile with the wrong passphrase is listed as well, because listing does not depend
        // on decrypting its key. The count also relies on earlier tests having removed what they
        // added.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(1)["name"].toString(), QStringLiteral("Second DSA"));
        QCOMPARE(list.at(1)["certificate"]["keyAlgorithm"].toString(), QStringLiteral("DSA"));
        // The store holds the relative name dsa.key, and the listing reports it resolved against
        // the store's folder.
        QCOMPARE(list.at(1)["keyFile"].toString(), depot() + "/dsa.key");
        QCOMPARE(quillbox({ "--profiles", "extra" }).status, 2);
    }

    // A store whose second profile is damaged keeps the first usable, and is never rewritten.
    void damagedStoreKeepsTheProfilesBefore()
    {
        REQUIRE_CORPUS();
        // A separate program folder, so the shared store stays intact for the other tests.
        QTemporaryDir program;
        QVERIFY(copyProgram(program.path()));
        const QString store = program.filePath("Depot/certstore.dat");
        QVERIFY(QDir().mkpath(program.filePath("Depot")));
        TCertStore profiles;
        for (const char *name : { "good", "damaged" }) {
            TKeyPair &p = profiles.AddProfile();
            p.ProfileName = QString::fromLatin1(name);
            // Absolute paths, because the key files are in the shared Depot and not beside this
            // store.
            p.CertFile = depot() + "/rsa.cer";
            p.KeyFile = depot() + "/rsa.key";
            p.Passphrase = MaskPassphrase(kPassphrase);
        }
        profiles.SaveStore(store);
        QByteArray bytes = fileBytes(store);
        bytes.chop(20); // the second profile's passphrase field is cut
        QVERIFY(writeBytes(store, bytes));

        const QString out = signedPath("damaged-store.sis");
        const Run sign = quillbox(program.path(), { "--sign", "test1.sis", "-o", out, "--profile", "good" });
        QVERIFY2(sign.status == 0, qPrintable(sign.err));
        // Signing succeeds, yet the damage is still reported on standard error, so it does not go
        // unnoticed.
        QVERIFY(sign.err.contains("The file may be corrupted"));
        QCOMPARE(signatures(out).at(0), qMakePair(1, 1));
        const Run missing
            = quillbox(program.path(), { "--sign", "test1.sis", "-o", out, "--profile", "damaged" });
        // The cut profile is treated as absent rather than offered with half its fields.
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.contains("No signing profile named \"damaged\""));

        const Run list = quillbox(program.path(), { "--profiles" });
        // The readable profile is printed, but the status is 1 because the list is incomplete.
        QCOMPARE(list.status, 1);
        QVERIFY(list.out.startsWith("good\n"));
        QVERIFY(!list.out.contains("damaged"));
        // Removing or adding would save just the profiles that could be read, and the rest of the
        // damaged one would be gone for good. Both changes are refused, and the comparison at the
        // end shows the file untouched.
        QCOMPARE(quillbox(program.path(), { "--remove-profile", "good" }).status, 1);
        QCOMPARE(quillbox(program.path(),
                     { "--add-profile", "new", "--cert", depot() + "/rsa.cer", "--key", depot() + "/rsa.key",
                         "--passphrase-stdin" },
                     kPassphrase.toUtf8() + "\n")
                     .status,
            1);
        QCOMPARE(fileBytes(store), bytes);
    }

    // Two programs changing one store at once keep both changes: each takes the store's lock,
    // reads the store again under it, changes it and saves it.
    void concurrentChangesKeepEveryChange_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("profiles");
        // The key is not encrypted, so the additions need no passphrase option although their
        // standard input is the null device. The names resolve in the work folder.
        const QStringList cert { "--cert", "plain.cer", "--key", "plain.key" };
        QTest::newRow("two additions")
            << QStringList { "--add-profile", "P2" } + cert << QStringList { "--add-profile", "P3" } + cert
            << QStringList { "P1", "P2", "P3" };
        // The result is the same whichever program gets the lock first. The expected lists are
        // written in sorted order because the test sorts the names it reads.
        QTest::newRow("a removal beside an addition")
            << QStringList { "--remove-profile", "P1" } << QStringList { "--add-profile", "P3" } + cert
            << QStringList { "P3" };
    }

    void concurrentChangesKeepEveryChange()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, profiles);
        QTemporaryDir program;
        QVERIFY(copyProgram(program.path()));
        QVERIFY(QDir().mkpath(program.filePath("Depot")));
        fixtures::Pkey key = fixtures::rsaKey(1024);
        QVERIFY(writeBytes(m_work.filePath("plain.cer"),
            fixtures::pemCertificate(fixtures::selfSignedCertificate(key.get(), "plain"))));
        QVERIFY(writeBytes(
            m_work.filePath("plain.key"), fixtures::keyFile(key.get(), fixtures::KeyForm::Traditional, {})));
        TCertStore initial;
        TKeyPair &p1 = initial.AddProfile();
        // Fields in the order name, certificate, key and masked passphrase.
        p1 = { "P1", m_work.filePath("plain.cer"), m_work.filePath("plain.key"), MaskPassphrase({}) };
        const QString store = program.filePath("Depot/certstore.dat");
        int kept = 0;
        constexpr int kTrials = 20;
        // One trial proves little, because the two programs may happen not to overlap. Without the
        // lock both could read P1, one save P1 and P2, and the other then save P1 and P3, losing
        // P2.
        for (int trial = 0; trial < kTrials; ++trial) {
            // Goes back to P1 alone for each trial; otherwise the second trial would try to add
            // names that are already there.
            initial.SaveStore(store);
            const std::unique_ptr<QProcess> a = start(program.path(), first);
            const std::unique_ptr<QProcess> b = start(program.path(), second);
            // Both processes are waited for before any check, so a failing check does not leave
            // the function while the other still uses the store.
            const int statusA = finished(*a), statusB = finished(*b);
            QVERIFY2(statusA == 0, a->readAllStandardError().constData());
            QVERIFY2(statusB == 0, b->readAllStandardError().constData());
            QStringList names = profileNames(store);
            names.sort();
            kept += names == profiles ? 1 : 0;
        }
        // Trials are counted rather than checked one at a time, so a failure shows how many kept
        // both changes: 19 of 20 is still a lost change.
        QCOMPARE(kept, kTrials);
    }

    // A store, or a key, that is a FIFO or a link to /dev/zero is refused at once; a passphrase
    // read from standard input is one bounded line.
    void inputsThatNeverEnd_data()
    {
        QTest::addColumn<QString>("fault"); // of the store, or of the key named "endless.key"
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Ends with "--key", so each row that uses it must begin its own part with a key file
        // name.
        const QStringList add { "--add-profile", "New", "--cert", "rsa.cer", "--key" };
        for (const char *fault : { "FIFO", "link to /dev/zero" }) {
            const QString storeMessage = "certstore.dat\". Not a regular file";
            QTest::addRow("store %s, --profiles", fault)
                << fault << QStringList { "--profiles" } << storeMessage;
            QTest::addRow("store %s, --sign", fault)
                << fault << QStringList { "--sign", "test1.sis", "-o", "never.sis" } << storeMessage;
            QTest::addRow("store %s, --add-profile", fault)
                << fault << add + QStringList { "rsa.key", "--passphrase-stdin" } << storeMessage;
            // The "key " prefix tells the test to replace endless.key instead of the store, which
            // stays readable in these rows.
            QTest::addRow("key %s, --add-profile", fault)
                << "key " + QString::fromLatin1(fault) << add + QStringList { "endless.key" }
                << "endless.key\". Not a regular file";
        }
        // The device supplies zero bytes without end and never a newline, so the program has to
        // stop at its length limit instead of looking for the end of the line.
        QTest::newRow("passphrase from /dev/zero")
            << "passphrase" << add + QStringList { "rsa.key", "--passphrase-stdin" }
            << "The passphrase is too long: the key-pair store keeps at most 25 characters";
    }

    void inputsThatNeverEnd()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir program;
        QVERIFY(copyProgram(program.path()));
        QVERIFY(QDir().mkpath(program.filePath("Depot")));
        // The copied store names its files relative to its own folder, so the RSA pair has to be
        // beside it. The same two files serve the --add-profile rows.
        for (const char *name : { "rsa.cer", "rsa.key" })
            QVERIFY(QFile::copy(depot() + '/' + name, program.filePath("Depot/") + name));
        QVERIFY(QFile::copy(depot() + "/certstore.dat", program.filePath("Depot/certstore.dat")));
        const QString store = program.filePath("Depot/certstore.dat");
        const QString key = program.filePath("Depot/endless.key");
        const QString broken = fault.startsWith("key ") ? key : store;
        if (fault != "passphrase") {
            // mkfifo and QFile::link both fail when the name exists, so the copied store must go
            // first; for the key there is nothing to remove.
            QFile::remove(broken);
            // Opening a FIFO to read blocks until a writer appears, and none does here, so a
            // program that simply opens the file would hang. The link to /dev/zero opens at once
            // but has no end.
            if (fault.endsWith("FIFO"))
                QCOMPARE(mkfifo(QFile::encodeName(broken).constData(), 0600), 0);
            else
                QVERIFY(QFile::link("/dev/zero", broken));
        }
        // The data rows cannot know the temporary folder, so bare certificate and key names are
        // completed here. Other arguments, such as test1.sis, still resolve in the work folder.
        for (QString &argument : arguments)
            if (argument.endsWith(".cer") || argument.endsWith(".key"))
                argument = program.filePath("Depot/" + argument);
        QProcess process;
        process.setProgram(program.filePath("quillbox"));
        process.setArguments(arguments);
        process.setWorkingDirectory(m_work.path());
        process.setStandardInputFile(
            fault == "passphrase" ? QStringLiteral("/dev/zero") : QProcess::nullDevice());
        process.start();
        // Refused at once; a program that waits or reads on is stopped after the test's patience.
        const bool ended = process.waitForFinished(30000);
        // Stopped before the check, because a failing QVERIFY returns from the function at once.
        if (!ended)
            process.kill();
        QVERIFY(ended);
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        // In the key rows the store is still a regular file, so it can be loaded to show that the
        // refused profile "New" was not added.
        if (broken != store)
            QCOMPARE(profileNames(store), (QStringList { "First RSA", "Second DSA", "Wrong passphrase" }));
    }

    void helpTellsTheVerb()
    {
        const Run run = quillbox({ "--help" });
        QCOMPARE(run.status, 0);
        // The same call text that wrongCalls expects in the usage message, here with its optional
        // arguments.
        QVERIFY(run.out.contains("quillbox --sign IN.sis -o OUT.sis [--profile NAME] [--all]"));
        QVERIFY(run.out.contains("stored passphrase"));
    }

    void freshProgramFolderSignsWithTheDefaultProfile()
    {
        REQUIRE_CORPUS();
        // No Depot folder is made here, so the program starts without a store and has to sign with
        // its default profile.
        QTemporaryDir fresh;
        QVERIFY(copyProgram(fresh.path()));
        const QString out = signedPath("default.sis");
        const Run run = quillbox(fresh.path(), { "--sign", "test1.sis", "-o", out });
        QCOMPARE(run.status, 0);
        // A status of 0 alone would not show that the default profile's certificate and key belong
        // together; the verified signature does.
        QCOMPARE(signatures(out).at(0), qMakePair(1, 1));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestSignCommand)
#include "tst_signcommand.moc"
