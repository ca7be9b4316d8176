// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Binary SVG (MIF data kind 2, ".svgb") to SVG text, in all four variants of its magic (16.16 or
// float numbers, RGB or BGR colours). Animation, scripts and media are read to stay in step and
// left out of the picture. Data that cannot be read raises QuillboxError naming what is wrong.

#include "formats/svgtext.h"

#include <QByteArrayView>

// Whether the data starts with one of the four magics.
bool IsBinarySvg(QByteArrayView data);
TVectorIconSvg BinarySvgToSvg(QByteArrayView data);
