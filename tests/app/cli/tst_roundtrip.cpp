// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Extract a real package with a PKG script, build a package again from the written folder and
// script alone, and compare the two through the model: controllers (embedded ones included),
// names, languages, dependencies, options, conditions, targets, operations and file bytes. Every
// mode of -x (plain, -xcsd, -xcsis) must give scripts that rebuild the package.

#include "app/cli/batch.h"
#include "app/document/packageopen.h"
#include "support/corpus.h"
#include "support/corpusdamaged.h"
#include "support/packagedescription.h"
#include "support/pkgbuild.h"
#include "support/testpaths.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes packages listed in a corpus index through extraction, script writing and a fresh build,
// then compares text descriptions of the original and the result. The first differing line, a
// build refusal or an extraction error is matched against short lists of known limits. A match
// gives a reason that is only tallied, while an outcome without one fails the test at the end. An
// empty string means no error, no difference or no known reason, so the helpers and the test loop
// rely on that convention together.
struct IndexRow
{
    QString path;
    QString format;
    QString parseError;
};

// Columns are found by their header names, so their order may change. A row too short for a column
// gives an empty string through value(), and an index that cannot be opened gives an empty list,
// which the test rejects.
QList<IndexRow> indexRows()
{
    QList<IndexRow> rows;
    QFile file(CorpusPath(QStringLiteral("SIS_INDEX.tsv")));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
    const qsizetype format = header.indexOf(QStringLiteral("format"));
    const qsizetype error = header.indexOf(QStringLiteral("parse_error"));
    while (!file.atEnd()) {
        const QStringList columns = QString::fromUtf8(file.readLine()).chopped(1).split(u'\t');
        rows.append({ columns.value(0), columns.value(format), columns.value(error) });
    }
    return rows;
}

// Two differing lines cannot both be empty, so a pair of empty strings can stand for equal
// descriptions.
struct Difference
{
    QString was;
    QString built;
    bool isEmpty() const { return was.isEmpty() && built.isEmpty(); }
};

// The first line where two descriptions part.
Difference firstDifference(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'\n');
    const QStringList right = b.split(u'\n');
    // Runs to the longer text, with value() giving an empty string past the end of the shorter:
    // "a\nb" against "a" yields "b" and an empty line.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        if (left.value(i) != right.value(i))
            return { left.value(i), right.value(i) };
    }
    return {};
}

// A line without the field counts as 0, the same as one with no bits set; " opt=0x8002" gives
// 0x8002.
quint32 optionBits(const QString &line)
{
    static const QRegularExpression options(QStringLiteral(" opt=0x([0-9a-f]+)"));
    return line.indexOf(options) < 0 ? 0 : options.match(line).captured(1).toUInt(nullptr, 16);
}

QString withoutOptions(QString line)
{
    static const QRegularExpression options(QStringLiteral(" opt=0x[0-9a-f]+"));
    return line.remove(options);
}

// Why a package does not come back the same, in the terms of what a PKG script can say; empty
// when no known limit explains it.
QString knownLimit(const Difference &d)
{
    // The start of the SHA-1 digest of no bytes. Beside a size other than 0 it shows an entry that
    // claims data the package does not hold.
    static const QString emptyDigest = QStringLiteral("sha1=da39a3ee5e6b");
    if (d.was.contains(emptyDigest) && !d.was.contains(QLatin1String(" size=0 ")))
        return QStringLiteral("stub or pre-installed package: entries have sizes but no bytes to extract");
    if (d.was.contains(QLatin1String(" op=0 ")) && d.was.contains(QLatin1String(" size=0 ")))
        return QStringLiteral("an operation-0 entry that records length 0 for data it has");
    if (d.was.contains(QLatin1String(" vendors=[]")))
        return QStringLiteral("no localised vendor name: the script gives an empty one per language");
    // Equal once the option field is cut, so the bits alone differ. From 0x0 to 0x8000 takes the
    // first reason, from 0x8002 to 0x2 the second.
    if (withoutOptions(d.was) == withoutOptions(d.built)) {
        const quint32 was = optionBits(d.was);
        const quint32 built = optionBits(d.built);
        if (!(was & 0x8000) && (built & 0x8000))
            return QStringLiteral("made without the verify mark (0x8000) that the SDK compiler gives every "
                                  "file below \\sys\\ and \\resource\\");
        if ((was & 0x8000) && !(built & 0x8000))
            return QStringLiteral("verify on restore (0x8000) on a run, text or null entry has no PKG form");
        // Reached when 0x8000 agrees on both sides, as with 0x2 against 0x4. Any such change
        // therefore counts as explained and does not fail the test.
        return QStringLiteral("other install option bits");
    }
    return {};
}

struct Mode
{
    QString name;
    bool embeddedAsPackages;
    bool subfolders;
};

// The name "plain" is also compared in the test loop: it is the one mode run for packages without
// embedded ones.
const Mode kModes[] = {
    { QStringLiteral("plain"), false, false },
    { QStringLiteral("-xcsd"), false, true },
    { QStringLiteral("-xcsis"), true, false },
};

// Matches the wording of the reader's messages, so rewording one there turns its refusals into
// unexplained failures here.
QString knownRefusal(const QString &message)
{
    if (message.startsWith(QLatin1String("Invalid destination path")) && message.contains(u'*'))
        return QStringLiteral("wildcard targets of stubs are refused by the reader");
    if (message.startsWith(QLatin1String("Invalid destination path \"\"")))
        return QStringLiteral("a file without a target that is no text file is refused by the reader");
    if (message.startsWith(QLatin1String("The header option RU is only for")))
        return QStringLiteral("RU with a pre-installed type, which the SDK compiler refuses");
    return {};
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void corpusPackagesRoundTrip();
};

void TestRoundTrip::corpusPackagesRoundTrip()
{
    REQUIRE_CORPUS();
    const QList<IndexRow> rows = indexRows();
    QVERIFY(!rows.isEmpty());
    int tried = 0, same = 0, sameWithEmbedded = 0;
    QMap<QString, int> reasons;
    QStringList unexplained;
    for (const IndexRow &row : rows) {
        if (!row.parseError.isEmpty())
            continue;
        // Declared before the package opened on it, so that it is destroyed after it.
        QFile source;
        std::unique_ptr<TSISFile> original;
        try {
            original = OpenPackageReadOnly(CorpusPath(row.path), source);
        } catch (const QuillboxError &) {
            // A failed check leaves the whole test at once, so the packages after an unexpected
            // refusal are not tried.
            QVERIFY2(IsDamagedCorpusPackage(row.path), qPrintable(row.path));
            continue;
        }
        // Every mode of -x writes scripts that rebuild the package with its embedded packages;
        // packages without any are the same in every mode.
        const bool embedded = !original->Contents().Controller().EmbeddedControllers().isEmpty();
        for (const Mode &mode : kModes) {
            if (!embedded && mode.name != QLatin1String("plain"))
                continue;
            // Counts runs, not packages: a package with embedded ones adds three, any other adds
            // one.
            ++tried;
            // A new folder for each mode keeps files left by one mode from satisfying the script
            // of another.
            QTemporaryDir folder;
            TSISDataExtractStruct settings;
            settings.EmbeddedAsPackages = mode.embeddedAsPackages;
            settings.Subfolders = mode.subfolders;
            settings.path = folder.path() + u'/';
            QString outcome;
            QString reason;
            try {
                // The files go out first, under the same settings as the scripts, because the
                // build reads both from this folder.
                ExtractAll(*original, settings, true);
                const QStringList scripts = WritePkgScripts(*original, settings);
                BuiltPackage rebuilt;
                // Only the first script is built, so the one for the outermost package has to lead
                // the list.
                const QString error
                    = scripts.isEmpty() ? QStringLiteral("no script") : rebuilt.build(scripts.first());
                if (!error.isEmpty()) {
                    outcome = QStringLiteral("refused: ") + error;
                    reason = knownRefusal(error);
                } else {
                    const Difference d = firstDifference(DescribePackage(*original, PackageDetail::Full),
                        DescribePackage(*rebuilt.package, PackageDetail::Full));
                    if (!d.isEmpty()) {
                        outcome = QStringLiteral("was \"%1\", built \"%2\"").arg(d.was, d.built);
                        reason = knownLimit(d);
                    }
                }
            } catch (const QuillboxError &error) {
                // Damaged data is not extracted (nor the scripts then), so there is nothing to
                // build from.
                outcome = QStringLiteral("extraction: ") + error.message();
                // Only the first line of the message decides the reason; the outcome keeps the
                // full text.
                reason = error.message().section(u'\n', 0, 0).endsWith(QLatin1String(" is damaged"))
                    ? QStringLiteral("file data that does not match its entry")
                    : QString();
            }
            // No outcome was recorded, so the build succeeded and the descriptions agree.
            if (outcome.isEmpty()) {
                ++same;
                if (embedded)
                    ++sameWithEmbedded;
                continue;
            }
            if (reason.isEmpty())
                unexplained << row.path + QStringLiteral(" (") + mode.name + QStringLiteral("): ") + outcome;
            // Unexplained runs are counted here too, under the empty reason, so these counts and
            // the successes add up to the runs tried.
            reasons[reason]++;
        }
    }
    // Printed before the checks, so the tally is there even when one of them fails.
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        qInfo().noquote() << it.value() << "not the same:" << it.key();
    qInfo() << "tried" << tried << "round-tripped" << same << "of them with embedded packages"
            << sameWithEmbedded;
    // Keeps the known limits from hiding a broad breakage: of 10 runs at least 6 must come back
    // the same. With no runs at all, 0 > 0 fails as well.
    QVERIFY(same > tried / 2);
    QVERIFY(sameWithEmbedded > 0);
    QVERIFY2(unexplained.isEmpty(), qPrintable(unexplained.join(u'\n')));
}

CORPUS_TEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
