// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/vectoricon.h"

#include "base/error.h"
#include "formats/binarysvg.h"
#include "formats/nvg.h"

bool IsVectorIcon(QByteArrayView data)
{
    return IsBinarySvg(data) || IsNvg(data);
}

TVectorIconSvg VectorIconToSvg(QByteArrayView data)
{
    // The same two tests as in IsVectorIcon decide, so the error below is for data it turns down;
    // binary SVG wins if both match.
    if (IsBinarySvg(data))
        return BinarySvgToSvg(data);
    if (IsNvg(data))
        return NvgToSvg(data);
    throwError(QStringLiteral("The data is neither binary SVG nor NVG"));
}
