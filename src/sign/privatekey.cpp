// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Unwrapping PKCS#8 structures and decrypting encrypted keys.

#define OPENSSL_SUPPRESS_DEPRECATED // single DES and triple DES through the low-level calls
#include "sign/privatekey.h"

#include "base/error.h"
#include "sign/keyconvert.h"
#include "x509/der.h"
#include "x509/x509.h"

#include <cstring>
#include <exception>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

namespace {

// An iteration count beyond this would keep the program busy for minutes on a hostile file.
constexpr qint64 kMaxIterations = 10'000'000;

TObjectIdentifier oid(const char *dotted)
{
    return OidFromText(QString::fromLatin1(dotted));
}

// The scheme missing here, 1.2.840.113549.1.5.3, is the one ParsePkcs8 and decryptPkcs8Des handle
// themselves.
bool isOpenSslPbe(const TObjectIdentifier &id)
{
    // PBES2, and the PKCS#5 v1.5 and PKCS#12 schemes other than MD5 with DES.
    static const char *const schemes[] = {
        "1.2.840.113549.1.5.13",
        "1.2.840.113549.1.5.1",
        "1.2.840.113549.1.5.4",
        "1.2.840.113549.1.5.6",
        "1.2.840.113549.1.5.10",
        "1.2.840.113549.1.5.11",
        "1.2.840.113549.1.12.1.1",
        "1.2.840.113549.1.12.1.2",
        "1.2.840.113549.1.12.1.3",
        "1.2.840.113549.1.12.1.4",
        "1.2.840.113549.1.12.1.5",
        "1.2.840.113549.1.12.1.6",
    };
    for (const char *scheme : schemes) {
        if (id == oid(scheme))
            return true;
    }
    return false;
}

QByteArray md5(const QByteArray &data)
{
    QByteArray out(MD5_DIGEST_LENGTH, '\0');
    EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(out.data()), nullptr,
        EVP_md5(), nullptr);
    return out;
}

// Checks no bounds: the caller must have eight bytes from offset on.
void loadBlock(DES_cblock &out, const QByteArray &bytes, qsizetype offset)
{
    memcpy(out, bytes.constData() + offset, sizeof(out));
}

// Decrypts the whole blocks of the buffer in place; the padding stays where it is.
void desCbcInPlace(QByteArray &data, const QByteArray &key, const QByteArray &iv, bool triple)
{
    // Rounds down to whole blocks: of 20 bytes, 16 are decrypted and the last 4 stay as they are.
    // The key must have 8 bytes, or 24 for triple DES.
    const qsizetype length = data.size() / 8 * 8;
    if (length == 0 || iv.size() < 8)
        return;
    DES_key_schedule k1, k2, k3;
    DES_cblock c1, c2, c3, ivec;
    loadBlock(c1, key, 0);
    // The unchecked call is needed because keys cut from an MD5 digest do not carry the parity
    // bits that the checked one insists on.
    DES_set_key_unchecked(&c1, &k1);
    loadBlock(ivec, iv, 0);
    QByteArray out(length, '\0');
    auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    if (triple) {
        loadBlock(c2, key, 8);
        loadBlock(c3, key, 16);
        DES_set_key_unchecked(&c2, &k2);
        DES_set_key_unchecked(&c3, &k3);
        DES_ede3_cbc_encrypt(in, dst, long(length), &k1, &k2, &k3, &ivec, DES_DECRYPT);
        OPENSSL_cleanse(&c2, sizeof(c2));
        OPENSSL_cleanse(&c3, sizeof(c3));
    } else {
        DES_ncbc_encrypt(in, dst, long(length), &k1, &ivec, DES_DECRYPT);
    }
    OPENSSL_cleanse(&k1, sizeof(k1));
    OPENSSL_cleanse(&k2, sizeof(k2));
    OPENSSL_cleanse(&k3, sizeof(k3));
    OPENSSL_cleanse(&c1, sizeof(c1));
    data.replace(0, length, out);
    WipeBytes(out);
}

// PEM "DEK-Info" with triple DES: OpenSSL's EVP_BytesToKey with MD5 and one iteration.
void decryptPemTripleDes(TPrivateKey &key, const QByteArray &passphrase)
{
    QByteArray d1 = md5(passphrase + key.initialisationVector);
    QByteArray d2 = md5(d1 + passphrase + key.initialisationVector);
    // 16 bytes of d1 and 8 of d2 make the 24 bytes of the three DES keys.
    QByteArray desKey = d1 + d2.left(8);
    desCbcInPlace(key.keyBytes, desKey, key.initialisationVector, true);
    WipeBytes(d1);
    WipeBytes(d2);
    WipeBytes(desKey);
}

// PKCS#5 PBES1 with MD5 and single DES.
void decryptPkcs8Des(TPrivateKey &key, const QByteArray &passphrase)
{
    QByteArray input = passphrase + key.initialisationVector;
    QByteArray d = md5(input);
    // The digest above is the first round, so a count of 2048 runs this loop 2047 times.
    for (qint32 i = 1; i < key.iterationCount; ++i)
        d = md5(d);
    // The digest's first half is the key and its second half the IV, which replaces the salt the
    // field held until now.
    key.initialisationVector = d.mid(8, 8);
    desCbcInPlace(key.keyBytes, d.left(8), key.initialisationVector, false);
    WipeBytes(input);
    WipeBytes(d);
}

bool isWholeSequence(QByteArrayView bytes)
{
    der::Walker w(bytes);
    der::Element e;
    return w.enter(der::kSequence, e) && !e.truncated && e.end() == bytes.size();
}

// Other PEM ciphers (DES-CBC, AES, ...), whose padding tells a wrong passphrase.
void decryptPemOther(TPrivateKey &key, const QByteArray &passphrase)
{
    LoadLegacyCiphers();
    const EVP_CIPHER *cipher = EVP_get_cipherbyname(key.cipherName.toLatin1().constData());
    // The same bytes serve as IV and as salt, and EVP_BytesToKey reads exactly eight bytes of
    // salt, so a shorter value must be refused before it.
    if (!cipher || EVP_CIPHER_get_iv_length(cipher) != key.initialisationVector.size()
        || key.initialisationVector.size() < 8)
        throwError(QStringLiteral("The cipher %1 of the private key is not supported").arg(key.cipherName));
    unsigned char derived[EVP_MAX_KEY_LENGTH];
    const auto *salt = reinterpret_cast<const unsigned char *>(key.initialisationVector.constData());
    EVP_BytesToKey(cipher, EVP_md5(), salt, reinterpret_cast<const unsigned char *>(passphrase.constData()),
        int(passphrase.size()), 1, derived, nullptr);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // EVP_DecryptUpdate may need up to a block more than its input; n1 + n2 gives the true length
    // afterwards.
    QByteArray out(key.keyBytes.size() + EVP_CIPHER_get_block_size(cipher), '\0');
    int n1 = 0, n2 = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, derived, salt) == 1
        && EVP_DecryptUpdate(ctx.get(), dst, &n1,
               reinterpret_cast<const unsigned char *>(key.keyBytes.constData()), int(key.keyBytes.size()))
            == 1
        && EVP_DecryptFinal_ex(ctx.get(), dst + n1, &n2) == 1;
    // Comes before the check of ok, so that the derived key is wiped on failure too.
    OPENSSL_cleanse(derived, sizeof(derived));
    if (ok)
        out.truncate(n1 + n2);
    // The padding of a wrong passphrase's garbage is right now and then; a key that is not one
    // DER SEQUENCE filling the bytes exactly tells the rest.
    if (!ok || !isWholeSequence(out)) {
        WipeBytes(out);
        throwError(kWrongPassphrase);
    }
    WipeBytes(key.keyBytes);
    key.keyBytes = out;
    // out shares its buffer with key.keyBytes here, so WipeBytes only lets go of it and the
    // decrypted key survives.
    WipeBytes(out);
}

} // namespace

TPrivateKey::~TPrivateKey()
{
    // Copies of a record share one buffer; the last holder to go is the one that overwrites it.
    WipeBytes(keyBytes);
}

void WipeBytes(QList<QByteArray> &list)
{
    for (QByteArray &bytes : list)
        WipeBytes(bytes);
    list.clear();
}

void WipeBytes(QByteArray &bytes)
{
    // Only a buffer of our own is wiped: a shared one still belongs to someone else.
    if (!bytes.isEmpty() && !bytes.isDetached()) {
        bytes.clear();
        return;
    }
    // data() would first copy a shared buffer and the wipe would hit the copy; the check above
    // rules that out.
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

QByteArray PassphraseBytes(const QString &text)
{
    QByteArray bytes(text.size(), '\0');
    // Higher bits are dropped without an error: U+20AC becomes the byte AC.
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

// Removes one layer. An encrypted key with the MD5 and DES scheme passes through twice: first to
// leave the ciphertext with its salt and iteration count in the record, then from DecryptKey to
// unwrap the decrypted structure. The flag encrypted is not set for that scheme here.
bool ParsePkcs8(TPrivateKey &key)
{
    der::Walker w(key.keyBytes);
    der::Element outer;
    // Bytes after the outer SEQUENCE are accepted, because the block padding is still there when
    // DecryptKey calls this.
    if (!w.enter(der::kSequence, outer) || outer.truncated || outer.length >= key.keyBytes.size())
        return false;
    der::Element e;
    // The result is ignored because a plain structure starts with the version and an encrypted one
    // directly with the algorithm.
    w.take(der::kInteger, e); // the version, when present
    der::Element algorithm;
    if (!w.take(der::kSequence, algorithm))
        return false;
    der::Walker alg = w.inside(algorithm);
    der::Element oidElement;
    if (!alg.take(der::kOid, oidElement))
        return false;
    const TObjectIdentifier id { alg.content(oidElement).toByteArray() };
    if (id == oid("1.2.840.10040.4.1")) // DSA, which OpenSSL unwraps into the traditional layout
        return KeyFromPrivateKeyInfo(QByteArrayView(key.keyBytes).first(outer.end()), key);
    if (isOpenSslPbe(id)) {
        // Drops whatever follows the structure, so that KeyFromEncryptedPrivateKeyInfo later gets
        // the SEQUENCE alone.
        key.keyBytes.truncate(outer.end());
        key.cipherName = kPkcs8OpenSslCipher;
        key.encrypted = true;
        return true;
    }
    const bool pbe = id == oid("1.2.840.113549.1.5.3");
    if (!pbe && id != oid("1.2.840.113549.1.1.1")) {
        // Not a key that signs packages; OpenSSL names it for the message.
        KeyFromPrivateKeyInfo(QByteArrayView(key.keyBytes).first(outer.end()), key);
        return false;
    }
    // The values are gathered in locals and stored once the OCTET STRING is found, so the failures
    // below leave the record as it was. A plain key keeps the record's own values.
    QString cipherName = key.cipherName;
    QByteArray salt = key.initialisationVector;
    qint64 iterations = key.iterationCount;
    der::Element params;
    if (pbe && alg.enter(der::kSequence, params)) {
        cipherName = kPkcs8DesCipher;
        iterations = 1;
        if (alg.take(der::kOctetString, e))
            salt = alg.content(e).toByteArray();
        if (alg.take(der::kInteger, e))
            iterations = der::integerValue(alg.content(e));
        if (iterations > kMaxIterations)
            return false;
    }
    // Skips a NULL standing after the algorithm SEQUENCE; the parameters inside that SEQUENCE
    // belong to alg.
    w.take(der::kNull, e);
    der::Element octets;
    if (!w.take(der::kOctetString, octets))
        return false;
    // Must be copied before keyBytes is wiped, since w reads from that buffer.
    const QByteArray inner = w.content(octets).toByteArray();
    // For an encrypted key this is an assumption: the outer identifier names the scheme, and only
    // the second pass sees the inner key's own.
    key.keyType = kKeyTypeRSA;
    key.cipherName = cipherName;
    key.initialisationVector = salt;
    // A count of zero or less becomes 1; the upper bound also keeps the value within qint32.
    key.iterationCount = qint32(qBound<qint64>(1, iterations, kMaxIterations));
    WipeBytes(key.keyBytes);
    key.keyBytes = inner;
    return true;
}

void DecryptKey(TPrivateKey &key, const QByteArray &passphrase)
{
    // With an empty passphrase the record stays encrypted and nothing is thrown, so callers have
    // to look at the flag.
    if (!key.encrypted || passphrase.isEmpty())
        return;
    if (key.cipherName == kPkcs8OpenSslCipher) {
        // Keeps the input alive on its own, as the call also receives key to write its result to.
        const QByteArray encrypted = key.keyBytes;
        if (!KeyFromEncryptedPrivateKeyInfo(encrypted, passphrase, key))
            throwError(kWrongPassphrase);
    } else if (key.cipherName == kPkcs8DesCipher) {
        // Neither this branch nor the triple DES one throws on a wrong passphrase: garbage stays
        // in keyBytes, and looksDecrypted is what tells it from a key.
        decryptPkcs8Des(key, passphrase);
        ParsePkcs8(key);
    } else if (key.cipherName.contains(QLatin1String("DES-EDE3"))) {
        decryptPemTripleDes(key, passphrase);
    } else if (!key.cipherName.isEmpty()) {
        decryptPemOther(key, passphrase);
    } else {
        throwError(QStringLiteral("The private key is encrypted, but its file does not name the cipher"));
    }
    key.initialisationVector.clear();
    // From here on another DecryptKey call returns at once and leaves the plain key alone.
    key.encrypted = false;
    key.cipherName.clear();
}

namespace {

// A wrong passphrase leaves garbage: rarely one DER SEQUENCE that ends within the last block.
bool looksDecrypted(const TPrivateKey &key)
{
    if (key.encrypted)
        return false;
    // No bytes but an algorithm name means that the key was opened and is of a kind that cannot
    // sign, so the passphrase counts as right.
    if (key.keyBytes.isEmpty())
        return key.keyType == kKeyTypeUnknown && !key.algorithmName.isEmpty();
    der::Walker w(key.keyBytes);
    der::Element e;
    // The DES paths leave their padding in place: a 609-byte SEQUENCE padded to 616 has 7 bytes
    // left over and passes.
    return w.enter(der::kSequence, e) && !e.truncated && key.keyBytes.size() - e.end() <= 16;
}

} // namespace

// Each attempt works on a copy, so key is unchanged when this throws. A single passphrase is taken
// without the looksDecrypted test, and an empty list acts like an empty passphrase.
void DecryptKeyWithCandidates(TPrivateKey &key, const QList<QByteArray> &passphrases)
{
    TPrivateKey first = key;
    std::exception_ptr firstError;
    try {
        DecryptKey(first, passphrases.value(0));
        if (passphrases.size() <= 1 || looksDecrypted(first)) {
            key = first;
            return;
        }
    } catch (const QuillboxError &) {
        if (passphrases.size() <= 1)
            throw;
        // Kept so that the first form's failure is the one reported, whatever the later forms run
        // into.
        firstError = std::current_exception();
    }
    for (qsizetype i = 1; i < passphrases.size(); ++i) {
        // A fresh copy is needed each time, because DecryptKey overwrites the ciphertext and
        // clears the cipher name and IV.
        TPrivateKey attempt = key;
        try {
            DecryptKey(attempt, passphrases.at(i));
        } catch (const QuillboxError &) {
            continue;
        }
        if (looksDecrypted(attempt)) {
            key = attempt;
            return;
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
    // The first form raised no error but gave nothing recognisable; the caller gets the same
    // record that a single passphrase would have produced.
    key = first;
}
