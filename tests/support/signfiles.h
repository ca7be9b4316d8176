// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Key pairs for signing tests, made at test time with the openssl command (nothing secret is kept
// in the project), and an independent check of every signature of a package: OpenSSL's EVP
// verification over the bytes each chain covers, read from the written controller.

#include "../sign/keyfixtures.h"
#include "../sign/writtenchains.h"
#include "sis/controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace signfiles {

// Runs openssl in the folder; false when it failed (its error output goes to the test log).
inline bool openssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning(
            "openssl %s: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

enum class KeyKind {
    Rsa2048Pkcs8, // what "openssl req -newkey" writes: PKCS#8 with PBES2 (AES-256)
    Rsa1024Traditional3Des, // "Proc-Type"/"DEK-Info" PEM
    DsaTraditional3Des,
    RsaPlain, // not encrypted
};

struct KeyPairFiles
{
    QString certificate; // PEM
    QString key;
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The same files made through the library, for machines without the openssl command.
inline bool makeKeyPairWithLibrary(
    KeyKind kind, const QString &passphrase, int days, const KeyPairFiles &files)
{
    fixtures::Pkey key = kind == KeyKind::DsaTraditional3Des
        ? fixtures::dsaKey()
        : fixtures::rsaKey(kind == KeyKind::Rsa2048Pkcs8 ? 2048 : 1024);
    if (!key)
        return false;
    X509 *x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * days);
    X509_set_pubkey(x, key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char *>(qPrintable(QFileInfo(files.key).baseName())), -1, -1, 0);
    X509_set_issuer_name(x, X509_get_subject_name(x));
    X509_sign(x, key.get(), EVP_sha1());
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x);
    X509_free(x);
    const fixtures::KeyForm form = kind == KeyKind::Rsa2048Pkcs8 ? fixtures::KeyForm::Pkcs8Pbes2Aes
        : kind == KeyKind::RsaPlain                              ? fixtures::KeyForm::Traditional
                                                                 : fixtures::KeyForm::TraditionalDes3;
    return writeFile(files.certificate, fixtures::bioBytes(bio))
        && writeFile(files.key, fixtures::keyFile(key.get(), form, passphrase.toLatin1()));
}

// Makes base.cer and base.key in the folder; the key is encrypted with the passphrase unless plain.
inline bool makeKeyPair(const QString &folder, const QString &base, KeyKind kind, const QString &passphrase,
    KeyPairFiles &files, int days = 365)
{
    files.certificate = QDir(folder).filePath(base + QStringLiteral(".cer"));
    files.key = QDir(folder).filePath(base + QStringLiteral(".key"));
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        qWarning("no openssl command: the key pair %s is made through the library", qPrintable(base));
        return makeKeyPairWithLibrary(kind, passphrase, days, files);
    }
    const QString pass = QStringLiteral("pass:") + passphrase;
    const QString subject = QStringLiteral("/CN=") + base;
    const QString plain = base + QStringLiteral(".plain");
    const QString validity = QString::number(days);
    switch (kind) {
    case KeyKind::Rsa2048Pkcs8:
        return openssl(folder,
            { "req", "-x509", "-newkey", "rsa:2048", "-sha256", "-days", validity, "-subj", subject,
                "-keyout", files.key, "-out", files.certificate, "-passout", pass });
    case KeyKind::RsaPlain:
        return openssl(folder,
            { "req", "-x509", "-newkey", "rsa:1024", "-noenc", "-days", validity, "-subj", subject, "-keyout",
                files.key, "-out", files.certificate });
    case KeyKind::Rsa1024Traditional3Des:
        return openssl(folder,
                   { "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", plain })
            && openssl(
                folder, { "rsa", "-in", plain, "-traditional", "-des3", "-passout", pass, "-out", files.key })
            && openssl(folder,
                { "req", "-new", "-x509", "-key", plain, "-sha1", "-days", validity, "-subj", subject, "-out",
                    files.certificate })
            && QFile::remove(QDir(folder).filePath(plain));
    case KeyKind::DsaTraditional3Des: {
        const QString params = base + QStringLiteral(".params");
        return openssl(folder,
                   { "genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:1024",
                       "-pkeyopt", "dsa_paramgen_q_bits:160", "-out", params })
            && openssl(folder, { "genpkey", "-paramfile", params, "-out", plain })
            && openssl(
                folder, { "dsa", "-in", plain, "-traditional", "-des3", "-passout", pass, "-out", files.key })
            && openssl(folder,
                { "req", "-new", "-x509", "-key", plain, "-sha1", "-days", validity, "-subj", subject, "-out",
                    files.certificate })
            && QFile::remove(QDir(folder).filePath(plain));
    }
    }
    return false;
}

// The chains of a component as written inside its top-level controller.
inline QList<written_chains::WrittenChain> chainsOf(TSISController &top, TSISController &component)
{
    if (&top == &component)
        return written_chains::writtenChains(top);
    return written_chains::writtenChainsOfEmbedded(top, component);
}

// How many of the component's signatures OpenSSL accepts; -1 when the written chains do not match
// the model's count.
inline int verifiedSignatures(TSISController &top, TSISController &component)
{
    const QList<written_chains::WrittenChain> chains = chainsOf(top, component);
    if (chains.size() != component.Signatures.Count())
        return -1;
    int verified = 0;
    for (const written_chains::WrittenChain &chain : chains)
        verified += fixtures::verify(chain.certificate, QString::fromLatin1(chain.algorithm), chain.signature,
                        chain.signedData)
            ? 1
            : 0;
    return verified;
}

} // namespace signfiles
