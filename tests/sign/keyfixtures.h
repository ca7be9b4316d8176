// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Keys, certificates and key files made with OpenSSL at test time, and OpenSSL's own verification
// of the signatures this program makes. Nothing secret is kept in the project.

#include <QByteArray>
#include <QString>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace fixtures {

// Supplies the signing tests with key material and an independent check of their results. A key
// from rsaKey or dsaKey goes to selfSignedCertificate and to keyFile; the DER certificate can then
// be wrapped by pemCertificate or handed to verify together with a signature. Pkey owns its key,
// while the functions that take an EVP_PKEY pointer merely borrow it. What OpenSSL allocates on
// the way is copied into a QByteArray before it is freed.
struct PkeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

inline Pkey rsaKey(unsigned bits)
{
    // The arguments after the type are variadic, and for RSA OpenSSL reads a size_t there. Without
    // the cast an unsigned int would be passed, which need not have the same size.
    return Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(bits)));
}

// DSA with a 160-bit q, the only size the 46-byte signature form can hold.
inline Pkey dsaKey(unsigned bits = 1024)
{
    // DSA needs two stages, domain parameters first and then a key made from them, each with a
    // context of its own.
    EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr);
    EVP_PKEY *params = nullptr;
    EVP_PKEY_paramgen_init(pctx);
    EVP_PKEY_CTX_set_dsa_paramgen_bits(pctx, int(bits));
    EVP_PKEY_CTX_set_dsa_paramgen_q_bits(pctx, 160);
    EVP_PKEY_paramgen(pctx, &params);
    EVP_PKEY_CTX_free(pctx);
    EVP_PKEY_CTX *kctx = EVP_PKEY_CTX_new_from_pkey(nullptr, params, nullptr);
    EVP_PKEY *key = nullptr;
    EVP_PKEY_keygen_init(kctx);
    EVP_PKEY_keygen(kctx, &key);
    EVP_PKEY_CTX_free(kctx);
    EVP_PKEY_free(params);
    return Pkey(key);
}

inline QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied before the BIO is
    // freed. The caller gives up the BIO by this call.
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, n);
    BIO_free(bio);
    return out;
}

// A self-signed certificate of the key, DER.
inline QByteArray selfSignedCertificate(EVP_PKEY *key, const char *commonName = "Test signer")
{
    X509 *x = X509_new();
    // X.509 counts versions from zero, so 2 means version 3.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 365);
    X509_set_pubkey(x, key);
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    // Issuer and subject are the same in a self-signed certificate. The name is copied, so its
    // entry has to be added before this call.
    X509_set_issuer_name(x, name);
    // Comes last, since the signature covers the fields set above.
    X509_sign(x, key, EVP_sha256());
    unsigned char *out = nullptr;
    const int n = i2d_X509(x, &out);
    QByteArray der(reinterpret_cast<const char *>(out), n);
    OPENSSL_free(out);
    X509_free(x);
    return der;
}

inline QByteArray pemCertificate(const QByteArray &der)
{
    QByteArray text = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray b64 = der.toBase64();
    // PEM lines hold 64 characters and the last one the rest: 100 characters become lines of 64
    // and 36.
    for (qsizetype i = 0; i < b64.size(); i += 64)
        text += b64.mid(i, 64) + "\n";
    return text + "-----END CERTIFICATE-----\n";
}

// The first four use the older PEM layout with the key type in its marker line, the next three
// PKCS #8. Traditional, Pkcs8 and Der are not encrypted, so keyFile ignores the passphrase for
// them.
enum class KeyForm {
    Traditional,
    TraditionalDes3,
    TraditionalDes,
    TraditionalAes,
    Pkcs8,
    Pkcs8Md5Des,
    Pkcs8Pbes2Aes,
    Der,
};

inline void loadLegacyProvider()
{
    struct Legacy
    {
        // The last argument keeps OpenSSL's default provider available. Loading a provider by name
        // would otherwise turn that fallback off, and RSA or AES could no longer be found.
        OSSL_PROVIDER *provider = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        ~Legacy()
        {
            if (provider)
                OSSL_PROVIDER_unload(provider);
        }
    };
    static const Legacy legacy;
}

// The key file of a form, encrypted with the passphrase where the form is encrypted.
inline QByteArray keyFile(EVP_PKEY *key, KeyForm form, const QByteArray &passphrase)
{
    // Single DES and the MD5 with DES scheme live in the legacy provider, so it must be loaded
    // before those forms are written.
    loadLegacyProvider();
    BIO *bio = BIO_new(BIO_s_mem());
    auto *pass = reinterpret_cast<const unsigned char *>(passphrase.constData());
    const int passLength = int(passphrase.size());
    switch (form) {
    case KeyForm::Traditional:
        PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        break;
    case KeyForm::TraditionalDes3:
        PEM_write_bio_PrivateKey_traditional(
            bio, key, EVP_des_ede3_cbc(), pass, passLength, nullptr, nullptr);
        break;
    case KeyForm::TraditionalDes:
        PEM_write_bio_PrivateKey_traditional(bio, key, EVP_des_cbc(), pass, passLength, nullptr, nullptr);
        break;
    case KeyForm::TraditionalAes:
        PEM_write_bio_PrivateKey_traditional(bio, key, EVP_aes_128_cbc(), pass, passLength, nullptr, nullptr);
        break;
    case KeyForm::Pkcs8:
        PEM_write_bio_PKCS8PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        break;
    case KeyForm::Pkcs8Md5Des:
        // Takes the number of a password scheme instead of a cipher. The call with a cipher, used
        // in the next case, writes PBES2.
        PEM_write_bio_PKCS8PrivateKey_nid(
            bio, key, NID_pbeWithMD5AndDES_CBC, passphrase.constData(), passLength, nullptr, nullptr);
        break;
    case KeyForm::Pkcs8Pbes2Aes:
        PEM_write_bio_PKCS8PrivateKey(
            bio, key, EVP_aes_256_cbc(), passphrase.constData(), passLength, nullptr, nullptr);
        break;
    case KeyForm::Der:
        i2d_PrivateKey_bio(bio, key);
        break;
    }
    return bioBytes(bio);
}

// OpenSSL's verdict on a signature made over data, with the first certificate's public key.
inline bool verify(const QByteArray &certificateDer, const QString &algorithm, const QByteArray &signature,
    const QByteArray &data)
{
    // A separate pointer, since d2i_X509 moves it past the certificate it has read.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    X509 *x = d2i_X509(nullptr, &p, certificateDer.size());
    if (!x)
        return false;
    QByteArray sig = signature;
    if (algorithm == QLatin1String("1.2.840.10040.4.3")) {
        // The fixed 46-byte form to DER (which needs sign bytes); other signers may have written
        // proper DER already. Real packages often count zero padding in the blob's length.
        if (sig.size() >= 2 && sig[0] == '\x30' && quint8(sig[1]) < 0x80)
            sig.truncate(2 + quint8(sig[1]));
        // The form is 30 2c, then 02 14 with 20 bytes of r, then 02 14 with 20 bytes of s: 2 + 22
        // + 22 = 46 bytes. Hence r starts at 4, the second head at 24 and s at 26.
        const bool fixedForm = sig.size() == 46 && sig.startsWith(QByteArray::fromHex("302c0214"))
            && sig.mid(24, 2) == "\x02\x14";
        if (fixedForm) {
            DSA_SIG *dsaSig = DSA_SIG_new();
            // The signature object takes over both numbers, so DSA_SIG_free releases them too.
            DSA_SIG_set0(dsaSig,
                BN_bin2bn(reinterpret_cast<const unsigned char *>(sig.constData() + 4), 20, nullptr),
                BN_bin2bn(reinterpret_cast<const unsigned char *>(sig.constData() + 26), 20, nullptr));
            unsigned char *der = nullptr;
            // DER integers are signed: an r that starts with 0x80 or more gets a zero byte in
            // front, and the result grows to 47 bytes.
            const int n = i2d_DSA_SIG(dsaSig, &der);
            sig = QByteArray(reinterpret_cast<const char *>(der), n);
            OPENSSL_free(der);
            DSA_SIG_free(dsaSig);
        }
    } else if (algorithm != QLatin1String("1.2.840.113549.1.1.5")) {
        X509_free(x);
        return false;
    }
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // Just 1 counts as verified. OpenSSL gives 0 for a mismatch and may give a negative value for
    // an error, and both end as false. The public key belongs to the certificate, which is
    // therefore freed afterwards.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, X509_get0_pubkey(x)) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char *>(sig.constData()), size_t(sig.size()),
               reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    X509_free(x);
    return ok;
}

} // namespace fixtures
