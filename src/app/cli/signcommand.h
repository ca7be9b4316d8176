// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --sign IN.sis -o OUT.sis [--profile NAME] [--all]: signs the top-level component of a
// package with a profile of the key-pair store (the first one unless named), without a display.
// The passphrase is the one the store keeps for the profile; none is ever taken from the command
// line. The output is written only when signing succeeded; a package whose file data is damaged
// is refused.

#include "app/cli/command.h"

class SignCommand : public Command
{
public:
    SignCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

// Signs the package file with the named profile (the store's first when the name is empty) and
// writes the result; with includeEmbedded, unsigned embedded components are signed first. Raises
// QuillboxError with the reader's, the store's or the signing message; nothing is written then. A
// damaged store still signs with the profiles read before the damage; its message goes to
// storeDamage (empty when the store read whole).
void SignPackageFile(const QString &input, const QString &output, const QString &storePath,
    const QString &profileName, bool includeEmbedded, QString *storeDamage = nullptr);

class TSignSession;
// The index of the profile of that name (the first profile when name is empty); raises when the
// store has none or no profile of that name. damage: the store's corruption message, when it did
// not read whole, for the messages; its profiles before the damage are used all the same.
int FindSigningProfile(const TSignSession &session, const QString &name, const QString &damage);

// Why a package whose file data is damaged is not signed: the first damage found (as
// TSISPackageContents::CheckAllData gives it) and how many files are damaged in all.
QString DamagedPackageMessage(const QStringList &damage);
