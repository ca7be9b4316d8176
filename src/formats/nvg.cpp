// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/nvg.h"

#include "base/error.h"
#include "base/stream.h"
#include "formats/nvgpaint.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace nvg {

namespace {

// Recognises NVG data, reads its fixed header and passes it to the decoder for the header's form,
// and holds the helpers that put paths, colours, strokes and gradients into SVG text. Control
// enters at NvgToSvg, which checks the signature before the header is read. Path segments have to
// pass CoordinateCount before PathData, which looks them up in the same tables without a check.
// Gradients collect in a separate writer while shapes are written, and AppendDefs later moves them
// into the root.
constexpr int kFormCommandSections = 0;
constexpr int kFormOpenVgRecord = 1;
constexpr int kLastSegmentByte = 25; // large clockwise arc, relative

// Coordinates per OpenVG segment: close, move, line, horizontal, vertical, quadratic, cubic,
// smooth quadratic, smooth cubic, and the four arcs.
constexpr int kCoordinates[] = { 0, 2, 2, 1, 1, 4, 6, 2, 4, 5, 5, 5, 5 };
// Runs parallel to kCoordinates: both are indexed by the segment byte shifted right by one, so an
// entry added to one needs its partner in the other.
constexpr char kLetters[] = "ZMLHVQCTSAAAA";

float FloatAt(QByteArrayView data, qsizetype at)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(data.data() + at));
}

} // namespace

QString Problem(const QString &what)
{
    return QStringLiteral("NVG: ") + what;
}

// The single size check covers all the fixed offsets below, so kHeaderSize must stay at least 52:
// the last view box float takes bytes 48 to 51.
THeader ReadHeader(QByteArrayView data)
{
    if (data.size() < kHeaderSize)
        throwError(Problem(QStringLiteral("the header is incomplete")));
    THeader header;
    header.Version = quint8(data[3]);
    header.HeaderSize = qFromLittleEndian<quint16>(data.data() + 4);
    // Only the low two bits name the form, so a stored 5 reads as form 1.
    header.Form = qFromLittleEndian<quint16>(data.data() + 6) & 3;
    header.PathDataType = qFromLittleEndian<qint16>(data.data() + 26);
    for (int i = 0; i < 4; ++i)
        header.ViewBox[i] = FloatAt(data, 36 + 4 * i);
    return header;
}

// Adds up the coordinates the segments call for, so the caller knows how many to read. Bytes 2, 5,
// 0 (move, relative line, close) give 2 + 2 + 0 = 4. The range check comes before the lookup
// because 25 >> 1 = 12 is the last index of the table.
int CoordinateCount(QByteArrayView segments)
{
    int count = 0;
    for (const char byte : segments) {
        if (quint8(byte) > kLastSegmentByte)
            throwError(Problem(QStringLiteral("path segment %1 is not valid").arg(quint8(byte))));
        count += kCoordinates[quint8(byte) >> 1];
    }
    return count;
}

// Expects segments that CoordinateCount accepted. Segments 2, 5, 0 with coordinates 1, 2, 3, 4
// become "M 1 2 l 3 4 Z".
QString PathData(QByteArrayView segments, const QStringList &coordinates)
{
    // One string grown in place: a real icon has thousands of coordinates.
    QString text;
    const auto add = [&text](const QString &part) {
        if (!text.isEmpty())
            text += u' ';
        text += part;
    };
    const auto addCoordinates = [&](qsizetype from, qsizetype count) {
        // The bound on the list size means that missing coordinates are left out instead of being
        // read past the end.
        for (qsizetype i = from; i < std::min(from + count, coordinates.size()); ++i)
            add(coordinates.at(i));
    };
    qsizetype next = 0;
    for (const char byte : segments) {
        const int segment = quint8(byte) >> 1;
        const bool relative = (byte & 1) != 0;
        const QChar letter = QChar::fromLatin1(kLetters[segment]);
        // The low bit selects the relative, lower-case letter; a close has no coordinates, so it
        // stays "Z" either way.
        add(relative && segment != 0 ? letter.toLower() : letter);
        if (segment >= 9) {
            // OpenVG's counter-clockwise is SVG's positive sweep.
            const bool large = segment >= 11;
            const bool sweep = segment == 9 || segment == 11;
            // SVG wants the two flags between the rotation and the end point, while the data holds
            // five plain numbers: radii and rotation first, then the end point. Segment 12 gives
            // large 1 and sweep 0.
            addCoordinates(next, 3);
            add(QString::number(int(large)));
            add(QString::number(int(sweep)));
            addCoordinates(next + 3, 2);
        } else {
            addCoordinates(next, kCoordinates[segment]);
        }
        next += kCoordinates[segment];
    }
    return text;
}

// Ignores the fourth component; callers write alpha through OpacityText. Components are clamped to
// 0..1 and rounded, so 1, 0.5, 0 becomes levels 255, 128, 0, packed as 0xFF8000.
QString ColourText(const float rgba[4])
{
    auto level = [](float component) {
        if (!(component > 0)) // NaN as well
            return 0u;
        return component >= 1 ? 255u : quint32(std::lround(component * 255));
    };
    return svgtext::Colour(level(rgba[0]) << 16 | level(rgba[1]) << 8 | level(rgba[2]));
}

// A null string means fully opaque, and callers then write no attribute because SVG defaults to 1.
// NaN fails the comparison and also counts as opaque; negative values become 0.
QString OpacityText(double alpha)
{
    if (!(alpha < 1))
        return QString();
    return svgtext::Float(float(std::max(alpha, 0.0)));
}

// Leaves the svg element open for the caller's content. Without a positive width and height it
// writes neither a size nor a viewBox.
void StartRoot(TSvgWriter &out, float x, float y, float width, float height)
{
    out.Start(QStringLiteral("svg"));
    out.Attribute(QStringLiteral("xmlns"), kSvgNamespace);
    if (width > 0 && height > 0) {
        out.Attribute(QStringLiteral("width"), svgtext::Float(width));
        out.Attribute(QStringLiteral("height"), svgtext::Float(height));
        out.Attribute(QStringLiteral("viewBox"),
            QStringList {
                svgtext::Float(x), svgtext::Float(y), svgtext::Float(width), svgtext::Float(height) }
                .join(u' '));
    }
}

// Writes only what differs from the SVG defaults (width 1, miter, butt, limit 4), so the
// comparisons must match those defaults. Call it while the shape's start tag still takes
// attributes.
void TStrokeStyle::Apply(TSvgWriter &target) const
{
    if (Width != 1) // the platform draws a negative width as none
        target.Attribute(QStringLiteral("stroke-width"), svgtext::Float(std::max(Width, 0.0f)));
    if (Join != QLatin1String("miter"))
        target.Attribute(QStringLiteral("stroke-linejoin"), Join);
    if (Cap != QLatin1String("butt"))
        target.Attribute(QStringLiteral("stroke-linecap"), Cap);
    if (MiterLimit != 4)
        target.Attribute(QStringLiteral("stroke-miterlimit"), svgtext::Float(MiterLimit));
    // A dash phase has no effect without a dash pattern, so it is skipped too.
    if (Dashes.isEmpty())
        return;
    QStringList dashes;
    for (float dash : Dashes)
        dashes.append(svgtext::Float(dash));
    target.Attribute(QStringLiteral("stroke-dasharray"), dashes.join(u','));
    if (DashPhase != 0)
        target.Attribute(QStringLiteral("stroke-dashoffset"), svgtext::Float(DashPhase));
}

// Call it once all shapes are converted, since each gradient paint applied adds to the writer.
// With no gradients, no empty defs element is written.
void AppendDefs(TSvgWriter &root, TSvgWriter &gradients)
{
    if (gradients.IsEmpty())
        return;
    TSvgWriter defs(gradients.Budget(), 1);
    defs.Start(QStringLiteral("defs"));
    defs.Append(gradients);
    defs.Finish();
    root.Append(defs);
}

// The name serves as the attribute and as the prefix of its opacity: "fill" also yields
// "fill-opacity". A flat paint multiplies its own alpha by the caller's, so 0.5 and 0.5 give 0.25.
void TPaintWriter::Apply(
    TSvgWriter &target, const QString &name, const TPaint &paint, const QList<TStop> &stops, double alpha)
{
    switch (paint.Type) {
    case TPaint::Colour: {
        target.Attribute(name, ColourText(paint.Rgba));
        const QString opacity = OpacityText(alpha * paint.Rgba[3]);
        if (!opacity.isNull())
            target.Attribute(name + QStringLiteral("-opacity"), opacity);
        break;
    }
    case TPaint::Linear:
    case TPaint::Radial:
        // A gradient carries the alpha in its stops, so no opacity attribute is written here.
        target.Attribute(name, QStringLiteral("url(#%1)").arg(gradient(paint, stops, alpha)));
        break;
    case TPaint::Pattern: // an image the record does not keep
        target.Attribute(name, QStringLiteral("none"));
        break;
    }
}

// Writes a new definition on each call, even for a paint used before, and returns its id for the
// url reference. The counter keeps the ids of one writer distinct.
QString TPaintWriter::gradient(const TPaint &paint, const QList<TStop> &stops, double alpha)
{
    const QString id = QStringLiteral("g%1").arg(m_next++);
    const bool linear = paint.Type == TPaint::Linear;
    m_defs.Start(linear ? QStringLiteral("linearGradient") : QStringLiteral("radialGradient"));
    m_defs.Attribute(QStringLiteral("id"), id);
    // The geometry is in the shape's own coordinates; SVG would otherwise take the numbers as
    // fractions of the bounding box.
    m_defs.Attribute(QStringLiteral("gradientUnits"), QStringLiteral("userSpaceOnUse"));
    const auto number = [&](int i) { return svgtext::Float(paint.Geometry[i]); };
    if (linear) {
        m_defs.Attribute(QStringLiteral("x1"), number(0));
        m_defs.Attribute(QStringLiteral("y1"), number(1));
        m_defs.Attribute(QStringLiteral("x2"), number(2));
        m_defs.Attribute(QStringLiteral("y2"), number(3));
    } else {
        // Radial geometry is stored as centre, focus, radius, hence index 4 for r and 2 and 3 for
        // the focus.
        m_defs.Attribute(QStringLiteral("cx"), number(0));
        m_defs.Attribute(QStringLiteral("cy"), number(1));
        m_defs.Attribute(QStringLiteral("r"), number(4));
        m_defs.Attribute(QStringLiteral("fx"), number(2));
        m_defs.Attribute(QStringLiteral("fy"), number(3));
    }
    if (!paint.Matrix.isEmpty())
        m_defs.Attribute(QStringLiteral("gradientTransform"), paint.Matrix);
    if (!paint.Spread.isEmpty())
        m_defs.Attribute(QStringLiteral("spreadMethod"), paint.Spread);
    for (const TStop &stop : stops) {
        m_defs.Start(QStringLiteral("stop"));
        m_defs.Attribute(QStringLiteral("offset"), svgtext::Float(stop.Offset));
        m_defs.Attribute(QStringLiteral("stop-color"), ColourText(stop.Rgba));
        const QString opacity = OpacityText(double(stop.Rgba[3]) * alpha);
        if (!opacity.isNull())
            m_defs.Attribute(QStringLiteral("stop-opacity"), opacity);
        m_defs.End();
    }
    m_defs.End();
    return id;
}

} // namespace nvg

// Tests just the three signature bytes; the version in the fourth is left to ReadHeader.
bool IsNvg(QByteArrayView data)
{
    return data.startsWith("nvg");
}

TVectorIconSvg NvgToSvg(QByteArrayView data)
{
    if (!IsNvg(data))
        throwError(nvg::Problem(QStringLiteral("the data does not start with the nvg signature")));
    const nvg::THeader header = nvg::ReadHeader(data);
    switch (header.Form) {
    case nvg::kFormCommandSections:
        return nvg::CommandSectionsToSvg(data, header);
    case nvg::kFormOpenVgRecord:
        return nvg::OpenVgRecordToSvg(data, header);
    default:
        // Reached for forms 2 and 3, the other values the two-bit mask lets through.
        throwError(nvg::Problem(QStringLiteral("form %1 is not supported").arg(header.Form)));
    }
}
