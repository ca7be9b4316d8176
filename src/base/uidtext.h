// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A UID as every view, script and report shows it: "0x" and eight upper-case hexadecimal digits.

#include <QString>

QString UidText(quint32 uid);
