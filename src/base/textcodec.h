// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The text files the program reads and writes (PKG scripts, its settings, text pages): a
// byte-order mark picks UTF-16LE, UTF-16BE or UTF-8; without one the bytes are UTF-8, and bytes
// that are not valid UTF-8 are an 8-bit Windows-era file, read as Latin-1. Writing in the
// encoding a file was read in gives back its bytes; the PKG sources the program writes are
// UTF-16LE with a byte-order mark.

#include <QByteArray>
#include <QString>

enum class TTextEncoding { Utf8, Utf8WithMark, Utf16LE, Utf16BE, Latin1 };

// encoding, when given, receives the encoding the bytes were read in.
QString DecodeText(const QByteArray &bytes, TTextEncoding *encoding = nullptr);
// With the encoding's byte-order mark. A text that Latin-1 cannot hold is written as UTF-8,
// which reads back the same text.
QByteArray EncodeText(const QString &text, TTextEncoding encoding);
QByteArray EncodeUtf16Le(const QString &text);
