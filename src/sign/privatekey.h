#pragma once

// Private-key files: PEM text (traditional RSA/DSA keys, optionally encrypted with the PEM
// "DEK-Info" headers, and PKCS#8 keys, plain or password-encrypted) unwrapped into the DER key the
// signing code reads. Failures raise QuillboxError with the message of the failing step.

#include <QByteArray>
#include <QIODevice>
#include <QString>

enum TKeyType : quint8 {
    kKeyTypeUnknown = 0,
    kKeyTypeDSA = 1,
    kKeyTypeRSA = 2,
};

// The key record passed through reading, unwrapping and decryption; owned by the caller. Its
// buffers are wiped when it goes.
struct TPrivateKey
{
    TPrivateKey() = default;
    TPrivateKey(const TPrivateKey &) = default;
    TPrivateKey &operator=(const TPrivateKey &) = default;
    ~TPrivateKey();

    QByteArray keyBytes;
    QByteArray initialisationVector; // DEK-Info IV, or the PKCS#8 salt
    quint8 keyType = kKeyTypeUnknown;
    bool encrypted = false;
    QString cipherName;
    qint32 iterationCount = 1;
};

inline const QString kNoKeyText = QStringLiteral("Wrong private key format - key is not specified");
inline const QString kWrongPassphrase = QStringLiteral("The passphrase of the private key is wrong");
// The cipher name of PKCS#8 keys whose encryption OpenSSL undoes (PBES2 and the PKCS#12 schemes).
inline const QString kPkcs8OpenSslCipher = QStringLiteral("PKCS8-PBE");
inline const QString kPkcs8DesCipher = QStringLiteral("DES-MD5-CBC");

void ReadKeyFile(QIODevice &stream, TPrivateKey &key);
void ReadKeyFile(const QString &path, TPrivateKey &key);
bool ParsePkcs8(TPrivateKey &key);
// Decrypts in place when the key is encrypted and the passphrase is not empty.
void DecryptKey(TPrivateKey &key, const QByteArray &passphrase);

// The passphrase bytes of a typed text: the low 8 bits of each character.
QByteArray PassphraseBytes(const QString &text);

// Wipes a buffer that held secret bytes.
void WipeBytes(QByteArray &bytes);
