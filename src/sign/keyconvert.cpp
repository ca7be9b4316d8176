// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/keyconvert.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct Pkcs8Free
{
    void operator()(PKCS8_PRIV_KEY_INFO *p) const { PKCS8_PRIV_KEY_INFO_free(p); }
};
struct SigFree
{
    void operator()(X509_SIG *p) const { X509_SIG_free(p); }
};

const unsigned char *bytesOf(QByteArrayView der)
{
    return reinterpret_cast<const unsigned char *>(der.data());
}

// The traditional DER of an RSA or DSA key; other algorithms leave the record unchanged.
bool takeTraditional(EVP_PKEY *pkey, TPrivateKey &key)
{
    quint8 type = kKeyTypeUnknown;
    if (EVP_PKEY_is_a(pkey, "RSA"))
        type = kKeyTypeRSA;
    else if (EVP_PKEY_is_a(pkey, "DSA"))
        type = kKeyTypeDSA;
    // Only algorithmName is set for another algorithm, so that a caller can name it; keyBytes and
    // keyType stay as they were.
    if (type == kKeyTypeUnknown) {
        if (const char *name = EVP_PKEY_get0_type_name(pkey))
            key.algorithmName = QString::fromLatin1(name);
        else
            key.algorithmName = QString::fromLatin1(OBJ_nid2sn(EVP_PKEY_get_base_id(pkey)));
        return false;
    }
    // A null pointer makes i2d_PrivateKey allocate the buffer. It holds the plain key, so it is
    // cleared as well as freed below.
    unsigned char *out = nullptr;
    const int n = i2d_PrivateKey(pkey, &out);
    if (n <= 0)
        return false;
    // The old bytes are touched only once the new encoding exists, so a failed conversion leaves
    // them in place.
    WipeBytes(key.keyBytes);
    key.keyBytes = QByteArray(reinterpret_cast<const char *>(out), n);
    OPENSSL_clear_free(out, size_t(n));
    key.keyType = type;
    return true;
}

bool takeFromInfo(const PKCS8_PRIV_KEY_INFO *info, TPrivateKey &key)
{
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKCS82PKEY(info));
    return pkey && takeTraditional(pkey.get(), key);
}

} // namespace

void LoadLegacyCiphers()
{
    // Keeping the fallbacks keeps the default provider next to the legacy one. The provider is
    // unloaded at exit, so that leak checkers see its tables freed.
    struct Legacy
    {
        OSSL_PROVIDER *provider = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        ~Legacy()
        {
            if (provider)
                OSSL_PROVIDER_unload(provider);
        }
    };
    // A local static is set up once, on the first call, even with several threads. A provider that
    // cannot be loaded stays null and raises no error here.
    static const Legacy legacy;
}

bool KeyFromDerFile(QByteArrayView contents, TPrivateKey &key)
{
    // 0x30 is the tag of a DER SEQUENCE. Other input, such as PEM text, is refused with the key
    // unchanged.
    if (contents.isEmpty() || contents[0] != char(0x30))
        return false;
    // The d2i functions move the pointer they are given, so they get a local copy.
    const unsigned char *p = bytesOf(contents);
    std::unique_ptr<EVP_PKEY, PkeyFree> pkey(d2i_AutoPrivateKey(nullptr, &p, long(contents.size())));
    if (pkey && takeTraditional(pkey.get(), key))
        return true;
    // Perhaps an encrypted PKCS#8 key: the PKCS#8 step looks at it.
    WipeBytes(key.keyBytes);
    // contents is copied after keyBytes was wiped, so it must not be a view of keyBytes. keyType
    // keeps its earlier value.
    key.keyBytes = contents.toByteArray();
    return true;
}

bool KeyFromPrivateKeyInfo(QByteArrayView der, TPrivateKey &key)
{
    const unsigned char *p = bytesOf(der);
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, Pkcs8Free> info(
        d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, long(der.size())));
    // False covers both unreadable DER and a key that is neither RSA nor DSA.
    return info && takeFromInfo(info.get(), key);
}

bool KeyFromEncryptedPrivateKeyInfo(QByteArrayView der, const QByteArray &passphrase, TPrivateKey &key)
{
    // Has to come before the decryption: OpenSSL 3 keeps old ciphers such as RC2 and RC4, found in
    // older key files, in the legacy provider.
    LoadLegacyCiphers();
    const unsigned char *p = bytesOf(der);
    std::unique_ptr<X509_SIG, SigFree> sig(d2i_X509_SIG(nullptr, &p, long(der.size())));
    if (!sig)
        return false;
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, Pkcs8Free> info(
        PKCS8_decrypt(sig.get(), passphrase.constData(), int(passphrase.size())));
    // A passphrase that does not fit leaves the key untouched, so another can be tried on the same
    // record.
    if (!info)
        return false;
    if (!takeFromInfo(info.get(), key)) {
        // Decrypted, but neither RSA nor DSA: signing reports the algorithm.
        WipeBytes(key.keyBytes);
        key.keyType = kKeyTypeUnknown;
    }
    // True means that the decryption worked, so the unknown key type is what shows that no key was
    // stored.
    return true;
}
