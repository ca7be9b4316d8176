// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Real packages damaged on purpose (flipped bytes in compressed file data, in stored file data, in
// the controller, anywhere at 55, 70 and 85 % of the file; truncations) go through quillbox -x:
// each is refused or extracted with the damage reported and exit status 1, and no file written
// differs from what the sound package gives, so nothing damaged is left looking complete.

#include "app/cli/batch.h"
#include "app/document/packageopen.h"
#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct RunResult
{
    int status = 0;
    QString err;
};

RunResult extract(const QString &package, const QString &destination)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    CommandIo io { outStream, errStream };
    RunResult result;
    result.status = RunBatch({ "quillbox", "-x", "-nopkg", package, "-d", destination },
        QFileInfo(package).path(), QStringLiteral("extracted"), io);
    errStream.flush();
    result.err = err;
    return result;
}

// SHA-1 of every file below the folder, by relative path; hidden files (a temporary file left
// behind) included.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QCryptographicHash hash(QCryptographicHash::Sha1);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        files.insert(file.fileName().mid(folder.size() + 1), hash.result());
    }
    return files;
}

// 20 real full packages with compressed file data, spread over the corpus, the one of the
// original report first.
QStringList samplePackages()
{
    QStringList candidates;
    QFile index(CorpusPath(QStringLiteral("SIS_INDEX.tsv")));
    if (!index.open(QIODevice::ReadOnly))
        return {};
    index.readLine();
    while (!index.atEnd()) {
        const QStringList c = QString::fromUtf8(index.readLine()).chopped(1).split(u'\t');
        const qint64 bytes = c.value(1).toLongLong();
        if (c.value(2) == QLatin1String("sis9") && c.value(17).contains(QLatin1String("deflate"))
            && c.value(18).isEmpty() && bytes > 20000 && bytes < 700000)
            candidates << c.value(0);
    }
    const QString report = QStringLiteral("sis/Allstar12345__FacebookQt-Symbian/FacebookQt_signed.sis");
    QStringList chosen { report };
    for (qsizetype i = 0; i < candidates.size() && chosen.size() < 20; i += candidates.size() / 19)
        if (candidates.at(i) != report)
            chosen << candidates.at(i);
    return chosen;
}

struct Damage
{
    QString name;
    QByteArray bytes;
};

QByteArray flipped(QByteArray bytes, qint64 at, int count)
{
    for (qint64 i = at; i < std::min<qint64>(at + count, bytes.size()); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    return bytes;
}

// Damage aimed at what the package holds: the middle of a compressed and of a stored file, the
// controller, and the end of the file cut away.
QList<Damage> aimedDamage(const QString &path, const QByteArray &bytes)
{
    QList<Damage> damage;
    QFile source;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, source);
    bool compressed = false, stored = false;
    TSISPackageContents &contents = package->Contents();
    for (TSISController *controller : tree::SubtreeControllers(contents.Controller())) {
        TSISDataUnit *unit = contents.UnitOf(*controller);
        for (int k = 0; unit && k < unit->Count(); ++k) {
            const TSISFileData &data = unit->FileData(k);
            if (data.StoredLength() < 64)
                continue;
            const qint64 middle = data.DataPosition() + qint64(data.StoredLength() / 2);
            if (data.Algorithm() == 1 && !compressed) {
                compressed = true;
                damage << Damage { QStringLiteral("compressed file data"), flipped(bytes, middle, 1) };
            } else if (data.Algorithm() == 0 && !stored) {
                stored = true;
                damage << Damage { QStringLiteral("stored file data"), flipped(bytes, middle, 1) };
            }
        }
    }
    // The controller follows the 16-byte header and the Contents and Compressed field headers.
    damage << Damage { QStringLiteral("controller"), flipped(bytes, 40, 4) };
    damage << Damage { QStringLiteral("cut at 70 %"), bytes.left(bytes.size() * 7 / 10) };
    damage << Damage { QStringLiteral("last byte cut"), bytes.chopped(1) };
    return damage;
}

} // namespace

class TestDamaged : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void damagedCopiesOfRealPackages()
    {
        REQUIRE_CORPUS();
        const QStringList packages = samplePackages();
        QVERIFY(packages.size() >= 20);
        QTemporaryDir dir;
        int copies = 0, reported = 0, flips = 0, flipsReported = 0;
        QStringList problems;
        for (const QString &relative : packages) {
            const QString path = CorpusPath(relative);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const QString sound = dir.filePath(QStringLiteral("sound"));
            const RunResult original = extract(path, sound);
            QVERIFY2(original.status == ExitOk, qPrintable(relative + ": " + original.err));
            const QMap<QString, QByteArray> expected = filesBelow(sound + QStringLiteral("/extracted"));
            QDir(sound).removeRecursively();
            QSet<QByteArray> soundContents;
            for (const QByteArray &digest : expected)
                soundContents.insert(digest);

            QList<Damage> damage = aimedDamage(path, bytes);
            for (const double share : { 0.55, 0.70, 0.85 })
                for (const int count : { 1, 64 })
                    damage << Damage { QStringLiteral("%1 byte(s) at %2 %").arg(count).arg(int(share * 100)),
                        flipped(bytes, qint64(bytes.size() * share), count) };
            for (const Damage &d : damage) {
                const QString copy = dir.filePath(QStringLiteral("copy.sis"));
                WriteBytes(copy, d.bytes);
                const QString out = dir.filePath(QStringLiteral("out"));
                const RunResult result = extract(copy, out);
                const QString what = relative + QStringLiteral(" (") + d.name + QStringLiteral(")");
                ++copies;
                const bool isFlip = d.name.contains(QLatin1String("byte(s) at"));
                flips += isFlip ? 1 : 0;
                if (result.status != ExitOk) {
                    ++reported;
                    flipsReported += isFlip ? 1 : 0;
                    if (result.status != ExitFailed || !result.err.contains(copy + QStringLiteral(": ")))
                        problems << what + QStringLiteral(": not reported as a failure: ") + result.err;
                }
                // Whatever was written is what the sound package gives: at its own path, or under
                // another name when a damaged controller renamed it.
                const QMap<QString, QByteArray> written = filesBelow(out + QStringLiteral("/extracted"));
                for (auto it = written.begin(); it != written.end(); ++it) {
                    const bool same = expected.contains(it.key()) ? expected.value(it.key()) == it.value()
                                                                  : soundContents.contains(it.value());
                    if (!same)
                        problems << what + QStringLiteral(": wrong file left: ") + it.key()
                                + QStringLiteral(" (exit status %1)").arg(result.status);
                }
                // A copy that extracts without a word gives every file.
                if (result.status == ExitOk && written.size() < expected.size())
                    problems << what + QStringLiteral(": files missing without a message");
                QDir(out).removeRecursively();
            }
        }
        qInfo("%d damaged copies of %lld real packages: %d refused or reported (%d of the %d with "
              "flipped bytes at 55/70/85 %%), the others extract exactly the sound files",
            copies, qlonglong(packages.size()), reported, flipsReported, flips);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(flips, 120);
        QVERIFY(reported > copies / 2);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestDamaged)
#include "tst_damaged.moc"
