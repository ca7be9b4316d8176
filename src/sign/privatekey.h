// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Private-key files: PEM text (traditional RSA/DSA keys, optionally encrypted with the PEM
// "DEK-Info" headers, and PKCS#8 keys, plain or password-encrypted) unwrapped into the DER key the
// signing code reads. Failures raise QuillboxError with the message of the failing step.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <utility>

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
    // What OpenSSL calls a key that is neither RSA nor DSA ("EC", "ED25519", ...), for the message.
    QString algorithmName;
};

inline const QString kNoKeyText = QStringLiteral("Wrong private key format - key is not specified");
inline const QString kWrongPassphrase = QStringLiteral("The passphrase of the private key is wrong");
// The cipher name of PKCS#8 keys whose encryption OpenSSL undoes (PBES2 and the PKCS#12 schemes).
inline const QString kPkcs8OpenSslCipher = QStringLiteral("PKCS8-PBE");
inline const QString kPkcs8DesCipher = QStringLiteral("DES-MD5-CBC");
// Which keys can sign packages, said when another key is given.
inline const QString kSigningKeysHint
    = QStringLiteral("packages are signed with RSA keys or with DSA keys whose q has 160 bits");

void ReadKeyFile(QIODevice &stream, TPrivateKey &key);
void ReadKeyFile(const QString &path, TPrivateKey &key);
bool ParsePkcs8(TPrivateKey &key);
// Decrypts in place when the key is encrypted and the passphrase is not empty.
void DecryptKey(TPrivateKey &key, const QByteArray &passphrase);
// Decrypts with the first of the passphrase forms that gives a key (a DER SEQUENCE, followed by no
// more than block padding); when none does, the first form's result or failure stands.
void DecryptKeyWithCandidates(TPrivateKey &key, const QList<QByteArray> &passphrases);

// The passphrase bytes of a typed text: the low 8 bits of each character.
QByteArray PassphraseBytes(const QString &text);

// Wipes a buffer that held secret bytes.
void WipeBytes(QByteArray &bytes);

// Wipes each buffer of a list.
void WipeBytes(QList<QByteArray> &list);

// Holds secret bytes (a buffer or a list of them) and wipes them when it goes, however the scope
// ends (a throw included).
template <class T> class TWiped
{
public:
    TWiped() = default;
    explicit TWiped(T value)
        : m_value(std::move(value))
    {
    }
    TWiped(const TWiped &) = delete;
    TWiped &operator=(const TWiped &) = delete;
    ~TWiped() { WipeBytes(m_value); }

    T &operator*() { return m_value; }
    T *operator->() { return &m_value; }

private:
    T m_value;
};
