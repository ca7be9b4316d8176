// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The default signing profile. No key, certificate or passphrase ships with the program: when the
// key-pair store is missing, a self-signed RSA-2048 certificate and a key encrypted with a random
// passphrase are made beside it (readable by the user only), and the store gets one profile that
// names them relative to its folder. Failures raise QuillboxError with the system's message.

#include <QString>

inline const QString kDefaultProfileName = QStringLiteral("Quillbox self-signed certificate");

// Writes the default store and its key pair when the store file does not exist; true when it did.
// Called when a signature first needs the store (signing, adding or removing a profile), never at
// start, so that a run that signs nothing makes no key pair.
bool EnsureDefaultStore(const QString &storePath);
