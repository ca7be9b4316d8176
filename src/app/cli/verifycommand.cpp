// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/verifycommand.h"

#include "app/cli/infojson.h"
#include "app/cli/packagefiles.h"
#include "app/cli/packageverify.h"
#include "app/legacy/legacyverbs.h"
#include "app/sign/signsession.h"
#include "base/terminaltext.h"
#include "base/uidtext.h"

#include <QJsonArray>

namespace {

QString reasonSuffix(const QString &reason)
{
    return reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(TerminalText(reason));
}

} // namespace

QString VerificationText(const TPackageVerification &verification)
{
    QString text;
    for (const TComponentVerification &c : verification.components) {
        text += QStringLiteral("Component %1: %2 (%3)\n")
                    .arg(c.index)
                    .arg(TerminalText(c.name), UidText(c.uid));
        if (c.signatures.isEmpty())
            text += QStringLiteral("  Unsigned\n");
        for (qsizetype i = 0; i < c.signatures.size(); ++i) {
            const TSignatureReport &s = c.signatures.at(i);
            text += QStringLiteral("  Signature %1: %2, %3%4\n")
                        .arg(i + 1)
                        .arg(SignatureVerdictText(s.check.verdict), SignatureAlgorithmName(s.check.algorithm),
                            reasonSuffix(s.check.reason));
            if (!s.signer.readable)
                continue;
            text += QStringLiteral("    Signer: %1\n").arg(TerminalText(s.signer.subject));
            text += QStringLiteral("    Issuer: %1%2\n")
                        .arg(TerminalText(s.signer.issuer),
                            s.signer.selfSigned ? QStringLiteral(" (self-signed)") : QString());
            text += QStringLiteral("    Valid: %1 - %2\n")
                        .arg(TerminalText(s.signer.validFrom), TerminalText(s.signer.validTo));
        }
        for (const TFileCheck &f : c.files)
            text += FileCheckLine(f);
    }
    text += verification.ok() ? QStringLiteral("Verified\n") : QStringLiteral("Not verified\n");
    return text;
}

QJsonObject VerificationJson(const TPackageVerification &verification, const QString &path)
{
    QJsonArray components;
    for (const TComponentVerification &c : verification.components) {
        QJsonArray signatures, files;
        for (qsizetype i = 0; i < c.signatures.size(); ++i) {
            const TSignatureReport &s = c.signatures.at(i);
            QJsonObject object { { QStringLiteral("index"), int(i) },
                { QStringLiteral("algorithm"), s.check.algorithm },
                { QStringLiteral("verdict"), SignatureVerdictText(s.check.verdict) },
                { QStringLiteral("certificates"), s.certificates } };
            if (!s.check.reason.isEmpty())
                object.insert(QStringLiteral("reason"), s.check.reason);
            if (s.certificates > 0)
                object.insert(QStringLiteral("signer"), CertificateJson(s.signer));
            signatures.append(object);
        }
        for (const TFileCheck &f : c.files)
            files.append(FileCheckJson(f));
        components.append(
            QJsonObject { { QStringLiteral("index"), c.index }, { QStringLiteral("name"), c.name },
                { QStringLiteral("uid"), UidText(c.uid) }, { QStringLiteral("verified"), c.ok() },
                { QStringLiteral("signatures"), signatures }, { QStringLiteral("files"), files } });
    }
    return { { QStringLiteral("file"), path }, { QStringLiteral("verified"), verification.ok() },
        { QStringLiteral("components"), components } };
}

QString FileCheckLine(const TFileCheck &check)
{
    return QStringLiteral("  File %1: %2%3\n")
        .arg(TerminalText(check.title), DigestVerdictText(check.verdict), reasonSuffix(check.reason));
}

QJsonObject FileCheckJson(const TFileCheck &check)
{
    QJsonObject object { { QStringLiteral("target"), check.target }, { QStringLiteral("title"), check.title },
        { QStringLiteral("fileIndex"), qint64(check.fileIndex) },
        { QStringLiteral("verdict"), DigestVerdictText(check.verdict) } };
    if (!check.reason.isEmpty())
        object.insert(QStringLiteral("reason"), check.reason);
    return object;
}

VerifyCommand::VerifyCommand()
    : Command({
        .name = QStringLiteral("--verify"),
        .summary = QStringLiteral("Check every signature and every file's data of the packages."),
        .description = QStringLiteral(
            "Check every signature of every component over the bytes it covers against its signer's "
            "certificate (valid, invalid or unsupported algorithm; the signer's subject, issuer, validity, "
            "self-signed or not), and every file's data against its SHA-1 digest (entries without one are "
            "not checked). A package of the older SIS format is checked by its checksums and every file's "
            "data; its signature, if any, is reported as not checked, as the format has no public rule "
            "to verify it by. Exit status 0 only when everything present verifies."),
        .arguments = FileListArguments(QStringLiteral("Print one JSON object per file, as --info does.")),
        .examples = { { QStringLiteral("quillbox --verify -- *.sis > /dev/null || echo damaged"),
            QStringLiteral("Whether every package of the folder verifies.") } },
    })
{
}

int VerifyCommand::run(const TCommandCall &call, CommandIo &io)
{
    return RunFileListVerb(
        call, io,
        [](TSISFile &package, const QString &path, bool json) {
            const TPackageVerification verification = VerifyPackage(package);
            return FormReport(
                json, [&] { return VerificationJson(verification, path); },
                [&] { return VerificationText(verification); }, verification.ok());
        },
        QStringLiteral("Verifying"),
        // The older format: its checksums and every file's data; its signature is not checked.
        [](const TLegacyPackage &package, const QString &path, bool json) {
            const TLegacyVerification verification = VerifyLegacyPackage(package);
            return FormReport(
                json, [&] { return LegacyVerificationJson(verification, path); },
                [&] { return LegacyVerificationText(verification); }, verification.ok());
        });
}
