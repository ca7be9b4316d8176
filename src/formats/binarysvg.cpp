// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/binarysvg.h"

#include "base/error.h"
#include "base/stream.h"
#include "formats/binarysvgcodes.h"

#include <bit>
#include <cmath>
#include <limits>

using namespace binarysvg;

namespace {

constexpr quint32 kMagicFloatBgr = 0x03FA56CC;
constexpr quint32 kMagicFixedBgr = 0x03FA56CD;
constexpr quint32 kMagicFixedRgb = 0x03FA56CE;
constexpr quint32 kMagicFloatRgb = 0x03FA56CF;

constexpr quint8 kEndOfDocument = 255;
constexpr quint8 kEndOfElement = 254;
constexpr quint8 kCharacterData = 253;

// Real icons nest a few levels; renderers recurse once per level.
constexpr int kMaxNesting = 256;

const QString kShortMessage = QStringLiteral("Binary SVG: the data ends before the picture does");

QString Problem(const QString &what)
{
    return QStringLiteral("Binary SVG: ") + what;
}

// One stored number, formatted only when it is drawn (skipped payloads hold garbage).
struct TNumber
{
    quint32 Bits = 0;
    bool IsFloat = false;

    double Value() const
    {
        return IsFloat ? double(std::bit_cast<float>(Bits)) : double(qint32(Bits)) / 65536.0;
    }
    QString Text() const
    {
        return IsFloat ? svgtext::Float(std::bit_cast<float>(Bits)) : svgtext::Fixed(qint32(Bits));
    }
};

// The float variants store gradient matrices as 16.16 values written as floats.
QString GradientMatrixNumber(const TNumber &number)
{
    if (!number.IsFloat)
        return number.Text();
    const double raw = double(std::bit_cast<float>(number.Bits));
    if (raw == std::floor(raw) && raw >= double(std::numeric_limits<qint32>::min())
        && raw <= double(std::numeric_limits<qint32>::max()))
        return svgtext::Fixed(qint32(raw));
    return svgtext::Float(float(raw / 65536.0));
}

bool HoldsText(int element)
{
    return element == kText || element == kTextArea;
}

class TBinarySvgReader
{
public:
    explicit TBinarySvgReader(QByteArrayView data)
        : m_in(data, kShortMessage)
        , m_budget(SvgBudgetFor(data.size()))
        , m_out(m_budget)
    {
        const quint32 magic = m_in.read<quint32>();
        m_float = magic == kMagicFloatBgr || magic == kMagicFloatRgb;
        m_bgr = magic == kMagicFloatBgr || magic == kMagicFixedBgr;
    }

    TVectorIconSvg Convert();

private:
    TNumber number() { return { m_in.read<quint32>(), m_float }; }
    QString numbers(int count, bool write, QChar separator);
    QString string();
    QString colour(bool write);
    QString path(bool points, bool write);
    void skipPath();
    void skipValue(quint8 type);

    void open(int element);
    void close();
    void attribute(quint16 code, int element, bool drawn);
    QString value(quint16 code, TValue kind, int element, bool write, bool drawn);
    QString numberValue(quint16 code, TValue kind, int element, bool write);
    QString textValue(quint16 code, TValue kind, int element);
    void skipAnimationValue(TValue kind, int element);
    QString href(int element);
    void begin(int element);
    void end();
    void setAttribute(const QString &name, const QString &value);
    void addGradientDefaults(int element);
    void leaveOut(const QString &what);

    ByteReader m_in;
    bool m_float = false;
    bool m_bgr = false;
    TSvgBudget m_budget;
    TSvgWriter m_out;
    QStringList m_leftOut;
    QList<int> m_elements; // open elements, the root first
    QList<bool> m_drawn;
    QList<QPair<QString, QString>> m_attributes; // of the element being read
    QString m_pendingText;
};

QString TBinarySvgReader::numbers(int count, bool write, QChar separator)
{
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        const TNumber n = number();
        if (write)
            parts.append(n.Text());
    }
    return parts.join(separator);
}

// u8 byte length, UTF-16LE; an odd last byte stays unread, as on the platform.
QString TBinarySvgReader::string()
{
    const int length = m_in.read<quint8>();
    const QByteArrayView bytes = m_in.bytes(length & ~1);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
    return text;
}

QString TBinarySvgReader::colour(bool write)
{
    quint32 value = m_in.read<quint32>();
    if (!write)
        return QString();
    if (m_bgr)
        value = (value & 0xFF00FF00) | ((value & 0xFF) << 16) | ((value >> 16) & 0xFF);
    switch (value >> 24) {
    case 0:
        return svgtext::Colour(value);
    case 1:
        return QStringLiteral("none");
    case 2:
        return QStringLiteral("currentColor");
    default:
        return QString();
    }
}

// u16 segment count, the segment types, u16 number count, the numbers; all absolute.
QString TBinarySvgReader::path(bool points, bool write)
{
    const quint16 segmentCount = m_in.read<quint16>();
    const QByteArrayView types = m_in.bytes(segmentCount);
    const quint16 count = m_in.read<quint16>();
    if (!m_in.canRead(qsizetype(count) * 4))
        throwError(kShortMessage);
    QList<TNumber> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(number());
    if (!write)
        return QString();
    static constexpr int kUsed[] = { 2, 2, 4, 6, 0 };
    static constexpr char kLetter[] = { 'M', 'L', 'Q', 'C', 'Z' };
    QStringList parts;
    qsizetype next = 0;
    for (const char byte : types) {
        const quint8 type = quint8(byte);
        if (type > 4)
            throwError(Problem(QStringLiteral("path segment type %1 is not valid").arg(type)));
        if (next + kUsed[type] > values.size())
            throwError(Problem(QStringLiteral("a path has fewer numbers than its segments need")));
        if (points) {
            if (type != 4)
                parts.append(
                    values[next + kUsed[type] - 2].Text() + u',' + values[next + kUsed[type] - 1].Text());
        } else {
            parts.append(QString(QChar::fromLatin1(kLetter[type])));
            for (int i = 0; i < kUsed[type]; ++i)
                parts.append(values[next + i].Text());
        }
        next += kUsed[type];
    }
    return parts.join(u' ');
}

void TBinarySvgReader::skipPath()
{
    m_in.skip(m_in.read<quint16>());
    m_in.skip(qsizetype(m_in.read<quint16>()) * 4);
}

// One animation value of the given value type.
void TBinarySvgReader::skipValue(quint8 type)
{
    switch (type) {
    case 0: // integer
    case 2: // colour
    case 3: // length
    case 53: // display
    case 69: // visibility
    case 73: // text-anchor
    case 97: // spreadMethod
    case 98: // opacity
    case 99: // gradientUnits
        m_in.skip(4);
        break;
    case 7: // path
    case 13: // points
        skipPath();
        break;
    case 15: // viewBox
        m_in.skip(16);
        break;
    default:
        break;
    }
}

QString TBinarySvgReader::href(int element)
{
    QString first = string();
    if (element == kUse)
        string(); // the bare id after the reference as written
    else if (element == kMpath && m_in.read<qint8>() != 0)
        string();
    return first.isEmpty() ? QString() : first; // an empty reference means none
}

void TBinarySvgReader::begin(int element)
{
    if (element == kDiscard) {
        m_in.skip(2); // sync and event flags
        if (m_in.read<qint8>() != 0)
            string();
        m_in.skip(8);
        return;
    }
    if (m_in.read<qint8>() != 0)
        return; // indefinite
    const qint8 events = m_in.read<qint8>();
    for (int i = 0; i < events; ++i) {
        m_in.skip(12); // time, offset, repeat
        string();
        m_in.skip(3); // access key, event code
    }
    const qint8 times = m_in.read<qint8>();
    m_in.skip(4 * qsizetype(std::max<qint8>(times, 0)));
    m_in.skip(9); // absolute begin, begin, flag
}

void TBinarySvgReader::end()
{
    if (m_in.read<qint8>() != 0)
        return; // indefinite
    const qint8 event = m_in.read<qint8>();
    m_in.skip(4); // repeat
    string();
    if (event == 100)
        m_in.skip(2); // access key
    else if (event != 101)
        m_in.skip(4); // time or offset; nothing for a wallclock
}

// The numbers, lists of numbers and matrices.
QString TBinarySvgReader::numberValue(quint16 code, TValue kind, int element, bool write)
{
    switch (kind) {
    case TValue::Number: {
        const TNumber n = number();
        if (!write)
            return QString();
        // The platform clamps these; a renderer would warn or draw nothing.
        if (code == 2 && n.Value() <= 0)
            return QStringLiteral("0");
        if (code == 5 && n.Value() <= 0)
            return QStringLiteral("10");
        return n.Text();
    }
    case TValue::DashArray: {
        const qint8 count = m_in.read<qint8>();
        return count <= 0 ? QStringLiteral("none") : numbers(count, write, u',');
    }
    case TValue::Length: {
        const bool percent = element == kSvg && m_in.read<quint8>() != 0;
        const TNumber n = number();
        return write ? n.Text() + (percent ? QStringLiteral("%") : QString()) : QString();
    }
    case TValue::Coordinate:
        if (element == kText)
            return numbers(std::max<qint8>(m_in.read<qint8>(), 0), write, u' ');
        return numbers(1, write, u' ');
    case TValue::Rotate: {
        if (element == kAnimateMotion) {
            m_in.skip(2);
            return QString();
        }
        // Always floats, even in the fixed-point variants.
        const qint8 count = m_in.read<qint8>();
        QStringList parts;
        for (int i = 0; i < count; ++i) {
            const float f = std::bit_cast<float>(m_in.read<quint32>());
            if (write)
                parts.append(svgtext::Float(f));
        }
        return parts.join(u' ');
    }
    case TValue::Transform: {
        QList<TNumber> m;
        for (int i = 0; i < 6; ++i)
            m.append(number());
        const quint32 type = m_in.read<quint32>();
        if (!write || type == 0) // identity: the platform ignores the numbers
            return QString();
        // Stored a, c, e, b, d, f.
        return svgtext::Matrix(
            { m[0].Text(), m[3].Text(), m[1].Text(), m[4].Text(), m[2].Text(), m[5].Text() });
    }
    case TValue::GradientTransform: {
        QList<TNumber> m;
        for (int i = 0; i < 6; ++i)
            m.append(number());
        if (!write)
            return QString();
        QStringList six;
        for (int i : { 0, 3, 1, 4, 2, 5 })
            six.append(GradientMatrixNumber(m[i]));
        return svgtext::Matrix(six);
    }
    case TValue::ViewBox:
        return numbers(4, write, u' ');
    default:
        break;
    }
    return QString();
}

// Animation values, which the picture leaves out: read past, as the platform reads them.
void TBinarySvgReader::skipAnimationValue(TValue kind, int element)
{
    switch (kind) {
    case TValue::AnimationValue:
        if (element == kAnimateTransform)
            m_in.skip(12);
        else
            skipValue(m_in.read<quint8>());
        return;
    case TValue::AttributeName:
        m_in.skip(element == kAnimateTransform ? 2 : 3);
        return;
    case TValue::Begin:
        begin(element);
        return;
    case TValue::Duration:
        m_in.skip(5);
        return;
    case TValue::U32:
        m_in.skip(4);
        return;
    case TValue::End:
        end();
        return;
    case TValue::U8:
        m_in.skip(1);
        return;
    case TValue::KeySplines:
        m_in.skip(2 * qsizetype(m_in.read<quint16>()));
        m_in.skip(m_in.read<quint16>());
        return;
    case TValue::KeyTimes:
        m_in.skip(2 * qsizetype(m_in.read<quint16>()));
        return;
    case TValue::MotionPath:
        skipPath();
        m_in.skip(1);
        return;
    case TValue::EndTimes: {
        const qint8 count = m_in.read<qint8>();
        for (int i = 0; i < count; ++i) {
            m_in.skip(12);
            string();
            m_in.skip(3);
        }
        return;
    }
    case TValue::Values: {
        if (element == kAnimateTransform) {
            m_in.skip(12 * qsizetype(m_in.read<quint16>()));
            return;
        }
        const quint8 type = m_in.read<quint8>();
        const quint16 count = m_in.read<quint16>();
        for (int i = 0; i < count; ++i)
            skipValue(type);
        return;
    }
    default:
        break;
    }
}

// The texts, names and words.
QString TBinarySvgReader::textValue(quint16 code, TValue kind, int element)
{
    switch (kind) {
    case TValue::String:
        return string();
    case TValue::Enum32:
        return EnumText(code, m_in.read<qint32>());
    case TValue::Enum8:
        return EnumText(code, m_in.read<qint8>());
    case TValue::Type:
        if (element == kAnimateTransform) {
            m_in.skip(2);
            return QString();
        }
        return string();
    case TValue::AspectRatio:
        if (element == kSvg || element == kAnimation) {
            const qint8 align = m_in.read<qint8>();
            return AspectRatioText(align, m_in.read<qint8>());
        }
        return string();
    case TValue::StringList: {
        const qint8 count = m_in.read<qint8>();
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(string());
        return parts.join(code == 98 ? u',' : u' ');
    }
    case TValue::DataUri: {
        const qint32 length = m_in.read<qint32>();
        if (length < 0)
            throwError(Problem(QStringLiteral("an embedded image has a negative length")));
        return QString::fromLatin1(m_in.bytes(length));
    }
    default:
        break;
    }
    return QString();
}

QString TBinarySvgReader::value(quint16 code, TValue kind, int element, bool write, bool drawn)
{
    switch (kind) {
    case TValue::None:
    case TValue::Unknown:
        return QString();
    case TValue::Colour:
        return colour(write);
    case TValue::Paint:
        if (m_in.read<quint8>() != 0)
            return QStringLiteral("url(#%1)").arg(string());
        return colour(write);
    case TValue::CharacterData: {
        const QString text = string();
        if (drawn)
            m_pendingText += text;
        return QString();
    }
    case TValue::PathData:
        return path(false, write);
    case TValue::Points:
        return path(true, write);
    case TValue::Href:
        return href(element);
    case TValue::String:
    case TValue::Enum32:
    case TValue::Enum8:
    case TValue::Type:
    case TValue::AspectRatio:
    case TValue::StringList:
    case TValue::DataUri:
        return textValue(code, kind, element);
    case TValue::Number:
    case TValue::DashArray:
    case TValue::Length:
    case TValue::Coordinate:
    case TValue::Rotate:
    case TValue::Transform:
    case TValue::GradientTransform:
    case TValue::ViewBox:
        return numberValue(code, kind, element, write);
    case TValue::AnimationValue:
    case TValue::AttributeName:
    case TValue::Begin:
    case TValue::Duration:
    case TValue::U32:
    case TValue::End:
    case TValue::U8:
    case TValue::KeySplines:
    case TValue::KeyTimes:
    case TValue::MotionPath:
    case TValue::EndTimes:
    case TValue::Values:
        skipAnimationValue(kind, element);
        return QString();
    }
    return QString();
}

void TBinarySvgReader::attribute(quint16 code, int element, bool drawn)
{
    const TAttribute known = Attribute(code);
    if (known.Value == TValue::Unknown && drawn)
        leaveOut(QStringLiteral("attribute code %1").arg(code));
    const bool write = drawn && known.Name;
    const QString text = value(code, known.Value, element, write, drawn);
    if (!write || text.isNull())
        return;
    QString name = QString::fromLatin1(known.Name);
    if (element == kSolidColor && code == 0)
        name = QStringLiteral("solid-color");
    else if (element == kSolidColor && code == 22)
        name = QStringLiteral("solid-opacity");
    setAttribute(name, text);
}

// A repeated attribute takes the later value, as the platform's decoder does.
void TBinarySvgReader::setAttribute(const QString &name, const QString &value)
{
    for (auto &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append({ name, value });
}

// Renderers reject a radial gradient without a radius; the platform's defaults fill the gaps
// where no other gradient is referenced to inherit from.
void TBinarySvgReader::addGradientDefaults(int element)
{
    auto has = [&](const char *name) {
        for (const auto &attribute : std::as_const(m_attributes))
            if (attribute.first == QLatin1String(name))
                return true;
        return false;
    };
    const bool inherits = has("xlink:href");
    auto fill = [&](const char *name, const char *value) {
        if (!has(name))
            m_attributes.append({ QString::fromLatin1(name), QString::fromLatin1(value) });
    };
    if (element == kLinearGradient && !inherits) {
        fill("x1", "0");
        fill("y1", "0");
        fill("x2", "1");
        fill("y2", "0");
    } else if (element == kRadialGradient) {
        if (!inherits) {
            fill("cx", "0.5");
            fill("cy", "0.5");
        }
        fill("r", "0.5");
    }
}

void TBinarySvgReader::leaveOut(const QString &what)
{
    if (!m_leftOut.contains(what))
        m_leftOut.append(what);
}

void TBinarySvgReader::open(int element)
{
    if (m_elements.size() >= kMaxNesting)
        throwError(Problem(QStringLiteral("the elements are nested too deeply")));
    const bool parentDrawn = m_drawn.isEmpty() || m_drawn.last();
    const QString leftOutAs = ElementLeftOutAs(element);
    const bool drawn = parentDrawn && leftOutAs.isEmpty();
    if (parentDrawn && !drawn)
        leaveOut(leftOutAs);
    m_attributes.clear();
    m_pendingText.clear();
    for (quint16 code = m_in.read<quint16>(); code != kAttributeListEnd; code = m_in.read<quint16>())
        attribute(code, element, drawn);
    if (drawn) {
        addGradientDefaults(element);
        m_out.Start(ElementName(element));
        if (m_elements.isEmpty()) {
            m_out.Attribute(QStringLiteral("xmlns"), kSvgNamespace);
            m_out.Attribute(QStringLiteral("xmlns:xlink"), kXlinkNamespace);
        }
        for (const auto &attribute : std::as_const(m_attributes))
            m_out.Attribute(attribute.first, attribute.second);
        if (HoldsText(element))
            m_out.Text(m_pendingText);
    }
    m_elements.append(element);
    m_drawn.append(drawn);
}

void TBinarySvgReader::close()
{
    m_elements.removeLast();
    if (m_drawn.takeLast())
        m_out.End();
}

TVectorIconSvg TBinarySvgReader::Convert()
{
    for (;;) {
        if (m_in.atEnd()) {
            // The end marker is missing, but nothing is left open below the root.
            if (m_elements.size() == 1)
                break;
            throwError(kShortMessage);
        }
        const qsizetype at = m_in.pos();
        const quint8 byte = m_in.read<quint8>();
        if (byte == kEndOfDocument)
            break;
        if (byte == kEndOfElement) {
            if (m_elements.size() > 1) // the root is never closed
                close();
            continue;
        }
        if (byte == kCharacterData) {
            const QString text = string();
            if (!m_elements.isEmpty() && m_drawn.last() && HoldsText(m_elements.last()))
                m_out.Text(text);
            continue;
        }
        if (byte >= kElementCodeCount)
            throwError(Problem(QStringLiteral("unknown element code %1 at byte %2").arg(byte).arg(at)));
        if (m_elements.isEmpty() && byte != kSvg)
            throwError(Problem(QStringLiteral("the picture does not start with an svg element")));
        open(byte);
    }
    if (m_elements.isEmpty())
        throwError(Problem(QStringLiteral("the data holds no picture")));
    return { SvgDocumentHead() + m_out.Finish() + '\n', m_leftOut };
}

} // namespace

bool IsBinarySvg(QByteArrayView data)
{
    if (data.size() < 4)
        return false;
    const quint32 magic = qFromLittleEndian<quint32>(data.data());
    return magic == kMagicFloatBgr || magic == kMagicFixedBgr || magic == kMagicFixedRgb
        || magic == kMagicFloatRgb;
}

TVectorIconSvg BinarySvgToSvg(QByteArrayView data)
{
    if (!IsBinarySvg(data))
        throwError(Problem(QStringLiteral("the data does not start with a binary SVG magic")));
    return TBinarySvgReader(data).Convert();
}
