// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/defaultstore.h"

#include "base/error.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "sign/certstore.h"
#include "sign/storelock.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

constexpr int kKeyBits = 2048;
// Must not exceed kMaxPassphraseLength (25): MaskPassphrase raises an error for a longer one, and
// by then both files are on disk.
constexpr int kPassphraseLength = 20;
constexpr long kValidDays = 3650;

// This and the next two are unique_ptr deleters, so the OpenSSL objects are also released when
// opensslFailed throws.
struct PkeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct X509Free
{
    void operator()(X509 *p) const { X509_free(p); }
};
struct BioFree
{
    void operator()(BIO *p) const { BIO_free(p); }
};

[[noreturn]] void opensslFailed()
{
    throwError(QStringLiteral("The default signing key could not be created"));
}

QString randomPassphrase()
{
    // I, O, l, 0 and 1 are left out because they are easily misread. The remaining 57 characters
    // give about 116 bits over 20 picks. All are ASCII, so toLatin1 in EnsureDefaultStore loses
    // nothing.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString text;
    // The bound is exclusive, and the -1 leaves out the string's closing NUL.
    for (int i = 0; i < kPassphraseLength; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return text;
}

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    // The pointer leads into memory the BIO still owns; the QByteArray copies it, so the result
    // outlives the BIO.
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, n);
}

// A self-signed certificate over SHA-1, which every Symbian OS 9 device can check.
QByteArray certificatePem(EVP_PKEY *key)
{
    std::unique_ptr<X509, X509Free> x(X509_new());
    if (!x)
        opensslFailed();
    // Versions count from zero, so 2 means X.509 v3.
    X509_set_version(x.get(), 2);
    // The shift clears the top bit, so the serial number fits in 8 DER bytes without a leading
    // zero byte.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(x.get()), QRandomGenerator::system()->generate64() >> 1);
    // A start one day back keeps the certificate valid for a device whose clock is up to a day
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600L * 24);
    // 3600 * 24 * 3650 = 315,360,000 seconds, which fits a 32-bit long.
    X509_gmtime_adj(X509_getm_notAfter(x.get()), 3600L * 24 * kValidDays);
    X509_set_pubkey(x.get(), key);
    // The name belongs to the certificate and must not be freed; the entries added to it change
    // the subject directly.
    X509_NAME *name = X509_get_subject_name(x.get());
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("Quillbox"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char *>("Quillbox self-signed"), -1, -1, 0);
    // Copies the subject, so it has to follow both entries; an equal issuer and subject mark the
    // certificate as self-issued.
    X509_set_issuer_name(x.get(), name);
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // Signing comes after all the fields are set because the signature covers them. X509_sign
    // returns the signature's size, hence the test for <= 0.
    if (X509_sign(x.get(), key, EVP_sha1()) <= 0 || !bio || PEM_write_bio_X509(bio.get(), x.get()) != 1)
        opensslFailed();
    return bioBytes(bio.get());
}

// The traditional PEM form with triple DES, which the Symbian signing tools read as well.
QByteArray keyPem(EVP_PKEY *key, const QByteArray &passphrase)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // The passphrase is passed directly with its length, so OpenSSL has no need to ask for one
    // through a callback.
    if (!bio
        || PEM_write_bio_PrivateKey_traditional(bio.get(), key, EVP_des_ede3_cbc(),
               reinterpret_cast<const unsigned char *>(passphrase.constData()), int(passphrase.size()),
               nullptr, nullptr)
            != 1)
        opensslFailed();
    QByteArray pem = bioBytes(bio.get());
    return pem;
}

void writePrivateFile(const QString &path, const QByteArray &contents)
{
    SaveFile(
        path, [&contents](QIODevice &file) { le::writeBytes(file, contents); },
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// "quillbox.cer"/"quillbox.key", or a numbered pair when a file of that name is already there, so
// that a key the user may still need is never overwritten.
QString freeBaseName(const QDir &folder)
{
    QString base = QStringLiteral("quillbox");
    // One taken name rules out the pair, so both files share a base: with only "quillbox.key"
    // present, the result is "quillbox-2".
    for (int n = 2;
         folder.exists(base + QStringLiteral(".cer")) || folder.exists(base + QStringLiteral(".key")); ++n)
        base = QStringLiteral("quillbox-%1").arg(n);
    return base;
}

} // namespace

bool EnsureDefaultStore(const QString &storePath)
{
    const QFileInfo info(storePath);
    if (info.exists())
        return false;
    QDir folder = info.absoluteDir();
    if (!folder.mkpath(QStringLiteral(".")))
        throwError(QStringLiteral("Cannot create the folder %1").arg(folder.path()));
    // Two programs started at once on a new folder make one default profile, not two key pairs
    // of which the store names only the last.
    const TStoreLock lock(storePath);
    if (QFileInfo::exists(storePath))
        return false;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(kKeyBits)));
    if (!key)
        opensslFailed();
    const QString passphrase = randomPassphrase();
    const QString base = freeBaseName(folder);
    const QString certName = base + QStringLiteral(".cer");
    const QString keyName = base + QStringLiteral(".key");
    writePrivateFile(folder.filePath(keyName), keyPem(key.get(), passphrase.toLatin1()));
    writePrivateFile(folder.filePath(certName), certificatePem(key.get()));

    TCertStore store;
    TKeyPair &profile = store.AddProfile();
    profile.ProfileName = kDefaultProfileName;
    profile.CertFile = certName;
    profile.KeyFile = keyName;
    profile.Passphrase = MaskPassphrase(passphrase);
    store.SaveStore(storePath);
    return true;
}
