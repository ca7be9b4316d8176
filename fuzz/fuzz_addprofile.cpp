// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --add-profile: a signing profile added to a key-pair store in a scratch folder once its
// key decrypts and matches its certificate. The input's parts are the certificate file, the key
// file, the passphrase line, the profile name and, when present, the store as it was before. A
// profile the store took must read back and sign; a refused one leaves the store as it was.
#include "app/cli/profilecommands.h"
#include "app/sign/signsession.h"
#include "fuzzparts.h"
#include "fuzzsupport.h"
#include "sign/keysign.h"
#include "sign/privatekey.h"
#include "sign/signprofile.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

enum Part { CertificatePart, KeyPart, PassphrasePart, NamePart, StorePart, PartCount };

[[noreturn]] void finding(const QString &what)
{
    fprintf(stderr, "finding: %s\n", qPrintable(what));
    abort();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString part(const QList<QByteArray> &parts, Part index)
{
    return index < parts.size() ? QString::fromUtf8(parts.at(index)) : QString();
}

// The one line --passphrase-stdin reads.
QString passphraseLine(const QList<QByteArray> &parts)
{
    QString line = part(parts, PassphrasePart).section(u'\n', 0, 0);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

void requireUsableProfile(const QString &storePath, const QString &name, qsizetype countBefore)
{
    TSignSession again(storePath);
    try {
        again.Load();
        const int index = again.FindProfile(name);
        if (index < 0 || again.Store().count() != countBefore + 1)
            finding(QStringLiteral("the added profile is not in the store"));
        const TSigningMaterial material = LoadSigningMaterial(again.Store()[index], again.StoreFolder());
        CreateSignature(material.key, material.certificate, QByteArrayView("probe"));
    } catch (const QuillboxError &error) {
        finding(QStringLiteral("the added profile does not sign: ") + error.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = FuzzSplitParts(FuzzBytes(data, size), PartCount);
    QString name = part(parts, NamePart);
    name.remove(QChar(0)); // no argument holds one
    if (name.startsWith(u'-') || name.trimmed().isEmpty())
        return 0; // the verb's usage error
    const QString folder = FuzzScratchFolder();
    const QString storePath = folder + QStringLiteral("Depot/certstore.dat");
    if (parts.size() > StorePart)
        FuzzWriteInto(folder, QStringLiteral("Depot/certstore.dat"), parts.at(StorePart));
    // The certificate beside the store is kept by a relative path, the key elsewhere by its full path.
    const QString certificate
        = FuzzWriteInto(folder, QStringLiteral("Depot/signer.cer"), parts.at(CertificatePart));
    const QString key = parts.size() > KeyPart
        ? FuzzWriteInto(folder, QStringLiteral("keys/signer.key"), parts.at(KeyPart))
        : folder + QStringLiteral("keys/signer.key");
    TSignSession session(storePath);
    if (!session.LoadKeepingGood().isEmpty())
        return 0; // a damaged store is left alone
    const QByteArray before = fileBytes(storePath);
    const qsizetype countBefore = session.Store().count();
    bool added = false;
    FuzzRun([&] {
        // As the verb does: an unencrypted key is given no passphrase.
        TPrivateKey probe;
        ReadKeyFile(key, probe);
        if (probe.keyType == kKeyTypeUnknown)
            ParsePkcs8(probe);
        AddCheckedProfile(
            session, name, certificate, key, probe.encrypted ? passphraseLine(parts) : QString());
        added = true;
    });
    if (added)
        requireUsableProfile(storePath, name, countBefore);
    else if (fileBytes(storePath) != before)
        finding(QStringLiteral("a refused profile changed the store"));
    return 0;
}
