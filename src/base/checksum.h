// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// CRC-16/XMODEM (polynomial 0x1021, MSB first) and the Symbian UID checksum built on it.

#include <QtGlobal>

quint16 Crc16(quint16 crc, const void *bytes, qsizetype count);
// The CRC-16 (from 0) of two pieces one after the other, from the CRC of each (from 0) and the
// length of the second: pieces checksummed apart, on several threads, join into one.
quint16 Crc16Joined(quint16 first, quint16 second, quint64 secondLength);

// CRC-16 of the odd bytes of the three little-endian UIDs in the high half, of the even bytes
// in the low half.
quint32 UidChecksum(quint32 uid1, quint32 uid2, quint32 uid3);
