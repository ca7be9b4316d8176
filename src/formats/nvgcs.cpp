// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// NVG-CS, the command-section form: a vector of section offsets, then a stream of commands that
// set paints, colour ramps, the transformation and stroke settings, and draw path sections.

#include "base/error.h"
#include "base/stream.h"
#include "formats/nvg.h"
#include "formats/nvgpaint.h"

#include <bit>

namespace nvg {

namespace {

// Converts the command-section form of NVG to SVG by replaying its commands against a drawing
// state. Convert reads the offset vector, then passes each command word to run, which changes the
// current paints, ramps, transformation or stroke style, or draws a path with whatever is current.
// Commands and sections share one reader, so Convert keeps the position in the command stream
// itself. Shapes and gradients go to separate writers, which are joined under the root once the
// last command has run.
enum TCommand : quint8 {
    kSetFillPaint = 4,
    kSetStrokePaint = 5,
    kSetColourRamp = 6,
    kDrawPath = 7,
    kSetTransformation = 8,
    kSetStrokeWidth = 9,
    kSetStrokeJoinAndCap = 10,
    kSetStrokeMiterLimit = 11,
};

// Values of the low three bits of a paint section's first word; the stroke ramp is recognised only
// by the set-stroke-paint command.
enum TPaintSection : quint32 { kFlat = 1, kLinear = 2, kRadial = 3, kStrokeRamp = 4 };

// These flags lie in the byte that paint commands use for alpha; the low 16 bits still name the
// section. 0x07030002 fills and strokes the path in section 2.
constexpr quint32 kDrawStroke = 1u << 16;
constexpr quint32 kDrawFill = 1u << 17;
constexpr qint16 kPathData16 = 2;
constexpr qint16 kPathData32 = 3;

class TCommandSections
{
public:
    // Members are initialised in declaration order, so m_budget has to stay declared before the
    // writers built from it, and m_defs before m_paints.
    TCommandSections(QByteArrayView data, const THeader &header)
        : m_in(data, kShortMessage)
        , m_header(header)
        , m_budget(SvgBudgetFor(data.size()))
        , m_defs(m_budget, 2)
        , m_body(m_budget, 1)
        , m_paints(m_defs)
    {
    }

    // Meant for one call per object, as the section list and the writers are filled without being
    // cleared first.
    TVectorIconSvg Convert();

private:
    // Runs one command: its operands are read from its sections or after it.
    void run(quint32 command);
    qsizetype section(quint32 command);
    // Takes the next 32-bit word as the bit pattern of a float, not as a number to convert, and
    // moves the reader on.
    float real() { return std::bit_cast<float>(m_in.read<quint32>()); }
    TPaint paint(qsizetype at, bool fill);
    QList<TStop> stops(qsizetype at, int count);
    void transformation(int type);
    void draw(quint32 command);
    QString pathData(qsizetype at);

    ByteReader m_in;
    THeader m_header;
    // Offsets count from the start of the data, not from the end of the header.
    QList<quint16> m_sections;
    TSvgBudget m_budget;
    TSvgWriter m_defs;
    TSvgWriter m_body;
    TPaintWriter m_paints;

    // Drawing state: everything persists until changed.
    TPaint m_fill;
    TPaint m_stroke;
    double m_fillAlpha = 1;
    double m_strokeAlpha = 1;
    // Ramps are kept apart from the paints and joined with them only when a path is drawn, so a
    // ramp set after its gradient paint still applies.
    QList<TStop> m_fillRamp;
    QList<TStop> m_strokeRamp;
    TStrokeStyle m_strokeStyle;
    QString m_transform; // empty: identity
};

// The offset of the section a command names by its index in the offset vector.
qsizetype TCommandSections::section(quint32 command)
{
    // The upper half of the word holds the code and its argument, so only the low 16 bits are the
    // index.
    const quint16 index = command & 0xFFFF;
    if (index >= m_sections.size())
        throwError(
            Problem(QStringLiteral("a command names section %1 of %2").arg(index).arg(m_sections.size())));
    const quint16 offset = m_sections[index];
    if (offset >= m_in.size())
        throwError(Problem(QStringLiteral("the section at byte %1 lies outside the data").arg(offset)));
    // From version 2 on, sections must start on 4-byte boundaries: offset 42 is refused, 44 is
    // accepted. Version 1 data may place them anywhere.
    if (m_header.Version >= 2 && offset % 4 != 0)
        throwError(Problem(QStringLiteral("the section at byte %1 is not aligned").arg(offset)));
    return offset;
}

// Each stop takes 20 bytes: its offset, then four colour components, all floats. Moves the shared
// reader, and callers pass the position just after the section's first word.
QList<TStop> TCommandSections::stops(qsizetype at, int count)
{
    m_in.seek(at);
    QList<TStop> result;
    for (int i = 0; i < count; ++i) {
        TStop stop;
        stop.Offset = real();
        for (float &component : stop.Rgba)
            component = real();
        result.append(stop);
    }
    return result;
}

// Gradient matrices are stored a, c, e, b, d, f.
QString StoredMatrix(const float m[6])
{
    QStringList six;
    // Picks the values in the a, b, c, d, e, f order of an SVG matrix; b, for one, is the fourth
    // stored value, index 3.
    for (int i : { 0, 3, 1, 4, 2, 5 })
        six.append(svgtext::Float(m[i]));
    return svgtext::Matrix(six);
}

// The first word holds the type in its low three bits and the matrix flag in bit 16. 0x00010002 is
// a linear gradient with a matrix: 4 bytes, then 16 of geometry and 24 of matrix.
TPaint TCommandSections::paint(qsizetype at, bool fill)
{
    m_in.seek(at);
    const quint32 first = m_in.read<quint32>();
    const quint32 type = first & 7;
    const bool hasMatrix = (first >> 16) & 1;
    TPaint result;
    if (type == kLinear || type == kRadial) {
        // Two points for linear; centre, focus and radius for radial, in the order
        // TPaintWriter::gradient expects.
        const int count = type == kLinear ? 4 : 5;
        result.Type = type == kLinear ? TPaint::Linear : TPaint::Radial;
        for (int i = 0; i < count; ++i)
            result.Geometry[i] = real();
        if (hasMatrix) {
            float m[6];
            for (float &value : m)
                value = real();
            result.Matrix = StoredMatrix(m);
        }
        return result;
    }
    if (fill && type != kFlat)
        throwError(Problem(QStringLiteral("fill paint type %1 is not valid").arg(type)));
    // R in the top byte; the alpha comes from the command.
    const quint32 rgba = m_in.read<quint32>();
    result.Rgba[0] = float(rgba >> 24) / 255;
    result.Rgba[1] = float((rgba >> 16) & 0xFF) / 255;
    result.Rgba[2] = float((rgba >> 8) & 0xFF) / 255;
    return result;
}

// Type 1 is identity, type 0 a full matrix, the others name the parts that follow.
void TCommandSections::transformation(int type)
{
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    if (type == 1) {
        m_transform.clear();
        return;
    }
    if (type == 0 || (type & 8)) {
        a = real();
        d = real();
        c = real();
        b = real();
        if (type == 0 || (type & 16)) {
            e = real();
            f = real();
        }
    } else {
        // Bits 2, 4 and 16 stand for scale, shear and translation, read in that order. Type 18 = 2
        // + 16 reads four floats, and the shear keeps its identity value 0.
        if (type & 2) {
            a = real();
            d = real();
        }
        if (type & 4) {
            c = real();
            b = real();
        }
        if (type & 16) {
            e = real();
            f = real();
        }
    }
    // A matrix that turns out to be the identity is stored as empty, so draw writes no transform
    // attribute.
    const bool identity = a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0;
    m_transform = identity ? QString()
                           : svgtext::Matrix({ svgtext::Float(a), svgtext::Float(b), svgtext::Float(c),
                               svgtext::Float(d), svgtext::Float(e), svgtext::Float(f) });
}

// u16 segment count, the segments, padding from the start of the file, the coordinates.
QString TCommandSections::pathData(qsizetype at)
{
    const qint16 type = m_header.PathDataType;
    if (type != kPathData16 && type != kPathData32)
        throwError(Problem(QStringLiteral("path data type %1 cannot be drawn").arg(type)));
    m_in.seek(at);
    const QByteArrayView segments = m_in.bytes(m_in.read<quint16>());
    const int width = type == kPathData16 ? 2 : 4;
    // The outer remainder avoids a full extra step when already aligned. With width 4, position 53
    // skips 3 bytes to 56, while position 56 skips none.
    m_in.skip((width - m_in.pos() % width) % width);
    const int count = CoordinateCount(segments);
    // Checks the whole block before reserving and reading, so a count the data cannot back up
    // fails early.
    if (!m_in.canRead(qsizetype(count) * width))
        throwError(kShortMessage);
    QStringList coordinates;
    coordinates.reserve(count);
    // A 16-bit value of 24 means 24 / 16 = 1.5, and 24 * 4096 = 98304 is 1.5 in 16.16. The product
    // fits 32 bits for every 16-bit input.
    for (int i = 0; i < count; ++i) {
        // 16-bit data counts sixteenths; as 16.16 that is the value shifted by 12.
        coordinates.append(type == kPathData16 ? svgtext::Fixed(qint32(m_in.read<qint16>()) * 4096)
                                               : svgtext::Fixed(m_in.read<qint32>()));
    }
    return PathData(segments, coordinates);
}

void TCommandSections::draw(quint32 command)
{
    const bool fill = command & kDrawFill;
    const bool stroke = command & kDrawStroke;
    // With neither flag set the command draws nothing, and its section is not looked up.
    if (!fill && !stroke)
        return;
    const QString d = pathData(section(command));
    m_body.Start(QStringLiteral("path"));
    m_body.Attribute(QStringLiteral("d"), d);
    // An unfilled path needs an explicit "none", because SVG fills with black by default.
    if (fill)
        m_paints.Apply(m_body, QStringLiteral("fill"), m_fill, m_fillRamp, m_fillAlpha);
    else
        m_body.Attribute(QStringLiteral("fill"), QStringLiteral("none"));
    if (stroke) {
        m_paints.Apply(m_body, QStringLiteral("stroke"), m_stroke, m_strokeRamp, m_strokeAlpha);
        m_strokeStyle.Apply(m_body);
    }
    if (!m_transform.isEmpty())
        m_body.Attribute(QStringLiteral("transform"), m_transform);
    m_body.End();
}

// The top byte is the code, the next an alpha or a type, the rest usually a section index.
// 0x04800001 sets the fill paint from section 1 with alpha 128 / 255, about 0.5.
void TCommandSections::run(quint32 command)
{
    const quint8 code = command >> 24;
    const double alpha = double((command >> 16) & 0xFF) / 255;
    switch (code) {
    case kSetFillPaint: {
        const qsizetype at = section(command);
        m_fill = paint(at, true);
        m_fillAlpha = alpha;
        break;
    }
    case kSetStrokePaint: {
        const qsizetype at = section(command);
        m_in.seek(at);
        const quint32 first = m_in.read<quint32>();
        // One command sets either the stroke's ramp or its paint, told apart by the section's
        // type. A ramp leaves the current stroke paint in place, but the alpha is taken in both
        // cases.
        if ((first & 7) == kStrokeRamp)
            m_strokeRamp = stops(at + 4, (first >> 16) & 0xFF);
        else
            m_stroke = paint(at, false);
        m_strokeAlpha = alpha;
        break;
    }
    case kSetColourRamp: {
        const qsizetype at = section(command);
        m_in.seek(at);
        m_fillRamp = stops(at + 4, (m_in.read<quint32>() >> 16) & 0xFF);
        break;
    }
    case kDrawPath:
        draw(command);
        break;
    case kSetTransformation:
        transformation((command >> 16) & 0xFF);
        break;
    case kSetStrokeWidth:
        // No seek here: the operand is the word right after the command, where Convert left the
        // reader.
        m_strokeStyle.Width = real();
        break;
    case kSetStrokeJoinAndCap: {
        static const QString joins[]
            = { QStringLiteral("bevel"), QStringLiteral("miter"), QStringLiteral("round") };
        static const QString caps[]
            = { QStringLiteral("butt"), QStringLiteral("square"), QStringLiteral("round") };
        // Both are numbered from 1, and values outside 1 to 3 fall back to the SVG default.
        // 0x0A000302 gives a round join and a square cap.
        const int join = (command >> 8) & 0xFF;
        const int cap = command & 0xFF;
        m_strokeStyle.Join = join >= 1 && join <= 3 ? joins[join - 1] : QStringLiteral("miter");
        m_strokeStyle.Cap = cap >= 1 && cap <= 3 ? caps[cap - 1] : QStringLiteral("butt");
        break;
    }
    case kSetStrokeMiterLimit:
        m_strokeStyle.MiterLimit = real();
        break;
    default:
        throwError(Problem(QStringLiteral("unknown command %1").arg(code)));
    }
}

TVectorIconSvg TCommandSections::Convert()
{
    m_in.seek(m_header.HeaderSize);
    // The count and its offsets take 2 + 2n bytes, so an even n ends two bytes short of a 4-byte
    // boundary: four sections take 10 bytes and need 2 of padding, three take 8 and need none.
    const quint16 sectionCount = m_in.read<quint16>();
    for (int i = 0; i < sectionCount; ++i)
        m_sections.append(m_in.read<quint16>());
    // Version 2 keeps the commands on 4-byte boundaries.
    if (m_header.Version >= 2 && sectionCount % 2 == 0)
        m_in.skip(2);
    const quint16 commandCount = m_in.read<quint16>();
    if (m_header.Version >= 2)
        m_in.skip(2);
    // Drawing and paint commands leave the reader inside some section, so the place of the next
    // command is kept here and restored on each pass.
    qsizetype next = m_in.pos();
    for (int i = 0; i < commandCount; ++i) {
        m_in.seek(next);
        const quint32 command = m_in.read<quint32>();
        run(command);
        // For commands with operands the reader's position marks their end: a type 18
        // transformation takes 4 + 16 = 20 bytes. The rest are one word long.
        const quint8 code = command >> 24;
        // Operands follow only the commands that take them; the others read sections elsewhere.
        if (code == kSetTransformation || code == kSetStrokeWidth || code == kSetStrokeMiterLimit)
            next = m_in.pos();
        else
            next += 4;
    }

    // The root is built last because the gradients are known only after all commands have run; the
    // defs go in ahead of the shapes that refer to them.
    TSvgWriter out(m_budget);
    const float *box = m_header.ViewBox;
    StartRoot(out, box[0], box[1], box[2], box[3]);
    AppendDefs(out, m_defs);
    out.Append(m_body);
    return { SvgDocumentHead() + out.Finish() + '\n', {} };
}

} // namespace

TVectorIconSvg CommandSectionsToSvg(QByteArrayView data, const THeader &header)
{
    return TCommandSections(data, header).Convert();
}

} // namespace nvg
