// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Seeded mutations of real packages: each damaged package either opens or fails with a message,
// and one that opens can be listed, described, turned into PKG scripts, saved and extracted
// without touching anything outside the extraction folder.
//
// The defaults keep the run short. A larger sweep uses the same code through the environment:
//   QUILLBOX_MUTATIONS=N             mutations per package (default 40)
//   QUILLBOX_MUTATION_SAMPLE=all     every package of the corpus instead of the fixed sample
//   QUILLBOX_MUTATION_SHARD=k/n      only the packages whose sample index is k modulo n
//   QUILLBOX_MUTATION_ONLY=path:i    only mutation i of one package (path relative to sis/)
//   QUILLBOX_MUTATION_TRACE=file     the mutation under way is written there (for crashes)
//   QUILLBOX_MUTATION_SLOW_MS=ms     a mutation slower than this fails (default 2000)

#include "app/cli/batch.h"
#include "app/cli/packagecommands.h"
#include "app/inspect/structure.h"
#include "app/inspect/summary.h"
#include "base/error.h"
#include "pkg/generator.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

namespace {

constexpr int kDefaultMutations = 40;
constexpr int kSampleStep = 40;

quint32 word(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void setWord(QByteArray &bytes, qsizetype at, quint32 value)
{
    if (at >= 0 && at + 4 <= bytes.size())
        qToLittleEndian<quint32>(value, bytes.data() + at);
}

qsizetype padded(qsizetype n)
{
    return (n + 3) & ~qsizetype(3);
}

// FNV-1a, so that a mutation is reproducible from its package name and number alone.
quint64 seedFor(const QString &name, int index)
{
    quint64 hash = 0xcbf29ce484222325ull;
    for (const char c : name.toUtf8() + QByteArray::number(index)) {
        hash ^= quint8(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

QByteArray inflateAll(const QByteArray &stored, qsizetype expected)
{
    if (expected <= 0 || expected > 64 * 1024 * 1024)
        return {};
    QByteArray out(expected, Qt::Uninitialized);
    uLongf size = uLongf(expected);
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(stored.constData()), uLong(stored.size()))
        != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

QByteArray deflateAll(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
        uLong(bytes.size()));
    out.truncate(qsizetype(size));
    return out;
}

// Where the parts of a package lie, as far as they could be found in its bytes.
struct Layout
{
    bool stub = false;
    qsizetype contentsStart = -1; // first subfield of the Contents field
    qsizetype compressedAt = -1; // type word of the Compressed field
    qsizetype afterCompressed = -1;
    qsizetype contentsEnd = -1;
    quint32 algorithm = 0;
    QByteArray controller; // the Controller field, uncompressed
};

Layout layoutOf(const QByteArray &bytes)
{
    Layout layout;
    if (word(bytes, 0) == 13) {
        layout.stub = true;
        layout.controller = bytes;
        return layout;
    }
    if (word(bytes, 16) != 12 || (word(bytes, 20) & 0x80000000u))
        return layout;
    layout.contentsStart = 24;
    layout.contentsEnd = std::min<qsizetype>(bytes.size(), 24 + qsizetype(word(bytes, 20)));
    qsizetype at = 24;
    while (word(bytes, at) == 34 || word(bytes, at) == 35)
        at += 8 + padded(qsizetype(word(bytes, at + 4) & 0x7FFFFFFFu));
    if (word(bytes, at) != 3)
        return layout;
    const qsizetype length = qsizetype(word(bytes, at + 4) & 0x7FFFFFFFu);
    if (length < 12 || at + 8 + length > bytes.size())
        return layout;
    layout.compressedAt = at;
    layout.afterCompressed = at + 8 + padded(length);
    layout.algorithm = word(bytes, at + 8);
    const QByteArray stored = bytes.mid(at + 20, length - 12);
    const qsizetype size = qsizetype(word(bytes, at + 12));
    layout.controller = layout.algorithm == 1 ? inflateAll(stored, size) : stored;
    return layout;
}

// The package with another Controller field in its Compressed field; sizes follow.
QByteArray withController(const QByteArray &bytes, const Layout &layout, const QByteArray &controller)
{
    if (layout.stub)
        return controller;
    const QByteArray stored = layout.algorithm == 1 ? deflateAll(controller) : controller;
    QByteArray field;
    field.resize(20);
    setWord(field, 0, 3);
    setWord(field, 4, quint32(stored.size() + 12));
    setWord(field, 8, layout.algorithm);
    qToLittleEndian<quint64>(quint64(controller.size()), field.data() + 12);
    field += stored;
    field.append(padded(field.size()) - field.size(), '\0');
    QByteArray out = bytes.left(layout.compressedAt) + field + bytes.mid(layout.afterCompressed);
    const qsizetype grown = field.size() - (layout.afterCompressed - layout.compressedAt);
    setWord(out, 20, quint32(qint64(word(bytes, 20)) + grown));
    return out;
}

// Offsets of words that look like the length of a field: a small type code before them and a
// length that fits in what follows. Some are not fields at all, which does no harm here.
QList<qsizetype> lengthWords(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    QList<qsizetype> found;
    for (qsizetype at = from; at + 8 <= to; at += 4) {
        const quint32 type = word(bytes, at);
        const quint32 length = word(bytes, at + 4);
        if (type >= 1 && type <= 41 && qsizetype(length) <= to - at - 8)
            found << at + 4;
    }
    return found;
}

quint32 changedLength(quint32 length, qsizetype left, QRandomGenerator &rng)
{
    const quint32 choices[] = { 0, 1, 3, length - 1, length + 1, length + 4, length * 2, quint32(left),
        quint32(left + 1), 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, length | 0x80000000u, rng.generate() };
    return choices[rng.bounded(int(std::size(choices)))];
}

void flipBytes(QByteArray &bytes, qsizetype from, qsizetype to, QRandomGenerator &rng)
{
    if (to <= from)
        return;
    const int count = 1 + rng.bounded(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = from + qsizetype(rng.bounded(quint64(to - from)));
        bytes[at] = char(bytes[at] ^ char(1 + rng.bounded(255)));
    }
}

bool changeLengthWord(QByteArray &bytes, qsizetype from, qsizetype to, QRandomGenerator &rng)
{
    const QList<qsizetype> words = lengthWords(bytes, from, to);
    if (words.isEmpty())
        return false;
    const qsizetype at = words[rng.bounded(int(words.size()))];
    setWord(bytes, at, changedLength(word(bytes, at), to - at - 4, rng));
    return true;
}

// One seeded mutation: byte flips and length changes of the file and of its uncompressed
// controller, truncations, and flips inside the file data.
QByteArray mutate(const QByteArray &original, QRandomGenerator &rng, QString &what)
{
    QByteArray bytes = original;
    const Layout layout = layoutOf(original);
    const bool hasController = !layout.controller.isEmpty();
    switch (rng.bounded(7)) {
    case 0:
        what = QStringLiteral("flip");
        flipBytes(bytes, 0, bytes.size(), rng);
        return bytes;
    case 1:
        what = QStringLiteral("truncate");
        bytes.truncate(qsizetype(rng.bounded(quint64(bytes.size()))));
        return bytes;
    case 2:
        what = QStringLiteral("file length");
        if (!changeLengthWord(bytes, 0, bytes.size(), rng))
            flipBytes(bytes, 0, bytes.size(), rng);
        return bytes;
    case 3:
    case 4: {
        if (!hasController)
            break;
        QByteArray controller = layout.controller;
        if (rng.bounded(2) == 0 && changeLengthWord(controller, 0, controller.size(), rng)) {
            what = QStringLiteral("controller length");
        } else {
            what = QStringLiteral("controller flip");
            flipBytes(controller, 0, controller.size(), rng);
        }
        return withController(original, layout, controller);
    }
    case 5:
        if (!hasController)
            break;
        what = QStringLiteral("controller truncate");
        return withController(original, layout,
            layout.controller.left(qsizetype(rng.bounded(quint64(layout.controller.size())))));
    default:
        if (layout.afterCompressed < 0 || layout.afterCompressed >= bytes.size())
            break;
        what = QStringLiteral("data flip");
        flipBytes(bytes, layout.afterCompressed, bytes.size(), rng);
        return bytes;
    }
    what = QStringLiteral("flip");
    flipBytes(bytes, 0, bytes.size(), rng);
    return bytes;
}

QStringList allPackages()
{
    const QString root = CorpusPath("sis") + u'/';
    QStringList names;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(root.size());
    names.sort();
    return names;
}

// Every 40th package of the sorted list, and the first packages of the index with embedded
// packages, with an RSA and with a DSA signature, and a stub.
QStringList samplePackages(const QStringList &all)
{
    QStringList sample;
    for (qsizetype i = 0; i < all.size(); i += kSampleStep)
        sample << all[i];
    QFile index(CorpusPath("SIS_INDEX.tsv"));
    if (!index.open(QIODevice::ReadOnly))
        return sample;
    const QList<QByteArray> header = index.readLine().chopped(1).split('\t');
    const auto column = [&](const char *name) { return header.indexOf(QByteArray(name)); };
    const qsizetype path = column("path"), embedded = column("embedded"), algs = column("signature_algs"),
                    format = column("format");
    QStringList wanted = { "embedded", "embedded", "rsa", "dsa", "stub" };
    while (!index.atEnd() && !wanted.isEmpty()) {
        QByteArray line = index.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        const QList<QByteArray> row = line.split('\t');
        if (row.size() != header.size() || !row[path].startsWith("sis/"))
            continue;
        const QString name = QString::fromUtf8(row[path].mid(4));
        if (sample.contains(name) || !all.contains(name))
            continue;
        QString kind;
        if (row[embedded].toInt() > 0)
            kind = "embedded";
        else if (row[algs].startsWith("rsa"))
            kind = "rsa";
        else if (row[algs].startsWith("dsa"))
            kind = "dsa";
        else if (!row[format].startsWith("sis9"))
            kind = "stub";
        if (wanted.removeOne(kind))
            sample << name;
    }
    return sample;
}

void writeTrace(const QString &text)
{
    static const QString path = qEnvironmentVariable("QUILLBOX_MUTATION_TRACE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8() + '\n');
}

// Names of everything below the folder, as canonical paths.
QStringList entriesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        names << (info.isSymLink() ? QStringLiteral("symlink:") + info.filePath() : info.canonicalFilePath());
    }
    return names;
}

struct Outcome
{
    bool opened = false;
    QString problem; // empty when all went as it should
};

// What the program does with a package it could open: list, describe, script, save, extract.
QString followUp(TSISFile &package, int round)
{
    for (TSISController *component : PackageComponents(package)) {
        SummarizeController(*component);
        for (TSISFileDescription *entry : tree::ControllerEntries(*component)) {
            FileRowTitle(*entry, tree::IsLogoEntry(*entry));
            OperationText(*entry);
        }
        GeneratePkgText(*component);
    }
    PackageInfoText(package);
    StructureText(PackageStructure(package));

    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    try {
        package.SaveToStream(saved);
        // What was saved must open again, or saving would have destroyed the package.
        saved.seek(0);
        TSISFile reopened;
        try {
            reopened.LoadFromStream(saved, 0);
        } catch (const QuillboxError &error) {
            return QStringLiteral("the saved package does not open: ") + error.message();
        }
    } catch (const QuillboxError &error) {
        if (error.message().isEmpty())
            return QStringLiteral("saving failed without a message");
    }

    QTemporaryDir root;
    const QString out = root.filePath(QStringLiteral("out/"));
    TSISDataExtractStruct settings;
    settings.path = out;
    settings.Subfolders = round % 2 == 1;
    settings.EmbeddedAsPackages = round % 4 == 3;
    try {
        // Scripts go through QSaveFile, which syncs each one to disk: written in every fourth round.
        ExtractAll(package, settings, round % 4 == 0);
    } catch (const QuillboxError &error) {
        if (error.message().isEmpty())
            return QStringLiteral("extraction failed without a message");
    }
    const QString inside = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/out");
    for (const QString &name : entriesBelow(root.path()))
        if (name != inside && !name.startsWith(inside + u'/'))
            return QStringLiteral("extraction wrote %1").arg(name);
    return {};
}

Outcome tryPackage(const QByteArray &bytes, int round)
{
    Outcome outcome;
    QBuffer a;
    a.setData(bytes);
    a.open(QIODevice::ReadWrite);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    TSISFile package;
    try {
        package.LoadWorkingCopy(&a, &b);
    } catch (const QuillboxError &error) {
        if (error.message().isEmpty())
            outcome.problem = QStringLiteral("opening failed without a message");
        return outcome;
    }
    outcome.opened = true;
    outcome.problem = followUp(package, round);
    return outcome;
}

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestMutations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The mutator itself must damage what it claims to: a controller change keeps the outer
    // layout intact so the package still reaches the controller reader.
    void mutatorReachesTheController()
    {
        REQUIRE_CORPUS();
        const QStringList all = allPackages();
        QVERIFY(!all.isEmpty());
        int rebuilt = 0;
        for (const QString &name : samplePackages(all)) {
            QFile file(CorpusPath("sis/" + name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const Layout layout = layoutOf(bytes);
            if (layout.stub || layout.controller.isEmpty())
                continue;
            // The same controller put back must give a package that opens like the original.
            const QByteArray same = withController(bytes, layout, layout.controller);
            QVERIFY2(tryPackage(bytes, 0).opened == tryPackage(same, 0).opened, qPrintable(name));
            ++rebuilt;
        }
        QVERIFY(rebuilt >= 10);
    }

    // Mutations that once hung or crashed, replayed whatever the sample.
    void findings_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<int>("mutation");
        // An embedded data index past every unit: writing it as a package walked from a negative
        // unit number and then indexed a unit below 0.
        QTest::newRow("wild data index, stored unit") << QStringLiteral(
            "SymbianSource__oss.FCL.sf.mw.appinstall/appinstaller__AppinstUi__startuplistupdater__"
            "tsrc__mt_startuplistupdater__data__mmc__teststartlistembedded_2.sisx")
                                                      << 847;
        QTest::newRow("wild data index, deep embedding") << QStringLiteral(
            "cdaffara__symbiandump-mw1/sf__mw__appinstall__appinstaller__AppinstUi__"
            "startuplistupdater__tsrc__mt_startuplistupdater__data__mmc__teststartlistembedded_winscw.sisx")
                                                         << 231;
        QTest::newRow("wild data index, large package") << QStringLiteral(
            "SymbianSource__oss.FCL.sf.mw.imghandling/imagehandlingutilities__thumbnailmanager__sis__"
            "thumbnailmanager__ThumbnailManager_0x102830AB_v10.10.7_SA_S60.50_Euro1.sis")
                                                        << 115;
    }

    void findings()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(int, mutation);
        QFile file(CorpusPath("sis/" + package));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QRandomGenerator rng(seedFor(package, mutation));
        QString what;
        const QByteArray bytes = mutate(file.readAll(), rng, what);
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = tryPackage(bytes, mutation);
        QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
    }

    void sweep()
    {
        REQUIRE_CORPUS();
        const QStringList all = allPackages();
        QVERIFY(!all.isEmpty());
        const bool everything = qEnvironmentVariable("QUILLBOX_MUTATION_SAMPLE") == QStringLiteral("all");
        const QStringList packages = everything ? all : samplePackages(all);
        const int count = envNumber("QUILLBOX_MUTATIONS", kDefaultMutations);
        const int slowMs = envNumber("QUILLBOX_MUTATION_SLOW_MS", 2000);
        const QStringList shard = qEnvironmentVariable("QUILLBOX_MUTATION_SHARD").split(u'/');
        const int shardIndex = shard.size() == 2 ? shard[0].toInt() : 0;
        const int shardCount = shard.size() == 2 ? std::max(shard[1].toInt(), 1) : 1;
        const QString only = qEnvironmentVariable("QUILLBOX_MUTATION_ONLY");
        const QString onlyName = only.section(u':', 0, -2);
        const int onlyIndex = only.section(u':', -1).toInt();

        const bool traced = qEnvironmentVariableIsSet("QUILLBOX_MUTATION_TRACE");
        int opened = 0, refused = 0, tried = 0, reported = 0;
        QStringList problems;
        for (int p = 0; p < packages.size(); ++p) {
            const QString &name = packages[p];
            if (p % shardCount != shardIndex || (!only.isEmpty() && name != onlyName))
                continue;
            QFile file(CorpusPath("sis/" + name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray original = file.readAll();
            if (original.isEmpty())
                continue;
            for (int i = 0; i < count; ++i) {
                if (!only.isEmpty() && i != onlyIndex)
                    continue;
                QRandomGenerator rng(seedFor(name, i));
                QString what;
                const QByteArray bytes = mutate(original, rng, what);
                const QString label = QStringLiteral("%1:%2 (%3)").arg(name).arg(i).arg(what);
                writeTrace(label);
                QElapsedTimer timer;
                timer.start();
                const Outcome outcome = tryPackage(bytes, i);
                ++tried;
                (outcome.opened ? opened : refused)++;
                if (!outcome.problem.isEmpty())
                    problems << label + QStringLiteral(": ") + outcome.problem;
                if (timer.elapsed() > slowMs)
                    problems << label + QStringLiteral(": took %1 ms").arg(timer.elapsed());
                if (problems.size() > reported)
                    qWarning("%s", qPrintable(problems.last())); // seen at once in long runs
                reported = int(problems.size());
            }
            if (traced)
                qInfo("package %d done: %s", p, qPrintable(name));
        }
        qInfo("%d mutations of %d packages: %d opened, %d refused", tried, int(packages.size()), opened,
            refused);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(!only.isEmpty() || tried == 0 || refused > 0); // the mutations do reach the readers
    }
};

CORPUS_TEST_GUILESS_MAIN(TestMutations)
#include "tst_mutations.moc"
