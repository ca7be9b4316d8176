// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What both NVG forms share on the way to SVG text: the 52-byte header, OpenVG path segments,
// paints (flat colours and gradients with their colour ramps) and the gradients they become.

#include "formats/svgtext.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

class ByteReader;

namespace nvg {

inline const QString kShortMessage = QStringLiteral("NVG: the data ends before the picture does");
QString Problem(const QString &what);

constexpr qsizetype kHeaderSize = 52;

struct THeader
{
    quint8 Version = 0;
    quint16 HeaderSize = 0;
    int Form = 0; // 0 command sections, 1 OpenVG record
    qint16 PathDataType = 0;
    float ViewBox[4] = {};
};
THeader ReadHeader(QByteArrayView data);

// The coordinates the OpenVG segment bytes take (segment << 1 | relative); raises on a byte
// that is no segment.
int CoordinateCount(QByteArrayView segments);
// SVG path data from segment bytes and as many coordinate texts as CoordinateCount gives.
QString PathData(QByteArrayView segments, const QStringList &coordinates);

struct TStop
{
    float Offset = 0;
    float Rgba[4] = {};
};

struct TPaint
{
    enum Kind { Colour, Linear, Radial, Pattern };
    Kind Type = Colour;
    float Rgba[4] = { 0, 0, 0, 1 }; // components 0-1; OpenVG's default paint is opaque black
    float Geometry[5] = {}; // linear x1 y1 x2 y2; radial cx cy fx fy r
    QString Matrix; // gradientTransform, empty when none
    QString Spread; // spreadMethod, empty for pad
};

// Turns paints into attribute values; each gradient use becomes a gradient of its own in `defs`.
class TPaintWriter
{
public:
    explicit TPaintWriter(TSvgWriter &defs)
        : m_defs(defs)
    {
    }

    // Sets `name` ("fill" or "stroke") and its opacity on the open element of `target`; `alpha`
    // (0-1) multiplies the colour's or every stop's opacity.
    void Apply(TSvgWriter &target, const QString &name, const TPaint &paint, const QList<TStop> &stops,
        double alpha);

private:
    QString gradient(const TPaint &paint, const QList<TStop> &stops, double alpha);

    TSvgWriter &m_defs;
    int m_next = 1;
};

// The stroke settings both forms keep as drawing state; OpenVG's defaults are SVG's.
struct TStrokeStyle
{
    float Width = 1;
    QString Join = QStringLiteral("miter");
    QString Cap = QStringLiteral("butt");
    float MiterLimit = 4;
    QList<float> Dashes;
    float DashPhase = 0;

    // The attributes that differ from the defaults, on the open element of `target`.
    void Apply(TSvgWriter &target) const;
};

// "#rrggbb" from components 0-1 (outside values clamp).
QString ColourText(const float rgba[4]);
// An opacity below 1 as text, or a null text when opaque.
QString OpacityText(double alpha);

// The root element with the picture's size and view box; none of them when its size is not
// positive (the caller then chooses the size).
void StartRoot(TSvgWriter &out, float x, float y, float width, float height);
// The gradients written by a TPaintWriter (at depth 2) as the root's <defs>, when there are any.
void AppendDefs(TSvgWriter &root, TSvgWriter &gradients);

TVectorIconSvg CommandSectionsToSvg(QByteArrayView data, const THeader &header);
TVectorIconSvg OpenVgRecordToSvg(QByteArrayView data, const THeader &header);

} // namespace nvg
