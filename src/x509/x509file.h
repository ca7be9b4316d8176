// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Certificate files (PEM with one or more certificates, or DER) and the base64 of PEM text.
// LoadCertificateFile raises "Wrong certificate format" for a broken PEM file and the system's
// message when the file cannot be read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

inline const QString kWrongCertificateFormat = QStringLiteral("Wrong certificate format");

// Standard base64 decoded in groups of four, each group on its own (so padding may end a group in
// the middle of concatenated blocks). Spaces, tabs and line breaks are skipped; any other character
// outside the alphabet gives nothing.
std::optional<QByteArray> DecodeBase64Groups(QByteArrayView text);

// Lines of a text file without their line ends (LF, CR LF or CR).
QList<QByteArray> SplitTextLines(QByteArrayView bytes);

// DER bytes of the certificates in a file's contents, one after another.
QByteArray CertificateBytesFromFileContents(QByteArrayView contents);
QByteArray LoadCertificateFile(const QString &path);
