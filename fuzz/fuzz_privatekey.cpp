// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Private-key reader: PEM and DER key files, PKCS#8 unwrapping, decryption with a fixed
// passphrase, and the key members the signer reads.
#include "fuzzsupport.h"
#include "sign/keyconvert.h"
#include "sign/keysign.h"
#include "sign/privatekey.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    LoadLegacyCiphers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FuzzRun([&] {
        TPrivateKey key;
        ReadKeyFile(buffer, key);
        if (key.keyType == kKeyTypeUnknown)
            ParsePkcs8(key);
        DecryptKey(key, QByteArrayLiteral("password"));
        if (key.keyType == kKeyTypeRSA)
            LoadRsaKey(key.keyBytes);
        else if (key.keyType == kKeyTypeDSA)
            LoadDsaKey(key.keyBytes);
    });
    return 0;
}
