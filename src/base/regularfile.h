// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Opening input files. A FIFO, a device or a folder named as an input would block the read or
// never end (a link to /dev/zero), so inputs are opened only when they are regular files (links
// to one are followed). Opening does not wait on a FIFO. Inputs that are read whole into memory
// are bounded by the size their kind may have, checked on the open file before anything is read.

#include <QByteArray>
#include <QFile>
#include <QString>

// The most bytes an input of a kind may hold, and the kind's name for the message.
struct TSizeBound
{
    qint64 maxBytes;
    const char *kind; // "a private-key file"
};

// The bounds of the kinds of input, each far above any real file of its kind (the largest of
// the corpus in brackets), so that only a wrong file is refused.
inline constexpr TSizeBound kKeyPairStoreBound { 16 << 20, "a key-pair store" }; // a profile is < 1 kB
inline constexpr TSizeBound kPrivateKeyBound { 1 << 20, "a private-key file" }; // [1.3 kB]
inline constexpr TSizeBound kCertificateBound { 1 << 20, "a certificate file" }; // [49 kB]
inline constexpr TSizeBound kSkinBound { 16 << 20, "a skin file" }; // [101 kB]
inline constexpr TSizeBound kImageFileBound { 256 << 20, "an image file" }; // MIF, MBM, BMP [2 MB]
inline constexpr TSizeBound kIndexDllBound { 64 << 20, "an index DLL" }; // [670 kB]
inline constexpr TSizeBound kLanguageFileBound { 16 << 20, "a language file" }; // [about 100 kB]
inline constexpr TSizeBound kSkinItemsBound { 16 << 20, "a skin items database" }; // [about 200 kB]

// Opens path for reading. Empty on success, else the reason ("Not a regular file" or the
// system's text).
QString OpenRegularFile(QFile &file, const QString &path);
// The same, with the reason "Too large for <kind> (N bytes; at most M)" for a larger file.
QString OpenRegularFile(QFile &file, const QString &path, const TSizeBound &bound);

// The same, raising "Cannot open file "<shown>". <reason>" (shown: path when empty).
void OpenForReading(QFile &file, const QString &path, const QString &shown = {});
void OpenForReading(QFile &file, const QString &path, const TSizeBound &bound);

// The whole file, opened as above; a short read raises "Cannot read file "<path>". <reason>".
QByteArray ReadRegularFile(const QString &path, const TSizeBound &bound);

// True when path names a regular file or a link to one; false for a FIFO, a device, a folder
// or nothing at all. Never opens it.
bool IsRegularFile(const QString &path);
