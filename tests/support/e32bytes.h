// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Small executables (E32 images) made in memory: a Symbian OS 9 header whose CRC holds, or the
// header of the releases before it, which keeps its CPU type where the CRC stands. The CRC is
// computed here, apart from the code under test.

#include <QByteArray>

// An executable of size bytes (at least 157) with the given low capability word and secure ID
// (also its UID3), its header CRC sealed; the body is filler.
QByteArray Symbian9Image(qsizetype size, quint32 capabilities, quint32 secureId = 0xE1234567);
// The same bytes as an image made before Symbian OS 9 would have them: the CPU type at offset
// 20, and at the Symbian 9 capability offset whatever word the caller gives.
QByteArray OlderImage(qsizetype size, quint32 wordAtCapabilities);
// Recomputes the header CRC after a test changed header bytes.
void SealE32Header(QByteArray &image);
