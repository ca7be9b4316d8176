// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Signing profiles of the key-pair store from the command line: --profiles lists them,
// --add-profile adds one after checking that its key decrypts and matches its certificate, and
// --remove-profile removes one. The passphrase is read from the terminal without echo, or from
// standard input with --passphrase-stdin; never from the arguments. A damaged store is listed as
// far as it reads, and is not changed (rewriting it would drop the damaged profiles).

#include "app/cli/command.h"

class ProfilesCommand : public Command
{
public:
    ProfilesCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

class AddProfileCommand : public Command
{
public:
    AddProfileCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

class RemoveProfileCommand : public Command
{
public:
    RemoveProfileCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

class TSignSession;
struct TProfileForm;

// The form of a new profile once its name is free in the session's store and its key decrypts
// with the passphrase and matches the certificate. Raises the message of the failing check.
TProfileForm CheckedProfileForm(const TSignSession &session, const QString &name, const QString &certificate,
    const QString &key, const QString &passphrase);
// That profile added to the session's store; the store is unchanged when a check fails.
void AddCheckedProfile(TSignSession &session, const QString &name, const QString &certificate,
    const QString &key, const QString &passphrase);
