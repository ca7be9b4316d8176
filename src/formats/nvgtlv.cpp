// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// NVG-TLV, a record of the OpenVG calls the platform's SVG engine made while it drew an icon:
// replayed as a small state machine of paints, paths, matrices and stroke settings, one SVG path
// per drawn path. The recorded path matrices flip into a y-up surface of the cleared height, so
// the paths sit in a group that flips back. Images are left out.

#include "base/error.h"
#include "base/stream.h"
#include "formats/nvg.h"
#include "formats/nvgpaint.h"

#include <QHash>
#include <bit>
#include <cmath>
#include <numbers>

namespace nvg {

namespace {

// Each call in the record is one of these bytes followed directly by its operands. No length field
// stands between them, so the reader has to know the operand size of every call, even of those it
// ignores, to find the next one.
enum TCall : quint8 {
    kClear = 0,
    kSeti = 1,
    kSetf = 2,
    kSetfv = 3,
    kSetParameteri = 4,
    kSetParameterf = 5,
    kSetParameterfv = 6,
    kSetColor = 7,
    kSetPaint = 8,
    kLoadMatrix = 9,
    kMultMatrix = 10,
    kLoadIdentity = 11,
    kScale = 12,
    kRotate = 13,
    kTranslate = 14,
    kAppendPathData = 15,
    kDrawPath = 16,
    kClearPath = 17,
    kRect = 18,
    kEllipse = 19,
    kRoundRect = 20,
    kLine = 21,
    kCreatePaint = 22,
    kCreatePath = 23,
    kGetPixels = 24,
    kDestroyImage = 25,
    kDestroyPaint = 26,
    kDestroyPath = 27,
    kSetiv = 28,
    kCreateImage = 29,
    kDrawImage = 30,
    kClearImage = 31,
    kImageSubData = 32,
    kPrepareToBindImage = 33,
    kBindImage = 34,
    kUnbindImage = 35,
    kFlush = 36,
};

// OpenVG parameters and values.
constexpr quint16 kMatrixMode = 0x1100;
constexpr quint16 kFillRule = 0x1101;
constexpr quint16 kStrokeLineWidth = 0x1110;
constexpr quint16 kStrokeCapStyle = 0x1111;
constexpr quint16 kStrokeJoinStyle = 0x1112;
constexpr quint16 kStrokeMiterLimit = 0x1113;
constexpr quint16 kStrokeDashPattern = 0x1114;
constexpr quint16 kStrokeDashPhase = 0x1115;
constexpr quint16 kMatrixPath = 0x1400;
constexpr quint16 kMatrixFillPaint = 0x1402;
constexpr quint16 kMatrixStrokePaint = 0x1403;
constexpr quint16 kEvenOdd = 0x1900;
constexpr quint16 kNonZero = 0x1901;
constexpr quint16 kPaintType = 0x1A00;
constexpr quint16 kPaintColour = 0x1A01;
constexpr quint16 kRampSpread = 0x1A02;
constexpr quint16 kRampStops = 0x1A03;
constexpr quint16 kLinearGradient = 0x1A04;
constexpr quint16 kRadialGradient = 0x1A05;
constexpr quint16 kPaintLinearType = 0x1B01;
constexpr quint16 kPaintRadialType = 0x1B02;
constexpr quint16 kPaintPatternType = 0x1B03;
constexpr quint16 kSpreadRepeat = 0x1C01;
constexpr quint16 kSpreadReflect = 0x1C02;
// The two drawing modes are bits tested one by one, so 3 means both stroke and fill.
constexpr quint16 kStrokePath = 1;
constexpr quint16 kFillPath = 2;

// An affine matrix in the order of SVG's matrix(a b c d e f); a default one is the identity, which
// the hash lookups rely on for modes that were never set.
struct TAffine
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0; // x' = a x + c y + e, y' = b x + d y + f

    // The right-hand matrix acts on a point first. A translation by 10 times a scale by 2 takes x
    // = 1 to 2 and then to 12, while the opposite order would give 22.
    TAffine operator*(const TAffine &n) const
    {
        return { a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d, b * n.c + d * n.d,
            a * n.e + c * n.f + e, b * n.e + d * n.f + f };
    }
    // An exact comparison: a matrix that is off by rounding, such as a full turn built from sine
    // and cosine, counts as a transform and is written out.
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    QString Text() const
    {
        QStringList six;
        for (double value : { a, b, c, d, e, f })
            six.append(svgtext::Float(float(value)));
        return svgtext::Matrix(six);
    }
};

// A paint handle's state. The ramp stands beside the paint because TPaintWriter::Apply takes the
// two separately.
struct TRecordedPaint
{
    TPaint Paint;
    QList<TStop> Stops;
};

// Reads the calls in order and keeps the state they set; only drawPath writes elements. Gradients
// go to m_defs while a path is still open in m_body, which is why the two are separate writers
// that Convert joins at the end.
class TOpenVgRecord
{
public:
    explicit TOpenVgRecord(QByteArrayView data)
        : m_in(data, kShortMessage)
        , m_budget(SvgBudgetFor(data.size()))
        , m_defs(m_budget, 2)
        , m_body(m_budget, 2)
        , m_paints(m_defs)
    {
    }

    TVectorIconSvg Convert();

private:
    float real() { return std::bit_cast<float>(m_in.read<quint32>()); }
    // Reads `count` floats, or raises when the data holds fewer.
    QList<float> reals(qsizetype count);
    void call(quint8 op);
    bool stateCall(quint8 op);
    bool matrixCall(quint8 op);
    bool imageCall(quint8 op);
    void setInteger(quint16 parameter, quint16 value);
    void setReals(quint16 parameter, const QList<float> &values);
    void setPaintInteger(quint32 handle, quint16 parameter, quint16 value);
    void setPaintReals(quint32 handle, quint16 parameter, const QList<float> &values);
    TAffine &matrix();
    void appendPathData(quint32 path);
    void appendShape(quint8 op);
    void drawPath(quint32 path, quint16 modes);
    void applyPaint(const QString &name, quint32 handle, quint16 matrixMode);
    void leaveOut(const QString &what);

    // The order of these members matters, since they are initialised as declared: both writers
    // take m_budget, and m_paints keeps a reference to m_defs. That reference also means an object
    // of this class must not be copied or moved.
    ByteReader m_in;
    TSvgBudget m_budget;
    TSvgWriter m_defs;
    TSvgWriter m_body;
    TPaintWriter m_paints;
    QStringList m_leftOut;

    // Set by the first clear call; Convert refuses a record that never sets it.
    bool m_sized = false;
    float m_width = 0;
    float m_height = 0;
    QHash<quint32, TRecordedPaint> m_paintTable;
    // One entry for each piece appended to a path handle; drawPath joins the pieces into a single
    // `d` attribute.
    QHash<quint32, QStringList> m_pathTable; // path data in SVG words
    // The handles chosen by kSetPaint. A handle without a table entry, as 0 is until some call
    // names it, draws as a default TPaint, opaque black.
    quint32 m_fillPaint = 0;
    quint32 m_strokePaint = 0;
    // One matrix for each matrix mode, keyed by the mode's value; a missing mode means the
    // identity.
    QHash<quint16, TAffine> m_matrices;
    quint16 m_matrixMode = kMatrixPath;
    bool m_evenOdd = true; // OpenVG's default fill rule
    TStrokeStyle m_strokeStyle;
};

QList<float> TOpenVgRecord::reals(qsizetype count)
{
    // The count can come straight from the record, up to 32 bits wide, so the bytes are checked
    // before reserve() can ask for memory on its word.
    if (count < 0 || !m_in.canRead(count * 4))
        throwError(kShortMessage);
    QList<float> values;
    values.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        values.append(real());
    return values;
}

TAffine &TOpenVgRecord::matrix()
{
    // The lookup inserts an identity for a mode seen for the first time. The reference holds only
    // until the next insertion into the hash, so callers use it at once and don't keep it.
    return m_matrices[m_matrixMode];
}

void TOpenVgRecord::leaveOut(const QString &what)
{
    // Each kind of omission is listed once, however many calls cause it.
    if (!m_leftOut.contains(what))
        m_leftOut.append(what);
}

void TOpenVgRecord::setInteger(quint16 parameter, quint16 value)
{
    switch (parameter) {
    case kMatrixMode:
        // Any value is taken as a key. Matrices loaded under a mode that drawPath doesn't look up
        // are tracked but have no effect on the picture.
        m_matrixMode = value;
        break;
    case kFillRule:
        // An unknown rule keeps the one in force, whereas an unknown cap or join below falls back
        // to the default.
        if (value == kEvenOdd || value == kNonZero)
            m_evenOdd = value == kEvenOdd;
        break;
    case kStrokeCapStyle:
        m_strokeStyle.Cap = value == 0x1701 ? QStringLiteral("round")
            : value == 0x1702               ? QStringLiteral("square")
                                            : QStringLiteral("butt");
        break;
    case kStrokeJoinStyle:
        m_strokeStyle.Join = value == 0x1801 ? QStringLiteral("round")
            : value == 0x1802                ? QStringLiteral("bevel")
                                             : QStringLiteral("miter");
        break;
    default:
        break;
    }
}

// Serves both kSetf, which passes a list of one, and kSetfv; the scalar parameters use the first
// value.
void TOpenVgRecord::setReals(quint16 parameter, const QList<float> &values)
{
    if (values.isEmpty())
        return;
    switch (parameter) {
    case kStrokeLineWidth:
        m_strokeStyle.Width = values[0];
        break;
    case kStrokeMiterLimit:
        m_strokeStyle.MiterLimit = values[0];
        break;
    case kStrokeDashPattern:
        m_strokeStyle.Dashes = values;
        break;
    case kStrokeDashPhase:
        m_strokeStyle.DashPhase = values[0];
        break;
    default:
        break;
    }
}

void TOpenVgRecord::setPaintInteger(quint32 handle, quint16 parameter, quint16 value)
{
    // A handle that was never created gets a default paint here, so settings for it are kept. A
    // later kCreatePaint for the same handle replaces them.
    TPaint &paint = m_paintTable[handle].Paint;
    if (parameter == kPaintType) {
        switch (value) {
        case kPaintLinearType:
            paint.Type = TPaint::Linear;
            break;
        case kPaintRadialType:
            paint.Type = TPaint::Radial;
            break;
        case kPaintPatternType:
            paint.Type = TPaint::Pattern;
            break;
        default:
            paint.Type = TPaint::Colour;
        }
    } else if (parameter == kRampSpread) {
        // Any value other than repeat and reflect becomes the empty text, which stands for pad.
        paint.Spread = value == kSpreadRepeat ? QStringLiteral("repeat")
            : value == kSpreadReflect         ? QStringLiteral("reflect")
                                              : QString();
    }
}

void TOpenVgRecord::setPaintReals(quint32 handle, quint16 parameter, const QList<float> &values)
{
    TRecordedPaint &recorded = m_paintTable[handle];
    switch (parameter) {
    case kPaintColour:
        // A shorter list changes only the components it has; the others keep their values.
        for (qsizetype i = 0; i < 4 && i < values.size(); ++i)
            recorded.Paint.Rgba[i] = values[i];
        break;
    case kRampStops:
        // A new ramp replaces the old one as a whole.
        recorded.Stops.clear();
        // A stop takes five values, the offset and then RGBA. Twelve values make two stops, and
        // the two left over are ignored.
        for (qsizetype i = 0; i + 5 <= values.size(); i += 5) {
            TStop stop;
            stop.Offset = values[i];
            for (int k = 0; k < 4; ++k)
                stop.Rgba[k] = values[i + 1 + k];
            recorded.Stops.append(stop);
        }
        break;
    case kLinearGradient:
    case kRadialGradient:
        // Linear gradients fill four places and radial ones five of the same array; Paint.Type,
        // set by a call of its own, tells which reading applies.
        for (qsizetype i = 0; i < 5 && i < values.size(); ++i)
            recorded.Paint.Geometry[i] = values[i];
        break;
    default:
        break;
    }
}

// u32 path, u16 segment count, the segments, u16 coordinate count, 16.16 coordinates.
void TOpenVgRecord::appendPathData(quint32 path)
{
    const QByteArrayView segments = m_in.bytes(m_in.read<quint16>());
    const quint16 count = m_in.read<quint16>();
    // Checked once for all the coordinates, so a count larger than the data is refused before any
    // text is built.
    if (!m_in.canRead(qsizetype(count) * 4))
        throwError(kShortMessage);
    QStringList coordinates;
    for (int i = 0; i < count; ++i)
        coordinates.append(svgtext::Fixed(m_in.read<qint32>()));
    // PathData takes its coordinates as the segments demand, so the list must be long enough
    // first: an absolute move and a line need four. Surplus coordinates are accepted.
    if (CoordinateCount(segments) > count)
        throwError(Problem(QStringLiteral("a path has fewer coordinates than its segments need")));
    // Pieces add up on the handle until the path is drawn, cleared or created anew. An empty piece
    // is not stored, so drawPath can take an empty list to mean nothing to draw.
    if (!segments.isEmpty())
        m_pathTable[path].append(PathData(segments, coordinates));
}

// The shapes of the OpenVG utility library; a shape without area is refused by it, so nothing.
void TOpenVgRecord::appendShape(quint8 op)
{
    const quint32 path = m_in.read<quint32>();
    // The operands are read before any shape is rejected, so that a skipped shape still leaves the
    // reader at the next call.
    const QList<float> v = reals(op == kRoundRect ? 6 : 4);
    auto n = [](double value) { return svgtext::Float(float(value)); };
    QStringList shape;
    // Lines come before the area test because their last two values are an end point, not a size,
    // and may well be zero or negative.
    if (op == kLine) {
        shape << QStringLiteral("M") << n(v[0]) << n(v[1]) << QStringLiteral("L") << n(v[2]) << n(v[3]);
    } else if (!(v[2] > 0 && v[3] > 0)) {
        return;
    } else if (op == kRect) {
        shape << QStringLiteral("M") << n(v[0]) << n(v[1]) << QStringLiteral("h") << n(v[2])
              << QStringLiteral("v") << n(v[3]) << QStringLiteral("h") << n(-double(v[2]))
              << QStringLiteral("Z");
    } else if (op == kEllipse) {
        // The first two values are the centre and the last two the full width and height. Two half
        // arcs are needed, as an SVG arc that ends where it starts draws nothing: centre x 10 and
        // width 8 go from 14 to 6 and back to 14.
        const double rx = v[2] / 2.0, ry = v[3] / 2.0;
        shape << QStringLiteral("M") << n(v[0] + rx) << n(v[1]) << QStringLiteral("A") << n(rx) << n(ry)
              << QStringLiteral("0 0 1") << n(v[0] - rx) << n(v[1]) << QStringLiteral("A") << n(rx) << n(ry)
              << QStringLiteral("0 0 1") << n(v[0] + rx) << n(v[1]) << QStringLiteral("Z");
    } else {
        const double w = v[2], h = v[3];
        // The last two values are the corner arcs' full width and height, so they are limited to
        // the rectangle's size and then halved. With width 20, an arc width of 30 becomes 20 and
        // rx 10, which leaves straight top and bottom edges of length 0.
        const double rx = std::clamp(double(v[4]), 0.0, w) / 2, ry = std::clamp(double(v[5]), 0.0, h) / 2;
        const QString arc = n(rx) + u' ' + n(ry) + QStringLiteral(" 0 0 1");
        shape << QStringLiteral("M") << n(v[0] + rx) << n(v[1]) << QStringLiteral("h") << n(w - 2 * rx)
              << QStringLiteral("a") << arc << n(rx) << n(ry) << QStringLiteral("v") << n(h - 2 * ry)
              << QStringLiteral("a") << arc << n(-rx) << n(ry) << QStringLiteral("h") << n(2 * rx - w)
              << QStringLiteral("a") << arc << n(-rx) << n(-ry) << QStringLiteral("v") << n(2 * ry - h)
              << QStringLiteral("a") << arc << n(rx) << n(-ry) << QStringLiteral("Z");
    }
    m_pathTable[path].append(shape.join(u' '));
}

void TOpenVgRecord::applyPaint(const QString &name, quint32 handle, quint16 matrixMode)
{
    // A copy, because the matrix set below belongs to this use only; the same paint may be drawn
    // again under another matrix. An unknown handle yields the default paint.
    TRecordedPaint recorded = m_paintTable.value(handle);
    if (recorded.Paint.Type == TPaint::Pattern)
        leaveOut(QStringLiteral("pattern paint"));
    const TAffine paintMatrix = m_matrices.value(matrixMode);
    if (!paintMatrix.IsIdentity())
        recorded.Paint.Matrix = paintMatrix.Text();
    m_paints.Apply(m_body, name, recorded.Paint, recorded.Stops, 1);
}

void TOpenVgRecord::drawPath(quint32 path, quint16 modes)
{
    // Taken before the modes are tested, so a draw call with neither mode bit still empties the
    // path.
    const QStringList data = m_pathTable.take(path); // the decoder empties the path after drawing
    if (data.isEmpty() || !(modes & (kFillPath | kStrokePath)))
        return;
    m_body.Start(QStringLiteral("path"));
    m_body.Attribute(QStringLiteral("d"), data.join(u' '));
    if (modes & kFillPath) {
        applyPaint(QStringLiteral("fill"), m_fillPaint, kMatrixFillPaint);
        // Nonzero is SVG's own default and needs no attribute.
        if (m_evenOdd)
            m_body.Attribute(QStringLiteral("fill-rule"), QStringLiteral("evenodd"));
    } else {
        // Must be said outright, since SVG fills a path with black when it has no fill attribute.
        // A missing stroke needs nothing, as SVG's default there is none.
        m_body.Attribute(QStringLiteral("fill"), QStringLiteral("none"));
    }
    if (modes & kStrokePath) {
        applyPaint(QStringLiteral("stroke"), m_strokePaint, kMatrixStrokePaint);
        m_strokeStyle.Apply(m_body);
    }
    // The path matrix is the one in force at the draw call, not the one in force when the segments
    // were appended.
    const TAffine pathMatrix = m_matrices.value(kMatrixPath);
    if (!pathMatrix.IsIdentity())
        m_body.Attribute(QStringLiteral("transform"), pathMatrix.Text());
    m_body.End();
}

// The calls that set the drawing state and the paints; false for another call.
bool TOpenVgRecord::stateCall(quint8 op)
{
    switch (op) {
    case kSeti: {
        // Read into a variable first because C++ leaves the order in which arguments are evaluated
        // open; two reads in one argument list could swap the fields. The other calls here do the
        // same.
        const quint16 parameter = m_in.read<quint16>();
        setInteger(parameter, m_in.read<quint16>());
        return true;
    }
    case kSetf: {
        const quint16 parameter = m_in.read<quint16>();
        setReals(parameter, reals(1));
        return true;
    }
    case kSetfv: {
        const quint16 parameter = m_in.read<quint16>();
        setReals(parameter, reals(m_in.read<quint16>()));
        return true;
    }
    case kSetiv: {
        // The integer lists are not used, but their parameter, count and values still have to be
        // stepped over.
        m_in.skip(2);
        m_in.skip(4 * qsizetype(m_in.read<quint16>()));
        return true;
    }
    case kSetParameteri: {
        const quint32 handle = m_in.read<quint32>();
        const quint16 parameter = m_in.read<quint16>();
        setPaintInteger(handle, parameter, m_in.read<quint16>());
        return true;
    }
    case kSetParameterf:
        // Handle, parameter and one value: 4 + 2 + 4 bytes.
        m_in.skip(10);
        return true;
    case kSetParameterfv: {
        const quint32 handle = m_in.read<quint32>();
        const quint16 parameter = m_in.read<quint16>();
        // The count is 32 bits wide here, against 16 bits in kSetfv.
        setPaintReals(handle, parameter, reals(m_in.read<quint32>()));
        return true;
    }
    case kSetColor: {
        const quint32 handle = m_in.read<quint32>();
        const quint32 rgba = m_in.read<quint32>(); // R in the top byte
        float *components = m_paintTable[handle].Paint.Rgba;
        for (int i = 0; i < 4; ++i)
            components[i] = float((rgba >> (24 - 8 * i)) & 0xFF) / 255;
        return true;
    }
    case kSetPaint: {
        const quint32 handle = m_in.read<quint32>();
        const quint8 modes = m_in.read<quint8>();
        // One call may set both handles; a mode whose bit is clear keeps its paint.
        if (modes & kStrokePath)
            m_strokePaint = handle;
        if (modes & kFillPath)
            m_fillPaint = handle;
        return true;
    }
    default:
        return false;
    }
}

// The calls on the current matrix; false for another call.
bool TOpenVgRecord::matrixCall(quint8 op)
{
    switch (op) {
    case kLoadMatrix:
    case kMultMatrix: {
        // Column by column: sx, shy, w0, shx, sy, w1, tx, ty, w2; the projective row stays unused.
        const QList<float> m = reals(9);
        // Elements 0, 1, 3, 4, 6 and 7 become a to f; 2, 5 and 8 are the projective row.
        const TAffine loaded { m[0], m[1], m[3], m[4], m[6], m[7] };
        // Like the scale, rotation and translation below, the new matrix goes on the right and so
        // acts on the coordinates first: after a scale by 2, a translation by 5 moves the drawing
        // by 10.
        matrix() = op == kLoadMatrix ? loaded : matrix() * loaded;
        return true;
    }
    case kLoadIdentity:
        matrix() = TAffine();
        return true;
    case kScale: {
        const QList<float> s = reals(2);
        matrix() = matrix() * TAffine { s[0], 0, 0, s[1], 0, 0 };
        return true;
    }
    case kRotate: {
        // The angle is in degrees. A turn of 90 takes (1, 0) to (0, 1).
        const double radians = double(real()) * std::numbers::pi / 180;
        const double cs = std::cos(radians), sn = std::sin(radians);
        matrix() = matrix() * TAffine { cs, sn, -sn, cs, 0, 0 };
        return true;
    }
    case kTranslate: {
        const QList<float> t = reals(2);
        matrix() = matrix() * TAffine { 1, 0, 0, 1, t[0], t[1] };
        return true;
    }
    default:
        return false;
    }
}

// The image calls, which the picture leaves out; false for another call.
bool TOpenVgRecord::imageCall(quint8 op)
{
    switch (op) {
    case kDestroyImage:
    case kBindImage:
        m_in.skip(4);
        return true;
    case kDrawImage:
        m_in.skip(4);
        // Only drawing an image is reported as an omission; creating or filling one that is never
        // drawn changes nothing in the picture.
        leaveOut(QStringLiteral("image"));
        return true;
    case kCreateImage:
        m_in.skip(17);
        return true;
    case kClearImage:
        m_in.skip(20);
        return true;
    case kImageSubData: {
        m_in.skip(28);
        // The fixed fields end with the byte length of the pixel data, which follows at once.
        m_in.skip(m_in.read<quint32>());
        return true;
    }
    default:
        return false;
    }
}

void TOpenVgRecord::call(quint8 op)
{
    // A group that doesn't know the call returns false without reading anything, so the next one
    // still finds the operands untouched.
    if (stateCall(op) || matrixCall(op) || imageCall(op))
        return;
    switch (op) {
    case kClear: {
        const QList<float> box = reals(4);
        // Later clears are read in full but leave the size alone.
        if (!m_sized) { // the first clear gives the drawing size
            m_sized = true;
            m_width = box[2];
            m_height = box[3];
        }
        break;
    }
    case kAppendPathData:
        appendPathData(m_in.read<quint32>());
        break;
    case kDrawPath: {
        const quint32 path = m_in.read<quint32>();
        drawPath(path, m_in.read<quint16>());
        break;
    }
    case kClearPath:
        m_pathTable.remove(m_in.read<quint32>());
        m_in.skip(2);
        break;
    case kRect:
    case kEllipse:
    case kRoundRect:
    case kLine:
        appendShape(op);
        break;
    case kCreatePaint:
        // Insertion replaces what the handle held, so a reused handle starts again as opaque black
        // without stops.
        m_paintTable.insert(m_in.read<quint32>(), TRecordedPaint());
        break;
    case kCreatePath:
        // The handle comes last in this call, after 25 bytes that are not used. Old data under it
        // is dropped so that a reused handle starts empty.
        m_in.skip(25);
        m_pathTable.remove(m_in.read<quint32>());
        break;
    case kGetPixels:
    case kDestroyPath:
    case kPrepareToBindImage:
    case kUnbindImage:
    case kFlush:
        break;
    case kDestroyPaint: // the recorder never writes it, and its readers disagree on its size
    default:
        // An unknown call ends the conversion, because without its size the next call can't be
        // found. The position is past the call byte already, hence the 1 taken off.
        throwError(Problem(QStringLiteral("unknown OpenVG call %1 at byte %2").arg(op).arg(m_in.pos() - 1)));
    }
}

TVectorIconSvg TOpenVgRecord::Convert()
{
    m_in.seek(kHeaderSize);
    while (!m_in.atEnd())
        call(m_in.read<quint8>());
    if (!m_sized)
        throwError(Problem(QStringLiteral("the OpenVG record gives no drawing size")));

    TSvgWriter out(m_budget);
    // The order of output is fixed from here on: the root opens, the gradients follow as its defs,
    // and then comes the flipped group with the paths.
    StartRoot(out, 0, 0, m_width, m_height);
    AppendDefs(out, m_defs);
    // Back from the engine's y-up surface.
    TSvgWriter flip(m_budget, 1);
    // The group maps y to height - y: with a height of 48, y = 10 lands at 38. It sits at depth 1
    // and m_body's paths at depth 2 inside it.
    flip.Start(QStringLiteral("g"));
    flip.Attribute(QStringLiteral("transform"),
        svgtext::Matrix({ QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("-1"),
            QStringLiteral("0"), svgtext::Float(m_height) }));
    flip.Append(m_body);
    flip.Finish();
    out.Append(flip);
    return { SvgDocumentHead() + out.Finish() + '\n', m_leftOut };
}

} // namespace

TVectorIconSvg OpenVgRecordToSvg(QByteArrayView data, const THeader &)
{
    return TOpenVgRecord(data).Convert();
}

} // namespace nvg
