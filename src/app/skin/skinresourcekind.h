// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What kind of element a new skin resource becomes, decided by its item ID: the platform draws a
// few items as bitmap animations and the backgrounds and frames as scalable items; everything else
// is a plain bitmap item.

#include <QtGlobal>

enum class TSkinResourceKind { Bitmap, Animation, Scalable };

TSkinResourceKind SkinResourceKind(quint32 major, quint32 minor);
