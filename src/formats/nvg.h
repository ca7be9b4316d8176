// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// NVG (MIF data kind 4, ".nvg") to SVG text: the command-section form ("NVG-CS") of the platform's
// icon encoder and the record of OpenVG calls ("NVG-TLV"). Images of a record are left out of the
// picture. Data that cannot be read, and the path data types the platform cannot draw either,
// raise QuillboxError naming what is wrong.

#include "formats/svgtext.h"

#include <QByteArrayView>

// Whether the data starts with the "nvg" signature.
bool IsNvg(QByteArrayView data);
TVectorIconSvg NvgToSvg(QByteArrayView data);
