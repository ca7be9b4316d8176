// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The JSON form of `quillbox --info` and the certificate objects `--verify` shares. Field names
// are stable (the README lists them); texts are those --info prints.

#include <QJsonObject>
#include <QString>

class TSISFile;
struct TCertificateFacts;

// {"file", "components": [...]} of a file; the components of an N-Gage file's second package
// follow those of the first, each with "package": "meta-data" or "game".
QJsonObject PackageInfoJson(TSISFile &file, const QString &path);
// {"subject", "issuer", "serial", "validFrom", "validTo", "keyAlgorithm", "keyBits", "selfSigned"}.
QJsonObject CertificateJson(const TCertificateFacts &certificate);
