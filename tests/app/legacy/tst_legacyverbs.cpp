// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The console verbs on packages of the older format, run in-process as a script would run them:
// --info (text and JSON), --pkg, --structure, --verify and -x beside Symbian 9 packages, with the
// checks extraction makes (damaged data, links, -k, --include, -nopkg), the refusal of a file of
// neither format, and every older-format package of the corpus through every verb.

#include "app/cli/batch.h"
#include "app/cli/commandline.h"
#include "app/cli/drawingcommands.h"
#include "app/contents/packageicon.h"
#include "legacy/legacypackage.h"
#include "support/capturedrun.h"
#include "support/corpus.h"
#include "support/legacybuilder.h"
#include "support/legacycorpus.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TCapturedRun run(const QStringList &arguments)
{
    // As quillbox-draw runs them: --thumbnail draws in this process.
    UseDrawingCommands();
    return CaptureRun(
        [&](CommandIo &io) { return RunCommandLine(QStringList { "quillbox" } + arguments, io); });
}

TCapturedRun runBatch(const QStringList &arguments, const QString &folder)
{
    return CaptureRun([&](CommandIo &io) {
        return RunBatch(
            QStringList { "quillbox", "-x" } + arguments, folder, QStringLiteral("%filename%"), io);
    });
}

// A package with a file, a text, a language file and an embedded package.
QByteArray fixture()
{
    TLegacyBuilder inner;
    inner.uid1 = 0x10009999;
    inner.names = { QStringLiteral("Inner") };
    inner.records = { TFixtureRecord::File(QStringLiteral("!:\\inner\\x.txt"), "inner x") };
    TLegacyBuilder outer;
    outer.uid1 = 0x10001234;
    outer.names = { QStringLiteral("Outer") };
    outer.records = { TFixtureRecord::File(QString(), inner.Build(), 2, 0x10009999),
        TFixtureRecord::File(QStringLiteral("!:\\a\\x.txt"), "a x"),
        TFixtureRecord::File(QString(), "Welcome", 1, 2) };
    outer.records[0].source = QStringLiteral("C:\\TEMP\\MKS0\\inner.sis");
    return outer.Build();
}

// The same package with the first stored file's data cut short.
QByteArray damaged()
{
    TLegacyBuilder builder;
    builder.names = { QStringLiteral("Damaged") };
    builder.records = { TFixtureRecord::File(QStringLiteral("!:\\bad.txt"), Noise(5000, 3)),
        TFixtureRecord::File(QStringLiteral("!:\\good.txt"), "good") };
    builder.records[0].stored = Deflated(Noise(5000, 3)).chopped(3);
    return builder.Build();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestLegacyVerbs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

private Q_SLOTS:
    // --info lists every component with its summary and files; with --json the reader's object,
    // and packages of both formats in one call.
    void info()
    {
        const QString legacy = write(QStringLiteral("outer.sis"), fixture());
        const TCapturedRun text = run({ "--info", legacy });
        QCOMPARE(text.status, 0);
        QCOMPARE(text.err, QString());
        QVERIFY2(text.out.startsWith("Component 0: Outer\n"), qPrintable(text.out));
        QVERIFY(text.out.contains("\nUID: 0x10001234\n"));
        QVERIFY(text.out.contains("\nEmbedded packages: Inner (0x10009999)\n"));
        QVERIFY(text.out.contains("\n  !:\\a\\x.txt\tType: File\tSize: "));
        QVERIFY(text.out.contains("\n\nComponent 1: Inner\n"));
        QVERIFY(text.out.contains("\n  !:\\inner\\x.txt\tType: File\t"));

        const QString symbian9 = write(QStringLiteral("new.sis"), sisbuild::Package(sisbuild::Controller()));
        const TCapturedRun json = run({ "--info", "--json", legacy, symbian9 });
        QCOMPARE(json.status, 0);
        const QJsonArray objects = QJsonDocument::fromJson(json.out.toUtf8()).array();
        QCOMPARE(objects.size(), 2);
        QCOMPARE(objects[0]["format"].toString(), QStringLiteral("legacy-sis"));
        QCOMPARE(objects[0]["file"].toString(), legacy);
        QCOMPARE(objects[0]["uid"].toString(), QStringLiteral("0x10001234"));
        QVERIFY(objects[1]["components"].isArray());
    }

    // --pkg prints the old-syntax script of a component, counted as in the window; --structure
    // the reader's field tree.
    void pkgAndStructure()
    {
        const QString path = write(QStringLiteral("outer.sis"), fixture());
        const TCapturedRun top = run({ "--pkg", path });
        QCOMPARE(top.status, 0);
        QVERIFY2(top.out.contains("#{\"Outer\"},(0x10001234),1,2,3"), qPrintable(top.out));
        QVERIFY(top.out.contains("@\"inner.sis\",(0x10009999)"));
        const TCapturedRun inner = run({ "--pkg", "--component", "1", path });
        QCOMPARE(inner.status, 0);
        QVERIFY2(inner.out.contains("#{\"Inner\"},(0x10009999)"), qPrintable(inner.out));
        const TCapturedRun beyond = run({ "--pkg", "--component", "2", path });
        QCOMPARE(beyond.status, 1);
        QCOMPARE(beyond.out, QString());
        QVERIFY2(beyond.err.contains("the package has 2 components"), qPrintable(beyond.err));

        const TCapturedRun structure = run({ "--structure", path });
        QCOMPARE(structure.status, 0);
        QVERIFY2(structure.out.contains("0x10001234"), qPrintable(structure.out));
        QVERIFY(structure.out.contains("0x10009999"));
    }

    // --verify checks what the format can be checked by: the checksums and every file's data;
    // a signature block is reported as not checked, with the reason, and does not pass.
    void verify_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("intact")
            << fixture() << 0
            << QStringList { "Component 0: Outer (0x10001234)", "  Checksum: valid (0x",
                   "  UID checksum: valid", "  Unsigned",
                   "  File !:\\a\\x.txt: not checked (the older SIS format keeps no digest; "
                   "the data reads whole)",
                   "Component 1: Inner (0x10009999)", "Verified" };
        QTest::newRow("damaged data")
            << damaged() << 1
            << QStringList { "  File !:\\bad.txt: damaged (The data of !:\\bad.txt is damaged)",
                   "  File !:\\good.txt: not checked (", "Not verified" };
        QByteArray spoilt = fixture();
        spoilt[spoilt.size() - 1] = char(spoilt.at(spoilt.size() - 1) ^ 0x55);
        QTest::newRow("a byte changed after the checksum")
            << spoilt << 1 << QStringList { "  Checksum: invalid (stored 0x", "Not verified" };
    }

    void verify()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        const QString path = write(QStringLiteral("verify.sis"), bytes);
        const TCapturedRun result = run({ "--verify", path });
        QCOMPARE(result.status, status);
        const QStringList out = result.out.split(u'\n');
        for (const QString &line : lines)
            QVERIFY2(
                std::any_of(out.begin(), out.end(), [&](const QString &l) { return l.startsWith(line); }),
                qPrintable(line + QStringLiteral(" in\n") + result.out));

        const TCapturedRun json = run({ "--verify", "--json", path });
        QCOMPARE(json.status, status);
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(object["format"].toString(), QStringLiteral("legacy-sis"));
        QCOMPARE(object["verified"].toBool(), status == 0);
        QVERIFY(!object["components"].toArray().isEmpty());
    }

    // A signature block cannot be checked: it is said so, and the package does not verify.
    void verifySigned()
    {
        // The corpus holds no signed package of the older format: a signature is laid after the
        // package, its pointer set and the checksum made to hold.
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\a.txt"), "a") };
        QByteArray bytes = builder.Build();
        const quint32 signatureAt = quint32(bytes.size());
        bytes += QByteArray(128, '\x5A');
        qToLittleEndian<quint32>(signatureAt, bytes.data() + 68);
        qToLittleEndian<quint16>(TLegacyPackage::ReadBytes(bytes)->computedChecksum, bytes.data() + 16);
        const QString path = write(QStringLiteral("signed.sis"), bytes);
        const TCapturedRun result = run({ "--verify", path });
        QCOMPARE(result.status, 1);
        QVERIFY2(result.out.contains("\n  Checksum: valid (0x"), qPrintable(result.out));
        QVERIFY2(result.out.contains("\n  Signature: not checked: the older SIS format has no public rule to "
                                     "verify its signature by\n"),
            qPrintable(result.out));
        QVERIFY(result.out.endsWith("Not verified\n"));
    }

    // The thumbnailer draws the parcel for a package of the older format, whose icon lies in an AIF.
    void thumbnail()
    {
        const QString in = write(QStringLiteral("outer.sis"), fixture());
        const QString out = m_dir.filePath(QStringLiteral("outer.png"));
        const TCapturedRun result = run({ "--thumbnail", in, out, "48" });
        QCOMPARE(result.status, 0);
        QCOMPARE(QImage(out).size(), QSize(48, 48));
        QCOMPARE(QImage(out).convertToFormat(QImage::Format_ARGB32),
            GenericPackagePicture(48).convertToFormat(QImage::Format_ARGB32));
    }

    // A file of neither format is refused by every verb, naming what it starts with.
    void refusal()
    {
        const QString path
            = write(QStringLiteral("archive.sis"), QByteArray("PK\x03\x04\x14\x00\x00\x00more", 12));
        const QString message = QStringLiteral("not a SIS package: the file starts with 50 4B 03 04 14 00 00 "
                                               "00 (a ZIP archive (or a Java archive))");
        for (const QString verb : { "--info", "--pkg", "--structure", "--verify" }) {
            const TCapturedRun result = run({ verb, path });
            QCOMPARE(result.status, 1);
            QVERIFY2(result.err.contains(message), qPrintable(verb + QStringLiteral(": ") + result.err));
        }
        QTemporaryDir out;
        const TCapturedRun batch = runBatch({ path, "-d", out.path() }, m_dir.path());
        QCOMPARE(batch.status, 1);
        QVERIFY2(batch.err.contains(message), qPrintable(batch.err));
        QCOMPARE(FilesBelow(out.path()), QStringList());
    }

    // -x takes a folder holding packages of both formats; each gets its folder, the older one its
    // files under the plan's names and its script, -nopkg leaves the script out.
    void extractBothFormats_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("files");
        // An embedded package is written as a package file as well when a script names it.
        QTest::newRow("with scripts") << QStringList()
                                      << QStringList { "Inner.pkg", "Outer.pkg", "Text(0-2).txt", "a/x.txt",
                                             "inner.sis", "inner/x.txt" };
        QTest::newRow("-nopkg") << QStringList { "-nopkg" }
                                << QStringList { "Text(0-2).txt", "a/x.txt", "inner/x.txt" };
        QTest::newRow("-xcsis") << QStringList { "-xcsis" }
                                << QStringList { "Outer.pkg", "Text(0-2).txt", "a/x.txt", "inner.sis" };
        QTest::newRow("--include, the scripts kept")
            << QStringList { "--include", "*\\a\\*" } << QStringList { "Inner.pkg", "Outer.pkg", "a/x.txt" };
    }

    void extractBothFormats()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, files);
        QTemporaryDir packages;
        WriteBytes(packages.filePath("outer.SIS"), fixture());
        WriteBytes(packages.filePath("new.sis"), sisbuild::Package(sisbuild::Controller()));
        QTemporaryDir out;
        const TCapturedRun result
            = runBatch(QStringList { packages.path() + "/", "-d", out.path() } + options, out.path());
        QCOMPARE(result.status, 0);
        for (const QString name : { "new.sis", "outer.SIS" })
            QVERIFY2(result.err.contains("Extracting " + packages.filePath(name)), qPrintable(result.err));
        QCOMPARE(FilesBelow(out.filePath("outer")), files);
        QCOMPARE(readFile(out.filePath("outer/a/x.txt")), QByteArray("a x"));
        if (files.contains("Outer.pkg"))
            QVERIFY(readFile(out.filePath("outer/Outer.pkg")).contains("\"a\\x.txt\"-\"!:\\a\\x.txt\""));
    }

    // Damaged data is reported, never written, the others are, and no script names what is missing;
    // a link planted in the package folder is not followed; -k leaves what is there.
    void extractionChecks()
    {
        QTemporaryDir out;
        const QString bad = write(QStringLiteral("damaged.sis"), damaged());
        const TCapturedRun failed = runBatch({ bad, "-d", out.path() }, out.path());
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("The data of !:\\bad.txt is damaged"), qPrintable(failed.err));
        QCOMPARE(FilesBelow(out.path()), QStringList { "damaged/good.txt" });

        // A link where the package's folder goes, or where one of its files goes.
        const QString good = write(QStringLiteral("outer.sis"), fixture());
        for (const QString at : { "outer", "outer/a/x.txt" }) {
            QTemporaryDir elsewhere;
            QTemporaryDir linked;
            QVERIFY(QDir(linked.path()).mkpath(QFileInfo(linked.filePath(at)).path()));
            QVERIFY(QFile::link(at.contains('/') ? elsewhere.filePath("planted.txt") : elsewhere.path(),
                linked.filePath(at)));
            const TCapturedRun refused = runBatch({ good, "-d", linked.path() }, linked.path());
            QCOMPARE(refused.status, 1);
            QVERIFY2(refused.err.contains("Refused to follow the symbolic link"), qPrintable(refused.err));
            QCOMPARE(FilesBelow(elsewhere.path()), QStringList());
        }

        QTemporaryDir kept;
        QVERIFY(QDir(kept.path()).mkpath("outer/a"));
        WriteBytes(kept.filePath("outer/a/x.txt"), "mine");
        const TCapturedRun keep = runBatch({ good, "-k", "-d", kept.path() }, kept.path());
        QCOMPARE(keep.status, 0);
        QCOMPARE(readFile(kept.filePath("outer/a/x.txt")), QByteArray("mine"));
        QCOMPARE(readFile(kept.filePath("outer/inner/x.txt")), QByteArray("inner x"));
        QVERIFY2(keep.err.contains("Kept 1 existing file in "), qPrintable(keep.err));
    }

    // Every package of the older format in the corpus goes through every verb: listed, its script
    // and tree printed, verified, and extracted with every file it carries.
    void corpus()
    {
        REQUIRE_CORPUS();
        const QStringList files = LegacyCorpusFiles();
        QCOMPARE(files.size(), 32);
        int written = 0;
        QStringList problems;
        for (const QString &path : files) {
            const QString name = QFileInfo(path).fileName();
            for (const QStringList &verb : QList<QStringList> {
                     { "--info" }, { "--info", "--json" }, { "--pkg" }, { "--structure" }, { "--verify" } }) {
                const TCapturedRun result = run(verb + QStringList { path });
                if (result.status != 0 || result.out.isEmpty() || !result.err.isEmpty())
                    problems << name + " " + verb.join(' ') + ": " + result.err;
            }
            QTemporaryDir out;
            const TCapturedRun batch = runBatch({ path, "-nopkg", "-q", "-d", out.path() }, out.path());
            if (batch.status != 0 || !batch.err.isEmpty())
                problems << name + " -x: " + batch.err;
            written += int(FilesBelow(out.path()).size());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        // One file for each of the 234 file rows --info lists, but for the null file and the two
        // embedded packages, whose own files are written instead.
        QCOMPARE(written, 231);
    }
};

QTEST_GUILESS_MAIN(TestLegacyVerbs)
#include "tst_legacyverbs.moc"
