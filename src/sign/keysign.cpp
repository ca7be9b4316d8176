// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/keysign.h"

#include "base/error.h"
#include "base/texts.h"
#include "sign/signatureverify.h"
#include "x509/der.h"
#include "x509/x509.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/x509.h>

namespace {

const QString kInvalidRsaKey = QStringLiteral("Invalid RSA Key");
const QString kInvalidDsaKey = QStringLiteral("Invalid DSA Key");
const QString kInvalidAsymmetricKey = QStringLiteral("Invalid Asymmetric Key");
// The PKCS#1 v1.5 encoding needs 3 + 15 + 20 bytes and at least eight bytes of 0xFF.
constexpr qsizetype kMinRsaModulus = 46;
// OpenSSL's own ceiling of 16384 bits: a larger modulus would keep the program busy for ages.
constexpr qsizetype kMaxRsaModulus = 2048;
constexpr qsizetype kDsaPartLength = 20;
// OpenSSL signs with no larger DSA modulus; checking a larger one would only take long.
constexpr int kMaxDsaModulusBits = 10000;

struct BnFree
{
    void operator()(BIGNUM *p) const { BN_clear_free(p); }
};
struct CtxFree
{
    void operator()(BN_CTX *p) const { BN_CTX_free(p); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn bignum(QByteArrayView bytes)
{
    return Bn(BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.data()), int(bytes.size()), nullptr));
}

QByteArray sha1(QByteArrayView data)
{
    QByteArray digest(20, '\0');
    EVP_Digest(data.data(), size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), nullptr,
        EVP_sha1(), nullptr);
    return digest;
}

// A public value as the certificate reader keeps it: without a sign byte.
QByteArray withoutSignByte(const QByteArray &integer)
{
    if (integer.size() >= 2 && integer[0] == '\0' && quint8(integer[1]) >= 0x80)
        return integer.mid(1);
    return integer;
}

// The INTEGER members of a key SEQUENCE.
QList<QByteArray> integers(QByteArrayView der, const QString &notSequence)
{
    der::Walker w(der);
    der::Element seq;
    if (!w.enter(der::kSequence, seq) || seq.truncated)
        throwError(notSequence);
    der::Walker in = w.inside(seq);
    QList<QByteArray> members;
    der::Element e;
    while (in.take(der::kInteger, e))
        members.append(in.content(e).toByteArray());
    return members;
}

QByteArray signRsa(const TRsaKeyParts &key, const QByteArray &digest)
{
    static const QByteArray prefix = QByteArray::fromHex("3021300906052b0e03021a05000414");
    const QByteArray n = withoutSignByte(key.n);
    const qsizetype k = n.size();
    if (k < kMinRsaModulus || k > kMaxRsaModulus)
        throwError(QStringLiteral("Invalid key size for SHA1RSA"));
    QByteArray em
        = QByteArray::fromHex("0001") + QByteArray(k - 3 - prefix.size() - digest.size(), char(0xFF));
    em += '\0' + prefix + digest;
    Bn m = bignum(em), nn = bignum(n), d = bignum(key.d), s(BN_new());
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    if (!m || !nn || !d || !s || !ctx || BN_is_zero(nn.get()))
        throwError(kInvalidRsaKey);
    BN_set_flags(d.get(), BN_FLG_CONSTTIME);
    if (!BN_mod_exp_mont_consttime(s.get(), m.get(), d.get(), nn.get(), ctx.get(), nullptr))
        throwError(kInvalidRsaKey);
    // The key must undo its own signature: a private exponent that does not belong to the public
    // one signs what no device verifies, and the certificate's key is not always there to tell.
    Bn e = bignum(key.e), back(BN_new());
    if (!e || !back || !BN_mod_exp(back.get(), s.get(), e.get(), nn.get(), ctx.get())
        || BN_cmp(back.get(), m.get()) != 0)
        throwError(kInvalidRsaKey);
    QByteArray signature(k, '\0');
    BN_bn2binpad(s.get(), reinterpret_cast<unsigned char *>(signature.data()), int(k));
    return signature;
}

std::unique_ptr<EVP_PKEY, PkeyFree> dsaPkey(const TDsaKeyParts &key)
{
    Bn p = bignum(key.p), q = bignum(key.q), g = bignum(key.g), y = bignum(key.y), x = bignum(key.x);
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> bld(
        OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    if (!bld || !p || !q || !g || !y || !x
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_FFC_P, p.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_FFC_Q, q.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_FFC_G, g.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, y.get())
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, x.get()))
        throwError(kInvalidDsaKey);
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(
        OSSL_PARAM_BLD_to_param(bld.get()), OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr));
    EVP_PKEY *pkey = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1
        || EVP_PKEY_fromdata(ctx.get(), &pkey, EVP_PKEY_KEYPAIR, params.get()) != 1)
        throwError(kInvalidDsaKey);
    return std::unique_ptr<EVP_PKEY, PkeyFree>(pkey);
}

// The members of a DSA key agree with each other: g has order q modulo p, 0 < x < q and y = g^x
// mod p. A key with one of them changed signs only now and then, and never verifiably, even where
// no certificate key can tell.
bool consistentDsaKey(const TDsaKeyParts &key)
{
    Bn p = bignum(key.p), q = bignum(key.q), g = bignum(key.g), y = bignum(key.y), x = bignum(key.x);
    Bn power(BN_new());
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    if (!p || !q || !g || !y || !x || !power || !ctx || !BN_is_odd(p.get())
        || BN_num_bits(p.get()) > kMaxDsaModulusBits || BN_is_zero(x.get()) || BN_cmp(x.get(), q.get()) >= 0
        || BN_is_one(g.get()) || BN_cmp(g.get(), p.get()) >= 0)
        return false;
    return BN_mod_exp(power.get(), g.get(), q.get(), p.get(), ctx.get()) == 1 && BN_is_one(power.get())
        && BN_mod_exp(power.get(), g.get(), x.get(), p.get(), ctx.get()) == 1
        && BN_cmp(power.get(), y.get()) == 0;
}

QByteArray signDsa(const TDsaKeyParts &key, const QByteArray &digest)
{
    // The 46-byte form holds r and s of at most 160 bits each.
    Bn q = bignum(key.q);
    if (!q || BN_num_bytes(q.get()) > kDsaPartLength || BN_is_zero(q.get()))
        throwError(QStringLiteral("Invalid key size for SHA1DSA: the DSA key's q has %1 bits; %2")
                       .arg(q ? BN_num_bits(q.get()) : 0)
                       .arg(kSigningKeysHint));
    if (!consistentDsaKey(key))
        throwError(kInvalidDsaKey);
    auto pkey = dsaPkey(key);
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
    size_t length = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(digest.constData());
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha1()) != 1
        || EVP_PKEY_sign(ctx.get(), nullptr, &length, in, size_t(digest.size())) != 1)
        throwError(kInvalidDsaKey);
    QByteArray der(qsizetype(length), '\0');
    if (EVP_PKEY_sign(
            ctx.get(), reinterpret_cast<unsigned char *>(der.data()), &length, in, size_t(digest.size()))
        != 1)
        throwError(kInvalidDsaKey);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<DSA_SIG, decltype(&DSA_SIG_free)> sig(
        d2i_DSA_SIG(nullptr, &p, long(length)), DSA_SIG_free);
    const BIGNUM *r = nullptr, *s = nullptr;
    if (sig)
        DSA_SIG_get0(sig.get(), &r, &s);
    if (!r || !s || BN_is_zero(r) || BN_is_zero(s))
        throwError(kInvalidDsaKey);
    QByteArray out = QByteArray::fromHex("302c0214");
    QByteArray part(kDsaPartLength, '\0');
    BN_bn2binpad(r, reinterpret_cast<unsigned char *>(part.data()), kDsaPartLength);
    out += part + QByteArray::fromHex("0214");
    BN_bn2binpad(s, reinterpret_cast<unsigned char *>(part.data()), kDsaPartLength);
    return out + part;
}

void requireMatch(const QByteArray &keyValue, const TX509Certificate &cert)
{
    if (withoutSignByte(keyValue) != cert.certificate.subjectPublicKeyInfo.publicValue())
        throwError(KeyMismatchMessage());
}

// The certificate's public key, read from its SubjectPublicKeyInfo alone so that damage elsewhere
// in the certificate does not matter; null when OpenSSL cannot read it or a DSA key leaves its
// domain parameters to the issuer: nothing can be checked against it then.
std::unique_ptr<EVP_PKEY, PkeyFree> certificateKey(const TX509Certificate &cert)
{
    const QByteArray &info = cert.certificate.subjectPublicKeyInfo.encoded;
    const auto *p = reinterpret_cast<const unsigned char *>(info.constData());
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        info.isEmpty() ? nullptr : d2i_PUBKEY(nullptr, &p, long(info.size())));
    if (key && EVP_PKEY_missing_parameters(key.get()))
        key.reset();
    return key;
}

// p, q and g of the key are the certificate's (EVP_PKEY_parameters_eq leaves q out).
bool sameDomainParameters(const EVP_PKEY *certificateKey, const TDsaKeyParts &key)
{
    const std::pair<const char *, const QByteArray *> members[] = { { OSSL_PKEY_PARAM_FFC_P, &key.p },
        { OSSL_PKEY_PARAM_FFC_Q, &key.q }, { OSSL_PKEY_PARAM_FFC_G, &key.g } };
    for (const auto &[name, value] : members) {
        BIGNUM *raw = nullptr;
        if (EVP_PKEY_get_bn_param(certificateKey, name, &raw) != 1)
            return false;
        const Bn certificateValue(raw), keyValue = bignum(*value);
        if (!keyValue || BN_cmp(certificateValue.get(), keyValue.get()) != 0)
            return false;
    }
    return true;
}

} // namespace

QString KeyMismatchMessage()
{
    return MessageText(101, QStringLiteral("Certificate and private key do not match"));
}

QString UnsupportedAlgorithmMessage()
{
    return MessageText(102, QStringLiteral("Signature algorithm is not supported"));
}

TRsaKeyParts LoadRsaKey(QByteArrayView der)
{
    der::Walker w(der);
    der::Element seq;
    if (!w.enter(der::kSequence, seq) || w.peekTag() != der::kInteger)
        throwError(kInvalidRsaKey);
    const QList<QByteArray> members = integers(der, kInvalidRsaKey);
    if (members.size() < 4)
        throwError(kInvalidAsymmetricKey);
    return { members[1], members[2], members[3] };
}

TDsaKeyParts LoadDsaKey(QByteArrayView der)
{
    QList<QByteArray> members = integers(der, kInvalidDsaKey);
    if (members.size() >= 6)
        members.removeFirst(); // the version
    if (members.size() < 5)
        throwError(kInvalidAsymmetricKey);
    return { members[0], members[1], members[2], members[3], members[4] };
}

// The public value alone does not make a key the certificate's: a key file whose other members
// differ (another private exponent or value, other DSA domain parameters) would sign packages that
// no device accepts. So the domain parameters must be the certificate's and the signature must
// verify with the certificate's key, wherever OpenSSL reads that key.
TSignatureBytes CreateSignature(const TPrivateKey &key, QByteArrayView certificateBytes, QByteArrayView data)
{
    TX509Certificate cert;
    cert.LoadFromDER(certificateBytes);
    const std::unique_ptr<EVP_PKEY, PkeyFree> signerKey = certificateKey(cert);
    TSignatureBytes made;
    switch (key.keyType) {
    case kKeyTypeDSA: {
        const TDsaKeyParts parts = LoadDsaKey(key.keyBytes);
        requireMatch(parts.y, cert);
        if (signerKey && !sameDomainParameters(signerKey.get(), parts))
            throwError(KeyMismatchMessage());
        made = { kSignatureOidDsaSha1, signDsa(parts, sha1(data)) };
        break;
    }
    case kKeyTypeRSA: {
        const TRsaKeyParts parts = LoadRsaKey(key.keyBytes);
        requireMatch(parts.n, cert);
        made = { kSignatureOidRsaSha1, signRsa(parts, sha1(data)) };
        break;
    }
    default:
        if (!key.algorithmName.isEmpty())
            throwError(QStringLiteral("%1: the private key is an %2 key; %3")
                           .arg(UnsupportedAlgorithmMessage(), key.algorithmName, kSigningKeysHint));
        throwError(UnsupportedAlgorithmMessage());
    }
    if (signerKey
        && VerifySignatureWithKey(made.algorithm, made.signature, signerKey.get(), data).verdict
            != TSignatureVerdict::Valid)
        throwError(KeyMismatchMessage());
    return made;
}
