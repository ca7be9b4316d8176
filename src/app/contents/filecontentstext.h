// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Decoding the bytes of a text file for the text page: a UTF-16 byte-order mark (either order),
// UTF-8 with a byte-order mark or valid UTF-8 without one, else the 8-bit Latin-1 code page.

#include <QByteArray>
#include <QString>

QString DecodeText(const QByteArray &bytes);
