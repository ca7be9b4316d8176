// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Drives the real executable as a script or a build pipeline would: exit statuses, standard
// output and standard error of the console verbs and of batch extraction.

#include "app/cli/packagecommands.h"
#include "app/document/packageopen.h"
#include "sis/sisfile.h"
#include "support/brokensignature.h"
#include "support/corpus.h"
#include "support/signfiles.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Relative to the corpus root, so uses go through CorpusPath(). The tests below count on this
// package being unsigned, having UID 0x10000004 and holding one embedded component, 0x10000002.
const QString kTest1 = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                      "installationservices__swi__test__tsishelper__data__test1.sis");

// A prefix, not a whole path: verifyVerdicts_data() appends the rest of the file name to it.
const QString kTestFiles = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.appinstall/"
                                          "installationservices__swi__test__tsisfile__data__files__");
// Signed with a self-signed 1024-bit RSA certificate. verifyVerdicts() also derives its package
// with a broken signature from this one.
const QString kRsaSigned = QStringLiteral("pkg-projects/SymbianSource__oss.FCL.sf.os.persistentdata/"
                                          "persistentstorage/centralrepository/test/RF1.sis");

// What one finished call of the program left behind, with the two output channels kept apart so
// that a test can tell results from messages.
struct Run
{
    // The tests expect 0, 1 or 2, so a program that did not start, crashed or ran out of time
    // fails each status comparison through this value.
    int status = -1;
    QString out;
    QString err;
};

// Runs the program once and blocks until it ends. Without a working folder the child inherits that
// of the test; relative arguments such as "game.sis" or "out" need one to be given.
Run quillbox(const QStringList &arguments, const QString &workingFolder = QString())
{
    QProcess process;
    // QUILLBOX_PROGRAM_DIR has to name the folder of the built program before the tests are
    // started.
    process.setProgram(QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR")) + QStringLiteral("/quillbox"));
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // The child gets the test's own environment apart from these two changes: with no DISPLAY and
    // the offscreen platform plugin it needs no display server, so the tests also run on a build
    // machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start();
    Run run;
    // False after 60 seconds, and also when the program could not be started. The untouched Run is
    // then returned with status -1 and empty texts, and the destructor of QProcess kills a child
    // that still runs.
    if (!process.waitForFinished(60000))
        return run;
    // The exit code means something only after a normal exit, so a crash is reported as -1
    // instead.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Decoded as UTF-8 whatever the locale is, which names such as "Testall©-EN" need to compare
    // equal.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Does not fail the test itself: text that is not JSON gives a warning and a null document, whose
// array() is empty, so the size comparisons of the callers fail. Anything printed after the JSON
// counts as an error too, which catches progress lines that stray onto standard output.
QJsonDocument parseJson(const Run &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("JSON: %s at %d", qPrintable(error.errorString()), error.offset);
    return document;
}

// Signed packages of the corpus that the index lists as readable.
QStringList signedCorpusPackages()
{
    // Without a readable index the list is empty; the caller's demand for more than 300 paths
    // turns that into a failure.
    QFile index(CorpusPath(QStringLiteral("SIS_INDEX.tsv")));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    // Skips the row of column headings.
    index.readLine();
    while (!index.atEnd()) {
        const QList<QByteArray> c = index.readLine().split('\t');
        // The size test comes first because the later ones index up to column 18. toInt() gives 0
        // for text that is no number, so such rows are left out, and trimmed() is needed because
        // readLine() keeps the line break, which would make a blank last column look filled.
        if (c.size() >= 19 && c[2] == "sis9" && c[13].toInt() > 0 && c[18].trimmed().isEmpty())
            paths << CorpusPath(QString::fromUtf8(c[0]));
    }
    return paths;
}

// A file of N-Gage form: junk, the meta-data package, junk, the game package.
QString writeNGage(const QString &folder)
{
    // Returns an empty path if one of the three files cannot be opened.
    const QString path = QDir(folder).filePath(QStringLiteral("game.n-gage"));
    QFile meta(CorpusPath(kTest1)), game(ExamplePackagePath()), out(path);
    if (!meta.open(QIODevice::ReadOnly) || !game.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return {};
    // The first package starts at offset 20 and the second 5 bytes after the end of the first, so
    // neither is where a plain package file would begin. The destructor of the output file flushes
    // and closes it on return, so the caller gets a complete file.
    out.write(QByteArray(20, 'n') + meta.readAll() + QByteArray(5, 'n') + game.readAll());
    return path;
}

// The lines of a text that start with the prefix, the prefix cut off.
QStringList linesAfter(const QString &text, const QString &prefix)
{
    // Keeps the order and the duplicates of the text, so results can be compared with whole lists.
    // A short prefix takes in more than one kind of line: "Package " yields "UID: ...", "name:
    // ..." and "1: meta-data" alike.
    QStringList values;
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith(prefix))
            values << line.mid(prefix.size());
    return values;
}

} // namespace

// The tests share no members; each starts the program anew and builds its own temporary folder
// where it needs one. The exit statuses they pin down are 0 for success, 1 when a file fails or
// does not verify, and 2 for a wrong call.
class TestCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersion()
    {
        const Run help = quillbox({ "--help" });
        QCOMPARE(help.status, 0);
        // The verb doubles as the failure message, so a failure names the option that the help
        // lacks.
        for (const char *verb : { "-x", "--info", "--pkg", "--structure", "--build", "--sign",
                 "--export-images", "--version", "--verify", "--json", "--profiles", "--add-profile",
                 "--remove-profile", "--passphrase-stdin" })
            QVERIFY2(help.out.contains(QLatin1String(verb)), verb);
        const Run version = quillbox({ "--version" });
        QCOMPARE(version.status, 0);
        // Only the name in front is compared, so a new version number does not break the test.
        QVERIFY(version.out.startsWith("Quillbox "));
    }

    void inspectVerbs_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        const QString test1 = CorpusPath(kTest1);
        QTest::newRow("info") << QStringList { "--info", test1 } << 0 << "Package UID: 0x10000004";
        // The expected text includes the tabs and the closing line break, so the entry has to
        // stand complete on a single line.
        QTest::newRow("info, one line per file entry") << QStringList { "--info",
            test1 } << 0 << "  !:\\Documents\\InstTest\\file1.txt\tOperation: Install\tSize: 6/6\n";
        // Failing rows are judged by their status and the start of standard error: 1 here for a
        // file that cannot be read, 2 below for a call that names no file.
        QTest::newRow("info of a missing file") << QStringList { "--info", "/no/such.sis" } << 1 << "";
        QTest::newRow("info without a file") << QStringList { "--info" } << 2 << "";
        QTest::newRow("pkg header") << QStringList { "--pkg", test1 } << 0
                                    << "(0x10000004), 1, 2, 3, TYPE=SA";
        // Components count from 0, the outer package being 0, so 1 is the embedded one.
        QTest::newRow("pkg of the embedded component")
            << QStringList { "--pkg", test1, "--component", "1" } << 0 << "(0x10000002)";
        QTest::newRow("pkg component out of range")
            << QStringList { "--pkg", test1, "--component", "99" } << 1 << "";
        QTest::newRow("the example package the build makes")
            << QStringList { "--info", ExamplePackagePath() } << 0 << "Package name: Hello Quillbox";
        QTest::newRow("structure") << QStringList { "--structure", test1 } << 0
                                   << "UID Checksum - 0x8AED07EE";
    }

    void inspectVerbs()
    {
        REQUIRE_CORPUS();
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const Run run = quillbox(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.out.contains(expected), qPrintable(run.out.left(500)));
        if (status != 0)
            QVERIFY2(run.err.startsWith("quillbox: "), qPrintable(run.err));
    }

    // --verify's verdict on every signature of the signed corpus packages is OpenSSL's own over the
    // bytes read back from the written controller, independently of the program's checks.
    void verifyAgreesWithOpenSslOnTheCorpus()
    {
        REQUIRE_CORPUS();
        const QStringList paths = signedCorpusPackages();
        // Keeps the test from passing on an empty or nearly empty list.
        QVERIFY(paths.size() > 300);
        // All packages go into one call, which therefore has to end within the 60 seconds
        // quillbox() allows.
        const Run run = quillbox(QStringList { "--verify", "--json" } + paths);
        QCOMPARE(run.status, 1); // some packages are signed wrongly on purpose
        const QJsonArray files = parseJson(run).array();
        QCOMPARE(files.size(), paths.size());
        int valid = 0, checked = 0, unsupported = 0;
        QStringList disagreements;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QJsonObject file = files.at(i).toObject();
            // Results are matched to paths by position, so the program must report files in the
            // order of its arguments, including those it could not read.
            QCOMPARE(file.value("file").toString(), paths.at(i));
            if (file.contains("error"))
                continue; // a damaged test package; the index lists it as readable
            // Declared before the package because locals are destroyed in reverse order: the file
            // outlives the package opened through it.
            QFile source;
            std::unique_ptr<TSISFile> package = OpenPackageReadOnly(paths.at(i), source);
            const QList<TSISController *> components = PackageComponents(*package);
            const QJsonArray reported = file.value("components").toArray();
            QCOMPARE(reported.size(), components.size());
            TSISController &top = package->Contents().Controller();
            for (qsizetype c = 0; c < components.size(); ++c) {
                const auto chains = signfiles::chainsOf(top, *components[c]);
                const QJsonArray signatures = reported.at(c).toObject().value("signatures").toArray();
                // The loop below runs over the chains and indexes both lists, so their lengths
                // must agree first.
                QCOMPARE(signatures.size(), chains.size());
                for (qsizetype s = 0; s < chains.size(); ++s) {
                    const QString verdict = signatures.at(s).toObject().value("verdict").toString();
                    const QString algorithm = QString::fromLatin1(chains[s].algorithm);
                    // For any other algorithm the && below skips the OpenSSL check, and the
                    // program is expected to answer "unsupported algorithm" rather than "invalid".
                    const bool known = algorithm == kRsaSha1Oid || algorithm == kDsaSha1Oid;
                    const bool openssl = known
                        && fixtures::verify(
                            chains[s].certificate, algorithm, chains[s].signature, chains[s].signedData);
                    const QString expected
                        = !known ? "unsupported algorithm" : (openssl ? "valid" : "invalid");
                    // Collected instead of failing at the first one, so a single run lists every
                    // package on which the two disagree.
                    if (verdict != expected)
                        disagreements << paths.at(i) + QStringLiteral(": ") + verdict;
                    // The booleans add 0 or 1. A valid RSA signature followed by one of an unknown
                    // algorithm leaves checked 1, valid 1 and unsupported 1.
                    checked += known;
                    valid += openssl;
                    unsupported += !known;
                }
            }
        }
        QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(u'\n')));
        qInfo("%d of %d signatures verify, %d of algorithms not checked", valid, checked, unsupported);
        // The platform's damaged test packages included: their parts that cannot be read are
        // checked as they were read.
        QVERIFY(checked > 400 && valid == checked);
    }

    void verifyVerdicts_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unsigned, every file matches") << kTest1 << 0 << "  Unsigned\n";
        // An entry that cannot be checked for want of a digest does not spoil the verdict: the
        // status stays 0.
        QTest::newRow("entries without a SHA-1 digest")
            << kTest1 << 0 << "createdfile.txt: not checked (the entry has no SHA-1 digest)";
        QTest::newRow("valid RSA signature") << kRsaSigned << 0 << "  Signature 1: valid, SHA1 with RSA\n";
        QTest::newRow("the signer")
            << kRsaSigned << 0
            << "    Issuer: O=Symbian Ltd, CN=Centrep Test Root Certificate, L=London, "
               "C=UK (self-signed)\n    Valid: 2005-09-28T10:47:09Z - 2015-09-26T10:47:09Z";
        // The empty path tells verifyVerdicts() to make a copy of kRsaSigned with a broken
        // signature.
        QTest::newRow("a signature that does not match") << QString() << 1 << "Signature 1: invalid";
        // Unlike an entry without a digest, a signature whose algorithm is not supported makes the
        // whole result fail.
        QTest::newRow("MD5 with RSA") << kTestFiles + "unsupported_signature_fake_rsa_sha1_md5.sis" << 1
                                      << "Signature 1: unsupported algorithm";
        QTest::newRow("file data that does not match its digest") << kTestFiles
                + "TS_00001__TC_10727__PE_00002__.sis" << 1 << "File !:\\sys\\bin\\sre.exe: mismatch";
        QTest::newRow("a package without file data")
            << "pkg-projects/SymbianSource__oss.FCL.sf.mw.appinstall/"
               "installationservices/swi/test/tuiscriptadaptors/"
               "scripts/testsilentinstall.SIS"
            << 0 << "not checked (the package carries no file data)";
    }

    void verifyVerdicts()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, expected);
        // Holds the broken copy, so it has to live until the program has run.
        QTemporaryDir dir;
        const Run run = quillbox({ "--verify",
            path.isEmpty() ? WriteBrokenSignatureCopy(CorpusPath(kRsaSigned), dir.filePath("broken.sis"))
                           : CorpusPath(path) });
        QCOMPARE(run.status, status);
        QVERIFY2(run.out.contains(expected), qPrintable(run.out.left(2000)));
        // The closing line and the exit status must tell the same story, whatever the row looks
        // for in between.
        QVERIFY(run.out.endsWith(status == 0 ? "\nVerified\n" : "\nNot verified\n"));
    }

    // The JSON of --info holds what its text says, file by file; a file that cannot be read gives
    // an object with its error, and the others are reported all the same.
    void infoJsonHoldsTheTextFacts()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        // The missing file has to stay last: it is checked on its own, and the loop below stops
        // one short of it.
        const QStringList paths { CorpusPath(kTest1), CorpusPath(kRsaSigned), writeNGage(dir.path()),
            dir.filePath("missing.sis") };
        const Run json = quillbox(QStringList { "--info", "--json" } + paths);
        QCOMPARE(json.status, 1);
        // The error goes to standard error as well as into the JSON object.
        QVERIFY(json.err.contains("missing.sis"));
        const QJsonArray files = parseJson(json).array();
        QCOMPARE(files.size(), paths.size());
        QCOMPARE(files.last().toObject().value("file").toString(), paths.last());
        QVERIFY(!files.last().toObject().value("error").toString().isEmpty());
        for (qsizetype i = 0; i + 1 < paths.size(); ++i) {
            const Run text = quillbox({ "--info", paths.at(i) });
            QCOMPARE(text.status, 0);
            const QJsonObject file = files.at(i).toObject();
            QCOMPARE(file.value("file").toString(), paths.at(i));
            // From here to the end of the loop body "files" means the entry titles and hides the
            // JSON array of the same name, which is why the object of this file is fetched above.
            // The lists run on across all components, just as the text prints them one after
            // another.
            QStringList uids, names, versions, files, subjects, serials, keys, status;
            for (const QJsonValue &value : file.value("components").toArray()) {
                const QJsonObject c = value.toObject();
                uids << c.value("uid").toString();
                names << c.value("name").toString();
                const QJsonObject v = c.value("version").toObject();
                // The minor number is padded to two digits as in the text: 1, 2 and 3 give
                // "1.02(3)".
                versions << QString::asprintf("%d.%.2d(%d)", v.value("major").toInt(),
                    v.value("minor").toInt(), v.value("build").toInt());
                status << c.value("signingStatus").toString();
                for (const QJsonValue &entry : c.value("files").toArray())
                    files << entry.toObject().value("title").toString();
                for (const QJsonValue &signature : c.value("signatures").toArray())
                    for (const QJsonValue &certificate :
                        signature.toObject().value("certificates").toArray()) {
                        const QJsonObject cert = certificate.toObject();
                        subjects << cert.value("subject").toString();
                        serials << cert.value("serial").toString();
                        keys << QStringLiteral("%1 %2 bits")
                                    .arg(cert.value("keyAlgorithm").toString())
                                    .arg(cert.value("keyBits").toInt());
                    }
            }
            // Comparing whole lists checks the number and the order of the values along with the
            // values themselves.
            QCOMPARE(uids, linesAfter(text.out, "Package UID: "));
            QCOMPARE(names, linesAfter(text.out, "Package name: "));
            QCOMPARE(versions, linesAfter(text.out, "Version: "));
            QCOMPARE(status, linesAfter(text.out, "Signing status: "));
            QStringList textFiles;
            // Other indented lines, such as those of certificates, match the two spaces too; the
            // tab and "Operation: " single out the file entries. The part before the first tab is
            // the title, here "!:\Documents\InstTest\file1.txt".
            for (const QString &line : linesAfter(text.out, "  "))
                if (line.contains("\tOperation: "))
                    textFiles << line.section(u'\t', 0, 0);
            QCOMPARE(files, textFiles);
            QStringList textSubjects = linesAfter(text.out, "  Certificate ");
            // Drops everything up to the first ": ", that is the certificate's number, and keeps
            // the rest whole even if the subject contains another ": ".
            for (QString &subject : textSubjects)
                subject = subject.section(QStringLiteral(": "), 1);
            QCOMPARE(subjects, textSubjects);
            QCOMPARE(serials, linesAfter(text.out, "    Serial: "));
            QCOMPARE(keys, linesAfter(text.out, "    Key: "));
        }
        // One file gives one object, not an array.
        const Run one = quillbox({ "--info", "--json", CorpusPath(kRsaSigned) });
        QVERIFY(parseJson(one).isObject());
        // A missing key or index gives an undefined value and in the end an empty object, so a
        // wrong structure fails the comparisons below instead of crashing.
        const QJsonObject certificate
            = parseJson(one)["components"][0]["signatures"][0]["certificates"][0].toObject();
        QCOMPARE(certificate.value("selfSigned").toBool(), true);
        QCOMPARE(certificate.value("validTo").toString(), QStringLiteral("2015-09-26T10:47:09Z"));
        QCOMPARE(certificate.value("keyAlgorithm").toString(), QStringLiteral("RSA"));
        QCOMPARE(certificate.value("keyBits").toInt(), 1024);
    }

    // Both packages of an N-Gage file are shown, their components counted on from the first.
    void ngageFilesShowBothPackages()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        const QString path = writeNGage(dir.path());
        const Run info = quillbox({ "--info", path });
        QCOMPARE(info.status, 0);
        // The prefix also matches the "Package UID: " and "Package name: " lines; the pattern
        // keeps only the numbered headings.
        QCOMPARE(linesAfter(info.out, "Package ").filter(QRegularExpression("^\\d: ")),
            QStringList({ "1: meta-data", "2: game" }));
        QCOMPARE(linesAfter(info.out, "Package name: "),
            QStringList({ "Testall©-EN", "Sub-EN", "Hello Quillbox" }));
        // Component numbers run through both packages: 0 and 1 belong to the first, 2 is the game
        // and 3 is out of range.
        const Run pkg = quillbox({ "--pkg", path, "--component", "2" });
        QCOMPARE(pkg.status, 0);
        QVERIFY2(pkg.out.contains("(0xE1234567)"), qPrintable(pkg.out));
        QCOMPARE(quillbox({ "--pkg", path, "--component", "3" }).status, 1);
        const Run structure = quillbox({ "--structure", path });
        QCOMPARE(structure.status, 0);
        QVERIFY(structure.out.startsWith("Package 1: meta-data\n  Header\n"));
        QVERIFY(structure.out.contains("\nPackage 2: game\n  Header\n"));
        QVERIFY(structure.out.contains("Hello Quillbox (0xE1234567)"));
        const Run verify = quillbox({ "--verify", "--json", path });
        QCOMPARE(verify.status, 0);
        // One file gives one object even when it holds two packages, with the 2 + 1 components in
        // a single list.
        QCOMPARE(parseJson(verify)["components"].toArray().size(), 3);
    }

    // A message that names the file already is not prefixed with the file again.
    void errorsNameTheFileOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // "@FILE" stands in for a path in the temporary folder, which does not exist yet when the
        // rows are made.
        QTest::newRow("not an MBM") << QStringList { "--export-images", "@FILE", "out" } << "bad.mbm";
        QTest::newRow("missing package") << QStringList { "--info", "@FILE" } << "gone.sis";
        QTest::newRow("verify a missing package") << QStringList { "--verify", "@FILE" } << "gone.sis";
        QTest::newRow("missing script") << QStringList { "--build", "@FILE", "-o", "x.sis" } << "gone.pkg";
        QTest::newRow("not a package") << QStringList { "--pkg", "@FILE" } << "bad.mbm";
    }

    void errorsNameTheFileOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // Only bad.mbm is written; the "gone" files are meant to be missing. The file object ends
        // with this block, which flushes the text to disk before the program reads it.
        if (file == "bad.mbm") {
            QFile bad(path);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not an image file at all");
        }
        arguments.replaceInStrings("@FILE", path);
        // The temporary folder is the working folder, so outputs such as "out" or "x.sis" would
        // land there.
        const Run run = quillbox(arguments, dir.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith("quillbox: "), qPrintable(run.err));
        // The bare name is counted, so a message that gives the full path once and the name again
        // counts 2 and fails.
        QCOMPARE(run.err.count(file), 1);
    }

    void wrongFileListCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("verify nothing") << QStringList { "--verify" };
        QTest::newRow("only --json") << QStringList { "--info", "--json" };
        // x.sis does not exist, yet the status must be 2 and not the 1 of a missing file: the
        // option is refused as a wrong call.
        QTest::newRow("unknown option") << QStringList { "--verify", "--all", "x.sis" };
    }

    void wrongFileListCalls()
    {
        QFETCH(QStringList, arguments);
        const Run run = quillbox(arguments);
        QCOMPARE(run.status, 2);
        // The usage line repeats the verb, so each row has to begin with it.
        QVERIFY2(run.err.contains("usage: quillbox " + arguments.first() + " [--json] FILE..."),
            qPrintable(run.err));
    }

    // A package cut at half its size loses its component's data: -x -xcsis reports it, exit status
    // 1, and writes no package file for the component, which once came out as a controller without
    // data; --verify of such a file, a package that is no stub, does not say "Verified".
    void partialPackages()
    {
        // The sizes of the data decide where the cut falls. It has to lose the component's data
        // yet leave enough to read for the error to name Component.sis and its entry.
        sisbuild::Controller top;
        top.names = { QStringLiteral("Half") };
        top.data.push_back({ Noise(6000, 1), true });
        top.block.files.emplace_back().target = QStringLiteral("!:\\data\\big.dat");
        sisbuild::Controller component;
        component.names = { QStringLiteral("Component") };
        component.data.push_back({ Noise(300, 2), true });
        component.block.files.emplace_back().target = QStringLiteral("!:\\data\\part.dat");
        // Stores a copy, so the component has to be complete by now; the same object is packed on
        // its own further down.
        top.block.embedded.push_back(component);
        QTemporaryDir dir;
        const QByteArray bytes = sisbuild::Package(top);
        WriteBytes(dir.filePath("half.sis"), bytes.left(bytes.size() / 2));

        const Run half = quillbox({ "-x", "-xcsis", dir.filePath("half.sis"), "-d", dir.filePath("out") });
        QCOMPARE(half.status, 1);
        QVERIFY2(half.err.contains("/out/half/Component.sis: The data of !:\\data\\part.dat is damaged\n"),
            qPrintable(half.err));
        // Nothing under the package file's name, nor under a temporary one.
        const QStringList written = QDir(dir.filePath("out/half")).entryList(QDir::Files | QDir::Hidden);
        // QDir::Hidden in the listing above is what lets the second filter see names that start
        // with a dot.
        QVERIFY2(written.filter(".sis").isEmpty() && written.filter(QRegularExpression("^\\.")).isEmpty(),
            qPrintable(written.join(u' ')));

        // Builds the component with its entry but without data units. The verdict must be
        // "damaged" and status 1, in contrast to the package without file data in
        // verifyVerdicts_data(), which passes as "not checked".
        sisbuild::Options lost;
        lost.dataUnits = false;
        WriteBytes(dir.filePath("Component.sis"), sisbuild::Package(component, lost));
        const Run verify = quillbox({ "--verify", dir.filePath("Component.sis") });
        QCOMPARE(verify.status, 1);
        QVERIFY2(
            verify.out.contains("File !:\\data\\part.dat: damaged (the package has no data for the entry)\n"),
            qPrintable(verify.out));
        QVERIFY(verify.out.endsWith("\nNot verified\n"));
    }

    void batchExtraction()
    {
        REQUIRE_CORPUS();
        QTemporaryDir dir;
        // The name matters: the program names the folder it extracts into after the package, here
        // "game".
        QVERIFY(QFile::copy(CorpusPath(kTest1), dir.path() + "/game.sis"));

        // A package and nothing else extracts into the current folder.
        const Run alone = quillbox({ "-x", "game.sis" }, dir.path());
        QCOMPARE(alone.status, 0);
        QVERIFY(QFile::exists(dir.path() + "/game/Documents/InstTest/file1.txt"));
        QVERIFY(!QDir(dir.path() + "/game").entryList({ "*.pkg" }).isEmpty());

        // One missing package sets status 1 but must not keep the other from being extracted.
        const Run some = quillbox({ "-x", "game.sis", "gone.sis", "-d", "out" }, dir.path());
        QCOMPARE(some.status, 1);
        QVERIFY(some.err.contains("gone.sis"));
        QVERIFY(QFile::exists(dir.path() + "/out/game/Documents/InstTest/file1.txt"));

        // --json: one object per package on standard output, the progress staying on standard error.
        const Run json = quillbox({ "-x", "--json", "game.sis", "gone.sis", "-d", "json" }, dir.path());
        QCOMPARE(json.status, 1);
        const QJsonArray summary = parseJson(json).array();
        QCOMPARE(summary.size(), 2);
        // The same flag is right for both comparisons: game.sis is extracted and has no errors,
        // gone.sis is not extracted and has at least one.
        for (const QJsonValue &value : summary) {
            const QJsonObject package = value.toObject();
            const bool game = package["file"].toString().endsWith("/game.sis");
            QCOMPARE(package["extracted"].toBool(), game);
            QCOMPARE(package["errors"].toArray().isEmpty(), game);
            if (game)
                QCOMPARE(package["folder"].toString(), dir.filePath("json/game/"));
        }
        QVERIFY(QFile::exists(dir.path() + "/json/game/Documents/InstTest/file1.txt"));

        // With options but no package the call itself is wrong, hence status 2 and the usage text.
        const Run nothing = quillbox({ "-x", "-d", "out" }, dir.path());
        QCOMPARE(nothing.status, 2);
        QVERIFY(nothing.err.contains("usage: quillbox -x "));
    }
};

// The .moc include has to follow the class: TestCli is declared in this source file, and the code
// generated for Q_OBJECT needs its definition.
CORPUS_TEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
