// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/infojson.h"

#include "app/cli/packagecommands.h"
#include "app/cli/packagefiles.h"
#include "app/inspect/summary.h"
#include "app/sign/signsession.h"
#include "base/tables.h"
#include "base/uidtext.h"
#include "sign/signatureverify.h"
#include "sis/condition.h"
#include "sis/controller.h"
#include "sis/packagecodes.h"
#include "sis/sisfile.h"
#include "x509/certfacts.h"
#include "x509/x509.h"

#include <QJsonArray>

namespace {

QJsonArray stringsOf(const TSISStringArray &strings)
{
    QJsonArray array;
    for (int i = 0; i < strings.Count(); ++i)
        array.append(strings.Strings(i));
    return array;
}

QJsonObject versionOf(const TSISVersion &version)
{
    return { { QStringLiteral("major"), version.Major }, { QStringLiteral("minor"), version.Minor },
        { QStringLiteral("build"), version.Build } };
}

QJsonArray dependenciesOf(const TSISCollectionOf<TSISDependency> &list, bool devices)
{
    QJsonArray array;
    for (int i = 0; i < list.Count(); ++i) {
        const TSISDependency &d = list.Item(i);
        QJsonObject object { { QStringLiteral("uid"), UidText(d.UID) },
            { QStringLiteral("names"), stringsOf(d.Names) } };
        if (devices)
            object.insert(QStringLiteral("device"), DeviceName(d.UID));
        object.insert(QStringLiteral("from"), versionOf(d.VersionRange.From));
        if (d.VersionRange.HasTo())
            object.insert(QStringLiteral("to"), versionOf(d.VersionRange.To));
        array.append(object);
    }
    return array;
}

QJsonObject fileOf(TSISFileDescription &entry, bool logo)
{
    QJsonObject object {
        { QStringLiteral("target"), entry.Target.Text },
        { QStringLiteral("title"), FileRowTitle(entry, logo) },
        { QStringLiteral("operation"), OperationText(entry) },
        { QStringLiteral("operationCode"), qint64(entry.Operation) },
        { QStringLiteral("options"), qint64(entry.Options) },
        { QStringLiteral("storedSize"), qint64(entry.Length) },
        { QStringLiteral("size"), qint64(entry.UncompressedLength) },
        { QStringLiteral("fileIndex"), qint64(entry.FileIndex) },
        { QStringLiteral("mimeType"), entry.MimeType.Text },
        { QStringLiteral("sha1"), QString::fromLatin1(entry.Digest.toHex()) },
    };
    if (logo)
        object.insert(QStringLiteral("logo"), true);
    if (entry.Capabilities)
        object.insert(QStringLiteral("capabilities"), CapabilitiesText(entry.Capabilities));
    return object;
}

QJsonArray filesOf(TSISController &c)
{
    QJsonArray files;
    if (c.Logo)
        files.append(fileOf(c.Logo->FileDescription(), true));
    c.InstallBlock.ForEachBlock([&files](TSISInstallBlock &block) {
        for (int i = 0; i < block.Files.Count(); ++i)
            files.append(fileOf(block.Files.Item(i), false));
    });
    return files;
}

QJsonArray signaturesOf(TSISController &c)
{
    QJsonArray signatures;
    for (int i = 0; i < c.Signatures.Count(); ++i) {
        const TSISSignatureCertificateChain &chain = c.Signatures.Item(i);
        const QString algorithm = chain.Signatures.Count() ? chain.Signatures.Item(0).Algorithm : QString();
        QJsonArray certificates;
        for (const TCertificateFacts &facts : CertificateChainFacts(chain.CertificateChain.Data))
            certificates.append(CertificateJson(facts));
        signatures.append(QJsonObject { { QStringLiteral("algorithm"), algorithm },
            { QStringLiteral("algorithmName"), SignatureAlgorithmName(algorithm) },
            { QStringLiteral("certificates"), certificates } });
    }
    return signatures;
}

QJsonObject componentOf(TSISController &c, int index, int parent)
{
    const TSISInfo &info = c.Info;
    const TControllerSummary summary = SummarizeController(c);
    QJsonArray languages, languageCodes, options;
    for (quint32 code : c.SupportedLanguages.Codes()) {
        languages.append(LanguageName(code));
        languageCodes.append(qint64(code));
    }
    for (int i = 0; i < c.SupportedOptions.Options.Count(); ++i) {
        const TSISStringArray &names = c.SupportedOptions.Options.Item(i).Names;
        options.append(names.Count() ? names.Strings(0) : QString());
    }
    const int typeIndex = InstallTypeIndex(info.InstallType, info.InstallFlags);
    QJsonObject object {
        { QStringLiteral("index"), index },
        { QStringLiteral("name"), c.PackageName() },
        { QStringLiteral("uid"), UidText(info.UID()) },
        { QStringLiteral("vendor"), info.VendorUniqueName.Text },
        { QStringLiteral("names"), stringsOf(info.Names) },
        { QStringLiteral("vendorNames"), stringsOf(info.VendorNames) },
        { QStringLiteral("version"), versionOf(info.Version) },
        { QStringLiteral("created"),
            QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", info.CreationDate.Year,
                info.CreationDate.Month + 1, info.CreationDate.Day, info.CreationTime.Hours,
                info.CreationTime.Minutes, info.CreationTime.Seconds) },
        { QStringLiteral("installType"),
            typeIndex < 0 ? QStringLiteral("-") : InstallTypeNames().at(typeIndex) },
        { QStringLiteral("installTypeCode"), int(info.InstallType) },
        { QStringLiteral("installFlags"), int(info.InstallFlags) },
        { QStringLiteral("devices"), dependenciesOf(c.Prerequisites.TargetDevices, true) },
        { QStringLiteral("dependencies"), dependenciesOf(c.Prerequisites.Dependencies, false) },
        { QStringLiteral("options"), options },
        { QStringLiteral("languages"), languages },
        { QStringLiteral("languageCodes"), languageCodes },
        { QStringLiteral("signingStatus"), summary.right.last().text },
        { QStringLiteral("signatures"), signaturesOf(c) },
        { QStringLiteral("files"), filesOf(c) },
    };
    if (parent >= 0)
        object.insert(QStringLiteral("embeddedIn"), parent);
    return object;
}

} // namespace

QJsonObject CertificateJson(const TCertificateFacts &c)
{
    if (!c.readable)
        return { { QStringLiteral("error"), QStringLiteral("the certificate cannot be read") } };
    return {
        { QStringLiteral("subject"), c.subject },
        { QStringLiteral("issuer"), c.issuer },
        { QStringLiteral("serial"), c.serial },
        { QStringLiteral("validFrom"), c.validFrom },
        { QStringLiteral("validTo"), c.validTo },
        { QStringLiteral("keyAlgorithm"), c.keyAlgorithm },
        { QStringLiteral("keyBits"), c.keyBits },
        { QStringLiteral("selfSigned"), c.selfSigned },
    };
}

QJsonObject PackageInfoJson(TSISFile &file, const QString &path)
{
    QJsonArray components;
    const QList<TSISFile *> packages = FilePackages(file);
    int index = 0;
    for (qsizetype p = 0; p < packages.size(); ++p) {
        const QList<TSISController *> list = PackageComponents(*packages[p]);
        const int first = index;
        for (TSISController *c : list) {
            int parent = -1;
            if (TSISController *up = c->ParentController())
                parent = first + int(list.indexOf(up));
            QJsonObject object = componentOf(*c, index++, parent);
            if (packages.size() > 1)
                object.insert(QStringLiteral("package"), NGagePackageRole(int(p)));
            components.append(object);
        }
    }
    return { { QStringLiteral("file"), path }, { QStringLiteral("stub"), HasNoFileData(file) },
        { QStringLiteral("components"), components } };
}
