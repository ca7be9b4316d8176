// quillbox --sign run as a build pipeline would: a copy of the real executable in a temporary
// program folder whose key-pair store holds profiles made here with openssl. Signed packages are
// reopened and every signature is checked by OpenSSL.

#include "app/packageopen.h"
#include "sign/certstore.h"
#include "sign/signing.h"
#include "sis/sisfile.h"
#include "support/signfiles.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");
// Encrypts both private keys, goes into the stored profiles in masked form, and is later searched
// for in the error output, where it must not turn up.
const QString kPassphrase = QStringLiteral("pipeline secret");

// As long as no normal exit has been seen the status is -1, which none of the tests expects.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// A file that cannot be opened reads as empty, so a comparison with the expected text fails for a
// missing file too.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The program folder and the work folder are set up once and shared by all tests. The tests write
// outputs under different names, and test1.sis in the work folder has to stay unsigned, since
// several tests count signatures starting from none.
class TestSignCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program; // the copied executable and its Depot folder
    // The current folder of every run, so plain names such as test1.sis are looked up here.
    QTemporaryDir m_work;

    QString depot() const { return m_program.filePath(QStringLiteral("Depot")); }

    // The program folder is a parameter because one test runs a copy without any prepared store.
    // The current folder is the work folder in either case.
    Run quillbox(const QString &programFolder, const QStringList &arguments)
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
        Run run;
        // A run that does not finish within two minutes returns the untouched result, and the
        // process is killed when its object is destroyed.
        if (!process.waitForFinished(120000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    Run quillbox(const QStringList &arguments) { return quillbox(m_program.path(), arguments); }

    // QFile::copy does not overwrite, so the folder must not hold an executable of that name yet.
    // The permissions are copied too, which keeps the copy runnable.
    static bool copyProgram(const QString &folder)
    {
        const QString source
            = QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR")) + QStringLiteral("/quillbox");
        return QFile::copy(source, QDir(folder).filePath(QStringLiteral("quillbox")));
    }

    // Every component's signatures, each checked by OpenSSL: (count, verified) per component.
    static QList<QPair<int, int>> signatures(const QString &path)
    {
        // Declared before the package, and so destroyed after it: the file object stays alive as
        // long as the package opened through it.
        QFile source;
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, source);
        TSISController &top = package->Contents().Controller();
        // Entry 0 is the outer component and the embedded ones follow. A pair of (2, 1) would mean
        // two signatures of which only one checks out.
        QList<QPair<int, int>> result { { top.Signatures.Count(), signfiles::verifiedSignatures(top, top) } };
        for (TSISController *inner : top.EmbeddedControllers())
            result.append({ inner->Signatures.Count(), signfiles::verifiedSignatures(top, *inner) });
        return result;
    }

    QString signedPath(const char *name) const { return m_work.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    // The order matters: the Depot folder must exist before the key pairs are written into it, and
    // the store that refers to them is saved there last.
    void initTestCase()
    {
        InstallCertificateReader();
        QVERIFY(m_program.isValid() && m_work.isValid());
        QVERIFY(copyProgram(m_program.path()));
        QVERIFY(QDir().mkpath(depot()));
        signfiles::KeyPairFiles rsa, dsa;
        // The two pairs differ in algorithm and in the format of the encrypted key file, so both
        // kinds have to be readable with the same passphrase.
        QVERIFY(signfiles::makeKeyPair(depot(), "rsa", signfiles::KeyKind::Rsa2048Pkcs8, kPassphrase, rsa));
        QVERIFY(
            signfiles::makeKeyPair(depot(), "dsa", signfiles::KeyKind::DsaTraditional3Des, kPassphrase, dsa));
        TCertStore store;
        // The order counts. Signing without --profile takes the first entry, and the first row of
        // the signing test expects an RSA signature from it.
        const QList<QStringList> profiles { { "First RSA", "rsa" }, { "Second DSA", "dsa" },
            { "Wrong passphrase", "rsa" } };
        for (const QStringList &p : profiles) {
            TKeyPair &profile = store.AddProfile();
            profile.ProfileName = p.at(0);
            profile.CertFile = p.at(1) + ".cer"; // relative to the store's folder
            profile.KeyFile = p.at(1) + ".key";
            // The third profile points to the good RSA files and differs only in its passphrase,
            // so its failure can have no other cause.
            profile.Passphrase = MaskPassphrase(p.at(0) == "Wrong passphrase" ? "not it" : kPassphrase);
        }
        store.SaveStore(depot() + "/certstore.dat");
        QVERIFY(QFile::copy(CorpusPath(kTest1), m_work.filePath("test1.sis")));
    }

    // The embedded component gets a signature only with --all, so the last column is 0 or 1, while
    // the outer component gets one in every row.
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
        QFETCH(QStringList, options);
        QFETCH(QString, algorithm);
        QFETCH(int, embeddedSignatures);
        const QString out = signedPath("signed.sis");
        // The row before leaves its package under the same name. Removing it makes sure the checks
        // below read what this run wrote.
        QFile::remove(out);
        const Run run = quillbox(QStringList { "--sign", "test1.sis", "-o", out } + options);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        const auto found = signatures(out);
        // One outer and one embedded component, whether or not the embedded one was signed.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0), qMakePair(1, 1));
        // Without --all this is (0, 0), and with it (1, 1): each signature made must also verify.
        QCOMPARE(found.at(1), qMakePair(embeddedSignatures, embeddedSignatures));
        QFile source;
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(out, source);
        // The counts are the same for either key, so only the algorithm shows which profile did
        // the signing.
        QCOMPARE(package->Contents().Controller().Signatures.Item(0).Signatures.Item(0).Algorithm, algorithm);
    }

    // Input and output are the same path, so the package must be read completely before it is
    // replaced. The second run adds to the first signature instead of replacing it, which makes
    // the count 2.
    void signsInPlace()
    {
        const QString in = signedPath("inplace.sis");
        QVERIFY(QFile::copy(CorpusPath(kTest1), in));
        QCOMPARE(quillbox({ "--sign", in, "-o", in }).status, 0);
        QCOMPARE(quillbox({ "--sign", in, "-o", in }).status, 0); // the second covers the first
        QCOMPARE(signatures(in).at(0), qMakePair(2, 2));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no such profile")
            << QStringList { "test1.sis", "--profile", "Nobody" } << "No signing profile named \"Nobody\"";
        QTest::newRow("wrong stored passphrase") << QStringList { "test1.sis", "--profile",
            "Wrong passphrase" } << "The passphrase of the private key is wrong";
        QTest::newRow("missing package") << QStringList { "gone.sis" } << "gone.sis";
        // The certificate store serves as a file that exists but is no package.
        QTest::newRow("not a package") << QStringList { "certstore.dat" } << "";
    }

    void failuresWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // The first row puts the copy in place. In later rows the call returns false because the
        // target already exists, and the file simply stays.
        QFile::copy(depot() + "/certstore.dat", m_work.filePath("certstore.dat"));
        const QString out = signedPath("kept.sis");
        {
            // The inner scope closes the file, so its text is on disk before the program starts.
            QFile existing(out);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("an earlier package");
        }
        const Run run = quillbox(QStringList { "--sign", "-o", out } + arguments);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("quillbox: ") && run.err.contains(error), qPrintable(run.err));
        // A failed run must leave the earlier output byte for byte as it was, neither emptied nor
        // partly overwritten.
        QCOMPARE(fileBytes(out), QByteArray("an earlier package"));
        // The wrong passphrase row is the telling one: its message may speak of the passphrase but
        // must not show the correct one.
        QVERIFY(!run.err.contains(kPassphrase));
    }

    // These calls are refused for their form alone, with status 2 and the usage line, where the
    // failures above end with status 1.
    void wrongCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("no output") << QStringList { "test1.sis" };
        QTest::newRow("no input") << QStringList { "-o", "x.sis" };
        QTest::newRow("profile without name") << QStringList { "test1.sis", "-o", "x.sis", "--profile" };
        QTest::newRow("empty profile name") << QStringList { "test1.sis", "-o", "x.sis", "--profile", "" };
        // A passphrase cannot be given on the command line; the option is refused like an unknown
        // one.
        QTest::newRow("a passphrase option")
            << QStringList { "test1.sis", "-o", "x.sis", "--passphrase", "p" };
        QTest::newRow("two inputs") << QStringList { "test1.sis", "b.sis", "-o", "x.sis" };
        QTest::newRow("two outputs") << QStringList { "test1.sis", "-o", "x.sis", "-o", "y.sis" };
    }

    void wrongCalls()
    {
        QFETCH(QStringList, arguments);
        const Run run = quillbox(QStringList { "--sign" } + arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("usage: quillbox --sign IN.sis -o OUT.sis"), qPrintable(run.err));
        // The rows that name an output use x.sis, and no other test writes that name, so its
        // presence would mean that a refused call still signed something.
        QVERIFY(!QFile::exists(m_work.filePath("x.sis")));
    }

    void helpTellsTheVerb()
    {
        const Run run = quillbox({ "--help" });
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("quillbox --sign IN.sis -o OUT.sis [--profile NAME] [--all]"));
        QVERIFY(run.out.contains("stored passphrase"));
    }

    // This folder holds the executable and nothing else, no Depot and no store, so the program has
    // to come up with a profile by itself.
    void freshProgramFolderSignsWithTheDefaultProfile()
    {
        QTemporaryDir fresh;
        QVERIFY(copyProgram(fresh.path()));
        const QString out = signedPath("default.sis");
        // The package is still found by its plain name because the current folder remains the
        // shared work folder; only the program folder is new.
        const Run run = quillbox(fresh.path(), { "--sign", "test1.sis", "-o", out });
        QCOMPARE(run.status, 0);
        QCOMPARE(signatures(out).at(0), qMakePair(1, 1));
    }
};

QTEST_GUILESS_MAIN(TestSignCommand)
#include "tst_signcommand.moc"
