// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/packageverify.h"

#include "app/cli/packagecommands.h"
#include "app/cli/packagefiles.h"
#include "app/inspect/summary.h"
#include "base/error.h"
#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/datastreams.h"
#include "sis/sisfile.h"

#include <QCryptographicHash>

namespace {

// A sink that hashes what is written to it, so that file data is checked in chunks without
// being held whole.
class HashDevice : public QIODevice
{
public:
    HashDevice()
        : m_hash(QCryptographicHash::Sha1)
    {
        // QIODevice::write fails on a device that is not open, before it gets to writeData, so the
        // sink opens itself.
        open(QIODevice::WriteOnly);
    }
    QByteArray result() const { return m_hash.result(); }

protected:
    // QIODevice demands an override; -1 reports an error, as there is nothing to read back.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        m_hash.addData(QByteArrayView(data, length));
        // The full length tells the writer that nothing is left to write again.
        return length;
    }

private:
    QCryptographicHash m_hash;
};

// The check comes in by value with its target, title and index filled in; only the verdict and the
// reason are replaced.
TFileCheck notChecked(TFileCheck check, const QString &reason)
{
    check.verdict = TDigestVerdict::NotChecked;
    check.reason = reason;
    return check;
}

// Unlike notChecked, this verdict makes the component's ok() false.
TFileCheck noData(TFileCheck check)
{
    check.verdict = TDigestVerdict::Damaged;
    check.reason = QStringLiteral("the package has no data for the entry");
    return check;
}

QByteArray dataDigest(QIODevice &source, const TSISFileData &data, const QString &label)
{
    HashDevice hash;
    CopyFileData(source, data, hash, label);
    return hash.result();
}

// The order of the tests decides the verdict. An entry without a digest whose needed data is
// missing is Damaged, because that test comes before the digest is looked at; if the data is not
// needed, the same entry is NotChecked.
TFileCheck checkEntry(TSISFileDescription &entry, bool logo, TSISController &controller,
    TSISPackageContents &contents, bool hasFileData)
{
    TFileCheck check;
    check.target = entry.Target.Text;
    check.title = FileRowTitle(entry, logo);
    // The title also serves as the label for reading the data, so it must not stay empty: an entry
    // with index 3 and no title becomes "(file data 3)".
    if (check.title.isEmpty())
        check.title = QStringLiteral("(file data %1)").arg(entry.FileIndex);
    check.fileIndex = entry.FileIndex;
    if (entry.Operation == FileOperation::Null)
        return notChecked(check, QStringLiteral("a null entry has no data"));
    const QString label = check.title;
    TSISData &data = contents.Data();
    const quint32 unit = controller.AbsoluteDataIndex();
    QIODevice *source = contents.SourceStream();
    // Settles every bound for the lookup below: a source to read, an existing unit, and an index
    // below the unit's count. With three files in the unit, 0 to 2 pass and 3 does not. HasUnit
    // has to come before Unit.
    const bool present
        = source && data.HasUnit(unit) && entry.FileIndex < quint32(data.Unit(int(unit)).Count());
    // Data the package needs and has lost is damage, whether or not the entry carries a digest.
    if (!present && NeedsFileData(controller, entry))
        return noData(check);
    if (CheckedDigest(&entry).isEmpty())
        return notChecked(check, QStringLiteral("the entry has no SHA-1 digest"));
    if (!hasFileData)
        return notChecked(check, QStringLiteral("the package carries no file data"));
    // Here the entry has a digest and the package carries file data, so missing data is damage
    // even though NeedsFileData did not ask for it.
    if (!present)
        return noData(check);
    // An error while reading becomes the verdict of this entry alone, and the entries after it are
    // still checked.
    try {
        const QByteArray digest
            = dataDigest(*source, data.Unit(int(unit)).FileData(int(entry.FileIndex)), label);
        check.verdict = digest == entry.Digest ? TDigestVerdict::Match : TDigestVerdict::Mismatch;
        if (check.verdict == TDigestVerdict::Mismatch)
            check.reason = QStringLiteral("the data does not match the digest");
    } catch (const QuillboxError &error) {
        check.verdict = TDigestVerdict::Damaged;
        check.reason = error.message();
    }
    return check;
}

} // namespace

QString DigestVerdictText(TDigestVerdict verdict)
{
    switch (verdict) {
    case TDigestVerdict::Match:
        return QStringLiteral("match");
    case TDigestVerdict::Mismatch:
        return QStringLiteral("mismatch");
    case TDigestVerdict::NotChecked:
        return QStringLiteral("not checked");
    case TDigestVerdict::Damaged:
        return QStringLiteral("damaged");
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new verdict is not handled above.
    return {};
}

bool TComponentVerification::ok() const
{
    // Any verdict other than Valid fails the component; an empty list of signatures does not.
    for (const TSignatureReport &report : signatures)
        if (report.check.verdict != TSignatureVerdict::Valid)
            return false;
    // NotChecked is left out on purpose of this test: a null entry or one without a digest does
    // not fail the component.
    for (const TFileCheck &file : files)
        if (file.verdict == TDigestVerdict::Mismatch || file.verdict == TDigestVerdict::Damaged)
            return false;
    return true;
}

bool TPackageVerification::ok() const
{
    // With no components the result is true.
    return std::all_of(components.begin(), components.end(), [](const auto &c) { return c.ok(); });
}

QList<TFileCheck> VerifyFileDigests(
    TSISController &controller, TSISPackageContents &contents, bool hasFileData)
{
    QList<TFileCheck> checks;
    // Without a logo the list starts with the files of the install block, so the first check is
    // not always the logo's.
    if (controller.Logo)
        checks.append(
            checkEntry(controller.Logo->FileDescription(), true, controller, contents, hasFileData));
    controller.InstallBlock.ForEachBlock([&](TSISInstallBlock &block) {
        for (int i = 0; i < block.Files.Count(); ++i)
            checks.append(checkEntry(block.Files.Item(i), false, controller, contents, hasFileData));
    });
    return checks;
}

TPackageVerification VerifyPackage(TSISFile &file)
{
    TPackageVerification result;
    // Counts across both loops and is not reset per package: if the first package has two
    // components, they get 0 and 1, and the second package starts at 2.
    int index = 0;
    for (TSISFile *package : FilePackages(file)) {
        // Asked of each package separately, as one package of a file may carry data when the other
        // does not.
        const bool hasFileData = !HasNoFileData(*package);
        for (TSISController *controller : PackageComponents(*package)) {
            TComponentVerification component;
            component.index = index++;
            component.name = controller->PackageName();
            component.uid = controller->Info.UID();
            const QList<TSignatureCheck> checks = VerifyControllerSignatures(*controller);
            for (int i = 0; i < checks.size(); ++i) {
                // The checks run parallel to the controller's signatures: check i belongs to
                // signature i, and its chain is taken from there.
                const QByteArray &chain = controller->Signatures.Item(i).CertificateChain.Data;
                const QList<QByteArray> certificates = SplitCertificateChain(chain);
                // When the chain splits into no certificates, the count is 0 and the signer keeps
                // its default facts.
                TSignatureReport report { checks.at(i), {}, int(certificates.size()) };
                if (!certificates.isEmpty())
                    report.signer = ReadCertificateFacts(certificates.first());
                component.signatures.append(report);
            }
            // The contents must be those of the package the controller came from, because
            // checkEntry uses the controller's data index to find its unit in them.
            component.files = VerifyFileDigests(*controller, package->Contents(), hasFileData);
            result.components.append(component);
        }
    }
    return result;
}
