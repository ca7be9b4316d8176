// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --edit --set-drive e --unsign over a hundred real packages spread across the corpus:
// every output opens, verifies without damage and without a signature left, and its files are the
// input's, byte for byte, with every target the user would place (!:) now on e:.

#include "app/cli/editcommand.h"
#include "app/cli/packagecommands.h"
#include "app/cli/packageverify.h"
#include "app/document/packageopen.h"
#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/filedescription.h"
#include "sis/sisfile.h"
#include "support/capturedrun.h"
#include "support/corpus.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kPackages = 100;

// The full packages of the corpus index that parsed, in the index's order.
QStringList fullPackages()
{
    QStringList paths;
    QFile index(CorpusPath(QStringLiteral("SIS_INDEX.tsv")));
    if (!index.open(QIODevice::ReadOnly))
        return paths;
    const QStringList header = QString::fromUtf8(index.readLine()).trimmed().split(u'\t');
    const qsizetype format = header.indexOf(QStringLiteral("format"));
    const qsizetype error = header.indexOf(QStringLiteral("parse_error"));
    while (!index.atEnd()) {
        const QStringList columns = QString::fromUtf8(index.readLine()).chopped(1).split(u'\t');
        const QString path = columns.value(0);
        // An N-Gage game holds two packages and is not edited.
        if (columns.value(format) == QLatin1String("sis9") && columns.value(error).isEmpty()
            && !path.endsWith(QLatin1String(".n-gage"), Qt::CaseInsensitive))
            paths << path;
    }
    return paths;
}

// Every entry of every component as "component|target|SHA-1 of the data extracted" (no hash for
// an entry without data), sorted; with onE, the top component's !: targets as they should be
// after the edit.
QStringList extractedFiles(TSISFile &package, const QString &scratch, bool onE)
{
    QStringList files;
    const QList<TSISController *> components = PackageComponents(package);
    for (int c = 0; c < components.size(); ++c)
        for (TSISFileDescription *entry : tree::ControllerEntries(*components[c])) {
            QString target = entry->Target.Text;
            if (onE && c == 0 && target.startsWith(QLatin1String("!:")))
                target.replace(0, 1, u'e');
            QFile::remove(scratch);
            QByteArray hash;
            if (package.Contents().ExtractEntry(*entry, scratch)) {
                QFile data(scratch);
                if (data.open(QIODevice::ReadOnly))
                    hash = QCryptographicHash::hash(data.readAll(), QCryptographicHash::Sha1).toHex();
            }
            files << QString::number(c) + u'|' + target + u'|' + QString::fromLatin1(hash);
        }
    files.sort();
    return files;
}

// What --verify calls damage: each file whose data mismatches its digest or is missing.
QStringList damage(TSISFile &package)
{
    QStringList found;
    for (const TComponentVerification &component : VerifyPackage(package).components)
        for (const TFileCheck &file : component.files)
            if (file.verdict == TDigestVerdict::Mismatch || file.verdict == TDigestVerdict::Damaged)
                found << QStringLiteral("component %1: %2 %3")
                             .arg(component.index)
                             .arg(file.title, DigestVerdictText(file.verdict));
    return found;
}

int signatureCount(TSISFile &package)
{
    int count = 0;
    for (TSISController *component : PackageComponents(package))
        count += component->Signatures.Count();
    return count;
}

int onAnyDrive(TSISFile &package)
{
    int count = 0;
    for (TSISFileDescription *entry : tree::ControllerEntries(package.Contents().Controller()))
        count += entry->Target.Text.startsWith(QLatin1String("!:"));
    return count;
}

} // namespace

class TestEditCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void driveEAndUnsigned();
};

void TestEditCorpus::driveEAndUnsigned()
{
    REQUIRE_CORPUS();
    const QStringList candidates = fullPackages();
    QVERIFY2(candidates.size() >= kPackages, qPrintable(QString::number(candidates.size())));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("edited.sis"));
    const QString scratch = dir.filePath(QStringLiteral("file"));

    // Every stride-th package, then the ones after them, so that the hundred span the corpus.
    const int stride = int(candidates.size() / kPackages);
    int edited = 0, movedTargets = 0, droppedSignatures = 0;
    QStringList damagedInputs;
    for (int start = 0; start < stride && edited < kPackages; ++start)
        for (int i = start; i < candidates.size() && edited < kPackages; i += stride) {
            const QString input = CorpusPath(candidates.at(i));
            QFile inputFile;
            std::unique_ptr<TSISFile> original = OpenPackageReadOnly(input, inputFile);
            // A package whose own data is damaged could not show that the edit kept it whole.
            if (!damage(*original).isEmpty()) {
                damagedInputs << candidates.at(i);
                continue;
            }
            QFile::remove(out);
            const TCapturedRun run = CaptureRun([&](CommandIo &io) {
                return EditCommand().execute({ input, "-o", out, "--set-drive", "e", "--unsign" }, io);
            });
            QVERIFY2(run.status == 0, qPrintable(candidates.at(i) + u'\n' + run.err));
            QVERIFY2(run.err.isEmpty(), qPrintable(candidates.at(i) + u'\n' + run.err));

            QFile outputFile;
            std::unique_ptr<TSISFile> result;
            try {
                result = OpenPackageReadOnly(out, outputFile);
            } catch (const QuillboxError &error) {
                QFAIL(qPrintable(
                    candidates.at(i) + QStringLiteral(": the output does not open: ") + error.message()));
            }
            const QStringList damaged = damage(*result);
            QVERIFY2(damaged.isEmpty(), qPrintable(candidates.at(i) + u'\n' + damaged.join(u'\n')));
            QVERIFY2(signatureCount(*result) == 0, qPrintable(candidates.at(i)));
            const QStringList expected = extractedFiles(*original, scratch, true);
            const QStringList files = extractedFiles(*result, scratch, false);
            QVERIFY2(files == expected, qPrintable(candidates.at(i)));

            movedTargets += onAnyDrive(*original);
            droppedSignatures += signatureCount(*original);
            ++edited;
        }
    QCOMPARE(edited, kPackages);
    // The run means something only if it moved files and dropped signatures.
    QVERIFY2(movedTargets > kPackages, qPrintable(QString::number(movedTargets)));
    QVERIFY2(droppedSignatures > 10, qPrintable(QString::number(droppedSignatures)));
    qInfo("%d packages: %d targets moved to e:, %d signatures dropped; left out for their damaged data: %s",
        edited, movedTargets, droppedSignatures,
        damagedInputs.isEmpty() ? "none" : qPrintable(damagedInputs.join(u' ')));
}

CORPUS_TEST_GUILESS_MAIN(TestEditCorpus)
#include "tst_editcorpus.moc"
