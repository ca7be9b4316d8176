// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// quillbox --verify [--json] FILE...: every signature of every component checked over the bytes
// it covers against its signer's certificate, and every file's data against its digest. Exit
// status 0 when everything present verifies, 1 otherwise.

#include "app/cli/command.h"

#include <QJsonObject>

struct TFileCheck;
struct TPackageVerification;

class VerifyCommand : public Command
{
public:
    VerifyCommand();

protected:
    int run(const TCommandCall &call, CommandIo &io) override;
};

QString VerificationText(const TPackageVerification &verification);
QJsonObject VerificationJson(const TPackageVerification &verification, const QString &path);
// One file's check as both formats report it: "  File TITLE: VERDICT (REASON)" and its object.
QString FileCheckLine(const TFileCheck &check);
QJsonObject FileCheckJson(const TFileCheck &check);
