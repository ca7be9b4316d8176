// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/signatureverify.h"

#include "base/error.h"
#include "sis/controller.h"
#include "sis/signature.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// Checks signatures with OpenSSL and folds the results into one verdict.
// VerifyControllerSignatures serialises the controller once, cuts out the prefix each chain covers
// and hands each signature to VerifySignature. That reads the certificate and passes its public
// key on to VerifySignatureWithKey, which does the cryptographic check. Failures travel as a
// verdict with a reason, and CombinedVerdict then reduces the list to the state of the whole
// controller. No state is kept between calls.
const unsigned char *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

TSignatureCheck invalid(const QString &algorithm, const QString &reason)
{
    return { TSignatureVerdict::Invalid, algorithm, reason };
}

TSignatureCheck unsupported(const QString &algorithm)
{
    return { TSignatureVerdict::Unsupported, algorithm,
        algorithm.isEmpty() ? QStringLiteral("the signature names no algorithm")
                            : QStringLiteral("the algorithm %1 is not checked").arg(algorithm) };
}

// DSA signatures are stored in a fixed form of two 20-byte INTEGERs without sign bytes; some
// signers wrote proper DER instead, and blobs often count zero padding after it. OpenSSL wants
// DER.
QByteArray dsaSignatureDer(QByteArrayView stored)
{
    // Cuts trailing padding by the length in the SEQUENCE header: 48 stored bytes starting 30 2C
    // become 2 + 44 = 46. Length bytes from 0x80 up are DER's long form, so such data is left as
    // it is.
    QByteArrayView sig = stored;
    if (sig.size() >= 2 && quint8(sig[0]) == 0x30 && quint8(sig[1]) < 0x80
        && 2 + quint8(sig[1]) <= sig.size())
        sig = sig.first(2 + quint8(sig[1]));
    // The 46 bytes are a 2-byte header and two INTEGERs of 2 + 20 bytes, so the values start at
    // offsets 4 and 26. Proper DER whose values both take 20 bytes matches too, and encodes to the
    // same bytes again.
    const bool fixedForm = sig.size() == 46 && quint8(sig[0]) == 0x30 && quint8(sig[1]) == 0x2C
        && quint8(sig[2]) == 0x02 && quint8(sig[3]) == 0x14 && quint8(sig[24]) == 0x02
        && quint8(sig[25]) == 0x14;
    if (!fixedForm)
        return sig.toByteArray();
    std::unique_ptr<DSA_SIG, decltype(&DSA_SIG_free)> dsaSig(DSA_SIG_new(), DSA_SIG_free);
    // BN_bin2bn reads the bytes as unsigned, so a value starting with 0x9A stays positive, and the
    // encoder below adds the leading zero byte that DER needs for it.
    BIGNUM *r = BN_bin2bn(bytesOf(sig.sliced(4, 20)), 20, nullptr);
    BIGNUM *s = BN_bin2bn(bytesOf(sig.sliced(26, 20)), 20, nullptr);
    // DSA_SIG_set0 takes ownership of r and s only when it succeeds, so they are freed here only
    // on failure; BN_free accepts null. The empty result makes the caller report the signature as
    // invalid.
    if (!dsaSig || !r || !s || DSA_SIG_set0(dsaSig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    // A null pointer makes i2d_DSA_SIG allocate the buffer itself, which has to go back through
    // OPENSSL_free once it is copied.
    unsigned char *der = nullptr;
    const int n = i2d_DSA_SIG(dsaSig.get(), &der);
    if (n <= 0)
        return {};
    QByteArray out(reinterpret_cast<const char *>(der), n);
    OPENSSL_free(der);
    return out;
}

} // namespace

QString SignatureVerdictText(TSignatureVerdict verdict)
{
    switch (verdict) {
    case TSignatureVerdict::Valid:
        return QStringLiteral("valid");
    case TSignatureVerdict::Invalid:
        return QStringLiteral("invalid");
    case TSignatureVerdict::Unsupported:
        return QStringLiteral("unsupported algorithm");
    }
    return {};
}

QString SignatureStateText(TSignatureVerdict verdict)
{
    // Goes through a list of one, so a single signature gets the same wording as a whole
    // controller: Invalid reads "broken" and Unsupported reads "not checked".
    return SigningVerdictText(CombinedVerdict({ TSignatureCheck { verdict, {}, {} } }));
}

TSignatureCheck VerifySignature(
    const QString &algorithm, QByteArrayView signature, QByteArrayView chain, QByteArrayView data)
{
    // Tested before the certificate is parsed, so that an unknown algorithm with an unreadable
    // certificate counts as unsupported and not as invalid.
    if (algorithm != kRsaSha1Oid && algorithm != kDsaSha1Oid)
        return unsupported(algorithm);
    const unsigned char *p = bytesOf(chain);
    // d2i_X509 stops after one certificate, so any that follow in the chain's bytes play no part
    // in the check.
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        d2i_X509(nullptr, &p, long(chain.size())), X509_free);
    if (!certificate)
        return invalid(algorithm, QStringLiteral("the certificate cannot be read"));
    // The key is borrowed from the certificate, which must stay alive until the check below has
    // returned.
    EVP_PKEY *key = X509_get0_pubkey(certificate.get());
    if (!key)
        return invalid(algorithm, QStringLiteral("the certificate's public key cannot be read"));
    return VerifySignatureWithKey(algorithm, signature, key, data);
}

TSignatureCheck VerifySignatureWithKey(
    const QString &algorithm, QByteArrayView signature, EVP_PKEY *key, QByteArrayView data)
{
    const bool rsa = algorithm == kRsaSha1Oid;
    const bool dsa = algorithm == kDsaSha1Oid;
    if (!rsa && !dsa)
        return unsupported(algorithm);
    if ((rsa && !EVP_PKEY_is_a(key, "RSA")) || (dsa && !EVP_PKEY_is_a(key, "DSA")))
        return invalid(algorithm, QStringLiteral("the certificate's key does not fit the algorithm"));
    const QByteArray sig = dsa ? dsaSignatureDer(signature) : signature.toByteArray();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The order matters: a failed context or an empty signature stops before OpenSSL is called.
    // EVP_DigestVerify gives 0 for a mismatch and may give a negative value for an error, so only
    // 1 counts as a match.
    const bool ok = ctx && !sig.isEmpty()
        && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key) == 1
        && EVP_DigestVerify(ctx.get(), bytesOf(sig), size_t(sig.size()), bytesOf(data), size_t(data.size()))
            == 1;
    if (!ok)
        return invalid(algorithm, QStringLiteral("the signature does not match the signed bytes"));
    return { TSignatureVerdict::Valid, algorithm, {} };
}

QList<TSignatureCheck> VerifyControllerSignatures(TSISController &controller)
{
    QList<TSignatureCheck> checks;
    if (controller.Signatures.Count() == 0)
        return checks;
    // One serialisation for all chains: each covers a prefix of the same bytes. A controller that
    // cannot be written (too deep, or damaged parts changed) has no bytes to check them over.
    QByteArray all;
    try {
        all = controller.SignedBytes();
    } catch (const QuillboxError &error) {
        // One result for each chain here too, so that the list stays in step with the controller's
        // chains.
        for (int i = 0; i < controller.Signatures.Count(); ++i)
            checks.append(invalid(QString(), error.message()));
        return checks;
    }
    // Holds the size from the current chain to the end of the bytes. With 1,000 bytes in all, a
    // WrittenSize of 500 and a first chain of 300, the first chain is checked over 500 bytes and
    // the second over 800.
    quint64 after = controller.Signatures.WrittenSize();
    for (int i = 0; i < controller.Signatures.Count(); ++i) {
        const TSISSignatureCertificateChain &chain = controller.Signatures.Item(i);
        // The clamp gives an empty prefix, not a negative length, should the remaining size exceed
        // the bytes.
        const QByteArrayView covered = QByteArrayView(all).first(
            all.size() - qsizetype(std::min<quint64>(after, quint64(all.size()))));
        // Must come before the test for an empty chain, whose bytes also belong to what the next
        // chain covers.
        after -= chain.TotalSize();
        if (chain.Signatures.Count() == 0) {
            checks.append(invalid(QString(), QStringLiteral("the chain holds no signature")));
            continue;
        }
        // A chain may hold several signatures of the same bytes; the first that fails tells.
        TSignatureCheck check;
        for (int s = 0; s < chain.Signatures.Count(); ++s) {
            const TSISSignature &signature = chain.Signatures.Item(s);
            check
                = VerifySignature(signature.Algorithm, signature.Data, chain.CertificateChain.Data, covered);
            if (check.verdict != TSignatureVerdict::Valid)
                break;
        }
        checks.append(check);
    }
    return checks;
}

TSigningVerdict CombinedVerdict(const QList<TSignatureCheck> &checks)
{
    // Without this an empty list would pass the loop and come out as Valid.
    if (checks.isEmpty())
        return TSigningVerdict::None;
    bool allValid = true;
    for (const TSignatureCheck &check : checks) {
        // Invalid outweighs everything, wherever it stands: Unsupported then Invalid gives Broken,
        // while Valid with Unsupported gives NotChecked.
        if (check.verdict == TSignatureVerdict::Invalid)
            return TSigningVerdict::Broken;
        allValid = allValid && check.verdict == TSignatureVerdict::Valid;
    }
    return allValid ? TSigningVerdict::Valid : TSigningVerdict::NotChecked;
}

QString SigningVerdictText(TSigningVerdict verdict)
{
    switch (verdict) {
    case TSigningVerdict::None:
        return {};
    case TSigningVerdict::Valid:
        return QStringLiteral("valid");
    case TSigningVerdict::Broken:
        return QStringLiteral("broken");
    case TSigningVerdict::NotChecked:
        return QStringLiteral("not checked");
    }
    return {};
}
