// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/legacy/legacyverbs.h"

#include "app/cli/batch.h"
#include "app/cli/targetpattern.h"
#include "app/cli/verifycommand.h"
#include "base/error.h"
#include "base/terminaltext.h"
#include "base/uidtext.h"
#include "legacy/legacydata.h"
#include "legacy/legacyextract.h"
#include "legacy/legacypackage.h"
#include "legacy/legacysummary.h"
#include "sis/contents.h"
#include "sis/extract.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// Names only the packages held directly by this one; those nested deeper appear in the text of
// their own parent. An entry whose package could not be read has a null pointer, so the UID comes
// from the record's details instead. The result is empty when nothing is embedded, which
// LegacyComponentSummary shows as "none".
QString embeddedText(const TLegacyPackage &package)
{
    QStringList parts;
    // PKG order, as the file list and the script show them.
    for (auto it = package.records.rbegin(); it != package.records.rend(); ++it)
        for (const auto &inner : it->components)
            if (inner)
                parts << QStringLiteral("%1 (%2)").arg(
                    inner->Name().isEmpty() ? QStringLiteral("unnamed") : inner->Name(),
                    UidText(inner->header.uid1));
            else
                parts << QStringLiteral("%1 (unreadable)").arg(UidText(it->details));
    return parts.join(QStringLiteral(", "));
}

// Appends one tab-separated line per row to text. The type and both sizes are written for every
// file, stored size before full size, while language, options and condition appear only when they
// hold something.
void fileLines(const TLegacyPackage &component, QString &text)
{
    for (const TLegacyFileRow &row : LegacyFileRows(component)) {
        text += QStringLiteral("  %1\tType: %2\tSize: %3/%4")
                    .arg(TerminalText(row.target), row.type)
                    .arg(row.storedSize)
                    .arg(row.size);
        const QList<QPair<QString, QString>> parts = { { QStringLiteral("Language"), row.language },
            { QStringLiteral("Options"), row.options }, { QStringLiteral("Condition"), row.condition } };
        for (const auto &part : parts)
            if (!part.second.isEmpty())
                text += QLatin1Char('\t') + part.first + QStringLiteral(": ") + TerminalText(part.second);
        if (!row.present)
            text += QStringLiteral("\tData: not in the package");
        text += QLatin1Char('\n');
    }
}

const QString kNoDigest = QStringLiteral("the older SIS format keeps no digest; the data reads whole");

// Turns one file into a verdict without raising for damaged data, so VerifyLegacyPackage can go on
// to the next file. The format gives nothing to compare the bytes with, so no path here ends in a
// "valid" verdict: the result is either "not checked" with a reason or "damaged".
TFileCheck checkFile(const TLegacyPackage &component, const TLegacyFileRow &row)
{
    TFileCheck check;
    check.target = row.record->destination;
    check.title = row.target;
    check.fileIndex = quint32(row.record->storedIndex);
    check.verdict = TDigestVerdict::NotChecked;
    // Tested before row.present, so that a null file is explained by its type and not reported as
    // data that is absent.
    if (row.record->fileType == LegacyFileType::Null) {
        check.reason = QStringLiteral("a null file has no data");
        return check;
    }
    if (!row.present) {
        check.reason = QStringLiteral("the data is not in the package");
        return check;
    }
    try {
        // The sink drops every piece, because the reading itself is the test: ReadLegacyData
        // raises when the data does not hold, and the catch below turns its message into the
        // reason.
        ReadLegacyData(component, row.record->data[row.slot], row.target, [](QByteArrayView) {});
        check.reason = kNoDigest;
    } catch (const QuillboxError &error) {
        check.verdict = TDigestVerdict::Damaged;
        check.reason = error.message();
    }
    return check;
}

// Four digits are always printed, so a checksum of 0x1F reads 0x001F and stored and computed
// values line up. The computed one is given only when the two differ.
QString checksumText(const TLegacyComponentCheck &c)
{
    if (c.checksumOk)
        return QString::asprintf("valid (0x%.4X)", c.storedChecksum);
    return QString::asprintf(
        "invalid (stored 0x%.4X, computed 0x%.4X)", c.storedChecksum, c.computedChecksum);
}

// Whether something stands at the path, a link included (which is never followed, nor replaced).
bool taken(const QString &path)
{
    const QFileInfo info(path);
    // exists() looks through a link at what it points to and is false for a dangling one, so the
    // link itself has to be asked about as well.
    return info.exists() || info.isSymLink();
}

// Leaves out what --include does not take and, with -k, what is there already; returns how many
// were kept as they were. The scripts stay unless -k finds them.
int narrowPlan(TLegacyPlan &plan, const QString &folder, const TExtractChoices &choices)
{
    const TTargetPatterns patterns(choices.includes);
    int kept = 0;
    QList<TLegacyOutput> outputs;
    for (const TLegacyOutput &output : std::as_const(plan.outputs)) {
        // Scripts are not matched against the patterns, so --include *.exe still writes the script
        // that names the files.
        if (output.kind != TLegacyOutput::Script) {
            QStringList names { output.name };
            // An output that comes from a file record can be matched by the name shown in listings
            // or by the name it is written under. Others, without a record, have the written name
            // only.
            if (output.record)
                names.prepend(
                    LegacyDisplayName(*plan.components[output.component], *output.record, output.slot));
            if (!patterns.Matches(names))
                continue;
        }
        // Reached only by outputs that passed the patterns, so files left out by --include are not
        // counted as kept. With ten files, four matching and one of those four already there, the
        // plan keeps three and the function returns 1.
        if (choices.keepExisting && taken(folder + output.name)) {
            ++kept;
            continue;
        }
        outputs << output;
    }
    // Only the outputs are replaced. The plan's component list stays whole, since each output
    // refers to its component by index.
    plan.outputs = outputs;
    return kept;
}

} // namespace

QList<TLegacySummaryField> LegacyComponentSummary(const TLegacyPackage &component)
{
    QList<TLegacySummaryField> fields = LegacySummary(component);
    const QString embedded = embeddedText(component);
    // Beside the package lines, which count them among the files.
    qsizetype at = 0;
    // Without such a label the loop stops at the end and the new field is appended. With eight
    // fields and the label at index 5 the field goes in at 6; with no label, at is 8 and min(9, 8)
    // gives 8, the last valid place to insert.
    while (at < fields.size() && fields.at(at).label != QLatin1String("Package lines"))
        ++at;
    fields.insert(std::min(at + 1, fields.size()),
        TLegacySummaryField {
            QStringLiteral("Embedded packages"), embedded.isEmpty() ? QStringLiteral("none") : embedded });
    return fields;
}

QString LegacyInfoText(const TLegacyPackage &top)
{
    QString text;
    const QList<const TLegacyPackage *> components = LegacyComponents(top);
    // The index is printed as the component number, so the package itself is component 0. A blank
    // line goes before each later component, none before the first.
    for (qsizetype n = 0; n < components.size(); ++n) {
        const TLegacyPackage &c = *components.at(n);
        // Every text of the package is a stranger's: shown, never obeyed by the terminal.
        text += QStringLiteral("%1Component %2: %3\n")
                    .arg(n > 0 ? QStringLiteral("\n") : QString())
                    .arg(n)
                    .arg(TerminalText(c.Name()));
        for (const TLegacySummaryField &field : LegacyComponentSummary(c))
            text += field.label + QStringLiteral(": ") + TerminalText(field.text) + QLatin1Char('\n');
        text += QStringLiteral("Files:\n");
        fileLines(c, text);
    }
    return text;
}

bool TLegacyComponentCheck::ok() const
{
    // A signature block cannot be checked, so a signed package is never reported as verified, even
    // with both checksums right and every file readable.
    if (!checksumOk || !uidChecksumOk || signedPackage)
        return false;
    // Only "damaged" counts against the component. Null files and files whose data is absent stay
    // "not checked" and pass, so an unsigned stub with good checksums is verified.
    return std::none_of(
        files.begin(), files.end(), [](const TFileCheck &f) { return f.verdict == TDigestVerdict::Damaged; });
}

bool TLegacyVerification::ok() const
{
    // One failing component, at whatever depth, fails the whole package.
    return std::all_of(
        components.begin(), components.end(), [](const TLegacyComponentCheck &c) { return c.ok(); });
}

// Collects the results without judging them; the ok() methods do that when the text or JSON is
// made. The checksum results are copied from the package as it was read, and only the files' data
// is read here.
TLegacyVerification VerifyLegacyPackage(const TLegacyPackage &top)
{
    TLegacyVerification verification;
    const QList<const TLegacyPackage *> components = LegacyComponents(top);
    for (qsizetype n = 0; n < components.size(); ++n) {
        const TLegacyPackage &c = *components.at(n);
        TLegacyComponentCheck check;
        check.index = int(n);
        check.name = c.Name();
        check.uid = c.header.uid1;
        check.checksumOk = c.checksumOk;
        check.storedChecksum = c.header.checksum;
        check.computedChecksum = c.computedChecksum;
        check.uidChecksumOk = c.uidChecksumOk;
        check.signedPackage = c.Signed();
        // A component without a certificate block has a null pointer here and counts as zero.
        check.certificates = c.certificates ? int(c.certificates->certificates.size()) : 0;
        for (const TLegacyFileRow &row : LegacyFileRows(c))
            check.files << checkFile(c, row);
        verification.components << check;
    }
    return verification;
}

QString LegacyVerificationText(const TLegacyVerification &verification)
{
    QString text;
    for (const TLegacyComponentCheck &c : verification.components) {
        text += QStringLiteral("Component %1: %2 (%3)\n")
                    .arg(c.index)
                    .arg(TerminalText(c.name), UidText(c.uid));
        text += QStringLiteral("  Checksum: %1\n").arg(checksumText(c));
        text += QStringLiteral("  UID checksum: %1\n").arg(c.uidChecksumOk ? "valid" : "invalid");
        if (c.signedPackage)
            text += QStringLiteral("  Signature: %1\n").arg(LegacySignatureNotChecked());
        else
            text += QStringLiteral("  Unsigned\n");
        for (const TFileCheck &f : c.files)
            text += FileCheckLine(f);
    }
    // The closing line sums up all components, so "Not verified" can follow a component with no
    // complaint of its own when another one failed.
    text += verification.ok() ? QStringLiteral("Verified\n") : QStringLiteral("Not verified\n");
    return text;
}

QJsonObject LegacyVerificationJson(const TLegacyVerification &verification, const QString &path)
{
    QJsonArray components;
    for (const TLegacyComponentCheck &c : verification.components) {
        QJsonArray signatures, files;
        // A signed component gets a single entry with index 0 and the "not checked" verdict. An
        // unsigned one keeps an empty array, so the key is present either way.
        if (c.signedPackage)
            signatures.append(QJsonObject { { QStringLiteral("index"), 0 },
                { QStringLiteral("verdict"), DigestVerdictText(TDigestVerdict::NotChecked) },
                { QStringLiteral("reason"), LegacySignatureNotChecked() },
                { QStringLiteral("certificates"), c.certificates } });
        for (const TFileCheck &f : c.files)
            files.append(FileCheckJson(f));
        components.append(
            QJsonObject { { QStringLiteral("index"), c.index }, { QStringLiteral("name"), c.name },
                { QStringLiteral("uid"), UidText(c.uid) }, { QStringLiteral("verified"), c.ok() },
                { QStringLiteral("checksum"),
                    QJsonObject { { QStringLiteral("stored"), QString::asprintf("0x%.4X", c.storedChecksum) },
                        { QStringLiteral("computed"), QString::asprintf("0x%.4X", c.computedChecksum) },
                        { QStringLiteral("valid"), c.checksumOk } } },
                { QStringLiteral("uidChecksumValid"), c.uidChecksumOk },
                { QStringLiteral("signatures"), signatures }, { QStringLiteral("files"), files } });
    }
    return { { QStringLiteral("file"), path }, { QStringLiteral("format"), QStringLiteral("legacy-sis") },
        { QStringLiteral("verified"), verification.ok() }, { QStringLiteral("components"), components } };
}

// Plans the whole package, narrows the plan, then writes what is left. The order matters:
// narrowing before planning would change the names that the scripts refer to.
int ExtractLegacySelected(const TLegacyPackage &package, const TSISDataExtractStruct &settings,
    const TExtractChoices &choices, QStringList &skipped, TDataProgress *progress)
{
    TExtractionTarget target(settings);
    TLegacyExtractOptions options;
    options.embeddedAsPackages = settings.EmbeddedAsPackages;
    options.subfolders = settings.Subfolders;
    options.writePkg = choices.writePkg;
    TLegacyPlan plan = PlanLegacyExtraction(package, options);
    // Output names are appended to this text without a separator, both in narrowPlan and in the
    // paths reported below, so it has to be the same place that ExtractLegacyPlan writes to.
    const QString folder = target.Folder().Root() + target.Base();
    const int kept = narrowPlan(plan, folder, choices);
    // Called after the narrowing, so the number announced leaves out files that were kept or not
    // included.
    if (choices.planned)
        choices.planned(plan.outputs.size());
    const TLegacyExtractResult result = ExtractLegacyPlan(plan, target.Folder(), progress, target.Base());
    // The written paths and the skipped list are handed over before the failures are raised, so
    // the caller learns what was done even when some files failed. The count of kept files is
    // returned only on success.
    if (choices.written)
        for (const QString &name : result.written)
            choices.written(folder + name);
    skipped = result.skipped;
    if (!result.Succeeded())
        throw TExtractionFailed(result.failures);
    return kept;
}
