// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Key-pair store: load, the passphrases unmasked and paths resolved as signing does, then a save
// that must load again.
#include "fuzzsupport.h"
#include "sign/certstore.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzWriteFile(FuzzBytes(data, size), QStringLiteral("certstore.dat"));
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    TCertStore store;
    FuzzRun([&] { store.LoadStore(path); });
    for (const TKeyPair &pair : store.items()) {
        FuzzRun([&] { UnmaskPassphrase(pair.Passphrase); });
        StorePathFor(folder, ResolveStorePath(folder, pair.CertFile));
        ResolveStorePath(folder, pair.KeyFile);
    }
    FuzzRun([&] {
        store.SaveStore(path);
        TCertStore again;
        again.LoadStore(path);
    });
    return 0;
}
