// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Key forms that OpenSSL's own decoders unwrap: DER key files, PKCS#8 keys of DSA, PKCS#8 keys
// encrypted with PBES2 or the PKCS#12 schemes. Each leaves the traditional DER key (RSAPrivateKey,
// or the DSA sequence p, q, g, y, x) with its key type in the record.

#include "sign/privatekey.h"

#include <QByteArrayView>

// A file without PEM text whose bytes are a DER key; false when it is no DER at all.
bool KeyFromDerFile(QByteArrayView contents, TPrivateKey &key);
// A plain PKCS#8 PrivateKeyInfo; false when OpenSSL cannot read it.
bool KeyFromPrivateKeyInfo(QByteArrayView der, TPrivateKey &key);
// An EncryptedPrivateKeyInfo decrypted with the passphrase; false when the passphrase is wrong or
// the bytes are damaged. A key of another algorithm is left with key type 0.
bool KeyFromEncryptedPrivateKeyInfo(QByteArrayView der, const QByteArray &passphrase, TPrivateKey &key);
// Makes single DES and the other legacy ciphers of OpenSSL 3 available (once per process).
void LoadLegacyCiphers();
