// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The vector icons of MIF files that no renderer reads as they are, binary SVG (data kind 2) and
// NVG (data kind 4), turned into SVG text that renderers draw and users can save as ".svg". The
// callers draw that text; a file that cannot be converted raises QuillboxError naming what is
// wrong, and they show the stock icon with that reason.

#include "formats/svgtext.h"

#include <QByteArrayView>

// Whether the bytes are binary SVG or NVG (by their first bytes, as MIF data kinds are told).
bool IsVectorIcon(QByteArrayView data);
TVectorIconSvg VectorIconToSvg(QByteArrayView data);
