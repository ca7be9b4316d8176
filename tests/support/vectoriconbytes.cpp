// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "vectoriconbytes.h"

#include <QtEndian>
#include <bit>
#include <cmath>

namespace {

// Builds three binary icon formats in memory, with each multi-byte number stored little-endian
// through Put. The SVG and TLV builders append straight to one array, so their calls must come in
// stream order. The NVG-CS builder keeps sections and commands apart instead, and Bytes() works
// out the offsets and joins them at the end. A command names a section by the index returned when
// the section was added.
template <typename T> void Put(QByteArray &bytes, T value)
{
    char b[sizeof(T)];
    qToLittleEndian(value, b);
    bytes.append(b, sizeof(T));
}

void PutFloat(QByteArray &bytes, float value)
{
    Put(bytes, std::bit_cast<quint32>(value));
}

qint32 ToFixed(double value)
{
    // Rounds to the nearest 1/65536: 1.5 becomes 98304 and -0.5 becomes -32768.
    return qint32(std::lround(value * 65536));
}

} // namespace

TSvgbBuilder::TSvgbBuilder(quint8 variant)
    : m_variant(variant)
{
    m_bytes.append(char(variant));
    m_bytes.append("\x56\xFA\x03", 3);
}

TSvgbBuilder &TSvgbBuilder::Element(int code)
{
    return U8(quint8(code));
}

TSvgbBuilder &TSvgbBuilder::Text(const QString &text)
{
    return U8(253).String(text);
}

QByteArray TSvgbBuilder::End()
{
    // The end byte goes into the builder itself, so a second call would append another one.
    U8(255);
    return m_bytes;
}

TSvgbBuilder &TSvgbBuilder::Number(double value)
{
    if (m_variant == 0xCC || m_variant == 0xCF)
        return Float(float(value));
    return U32(quint32(ToFixed(value)));
}

TSvgbBuilder &TSvgbBuilder::Colour(quint32 rgb, quint8 flags)
{
    quint32 stored = rgb & 0xFFFFFF;
    // Red and blue change places and green stays: 0x112233 becomes 0x332211. The flags then fill
    // the top byte.
    if (m_variant == 0xCC || m_variant == 0xCD) // BGR
        stored = (stored & 0x00FF00) | (stored & 0xFF) << 16 | (stored >> 16);
    return U32(stored | quint32(flags) << 24);
}

TSvgbBuilder &TSvgbBuilder::String(const QString &text)
{
    // The length counts bytes, two for each UTF-16 unit, and has to fit one byte: 127 units give
    // 254, the largest length it can hold.
    U8(quint8(2 * text.size()));
    for (QChar c : text)
        U16(c.unicode());
    return *this;
}

TSvgbBuilder &TSvgbBuilder::Path(const QList<quint8> &types, const QList<double> &numbers)
{
    U16(quint16(types.size()));
    for (quint8 type : types)
        U8(type);
    U16(quint16(numbers.size()));
    for (double n : numbers)
        Number(n);
    return *this;
}

TSvgbBuilder &TSvgbBuilder::U8(quint8 value)
{
    m_bytes.append(char(value));
    return *this;
}

TSvgbBuilder &TSvgbBuilder::U16(quint16 value)
{
    Put(m_bytes, value);
    return *this;
}

TSvgbBuilder &TSvgbBuilder::U32(quint32 value)
{
    Put(m_bytes, value);
    return *this;
}

TSvgbBuilder &TSvgbBuilder::Float(float value)
{
    PutFloat(m_bytes, value);
    return *this;
}

TSvgbBuilder &TSvgbBuilder::Raw(const QByteArray &bytes)
{
    m_bytes += bytes;
    return *this;
}

TNvgBuilder::TNvgBuilder(int version, QList<float> viewBox, qint16 pathDataType)
    : m_version(version)
    , m_viewBox(std::move(viewBox))
    , m_pathDataType(pathDataType)
{
}

int TNvgBuilder::add(Section section)
{
    m_sections.append(std::move(section));
    return int(m_sections.size()) - 1;
}

int TNvgBuilder::FlatPaint(quint32 rgba)
{
    QByteArray bytes;
    Put(bytes, quint32(1));
    Put(bytes, rgba);
    return add({ bytes, {}, {}, false });
}

int TNvgBuilder::LinearPaint(QList<float> x1y1x2y2, QList<float> matrix)
{
    QByteArray bytes;
    // Bit 16 says that a matrix follows the coordinates; without one the word is plainly 2.
    Put(bytes, quint32(2) | (matrix.isEmpty() ? 0 : 1u << 16));
    for (float v : x1y1x2y2 + matrix)
        PutFloat(bytes, v);
    return add({ bytes, {}, {}, false });
}

int TNvgBuilder::RadialPaint(QList<float> cxcyfxfyr, QList<float> matrix)
{
    QByteArray bytes;
    Put(bytes, quint32(3) | (matrix.isEmpty() ? 0 : 1u << 16));
    for (float v : cxcyfxfyr + matrix)
        PutFloat(bytes, v);
    return add({ bytes, {}, {}, false });
}

int TNvgBuilder::Ramp(const QList<QList<float>> &stops, quint32 type)
{
    QByteArray bytes;
    // The number of stops sits in the upper half: two stops of type 4 give 0x00020004.
    Put(bytes, type | quint32(stops.size()) << 16);
    for (const QList<float> &stop : stops)
        for (float v : stop)
            PutFloat(bytes, v);
    return add({ bytes, {}, {}, false });
}

int TNvgBuilder::Path(const QByteArray &segments, const QList<double> &coordinates)
{
    return add({ {}, segments, coordinates, true });
}

int TNvgBuilder::RawSection(const QByteArray &bytes)
{
    return add({ bytes, {}, {}, false });
}

TNvgBuilder &TNvgBuilder::Command(quint8 code, quint32 low, const QList<float> &operands)
{
    // The code takes the top byte and the operand the lower 24 bits, so Fill(3) is stored as
    // 0x04FF0003.
    Put(m_commands, quint32(code) << 24 | (low & 0xFFFFFF));
    for (float v : operands)
        PutFloat(m_commands, v);
    ++m_commandCount;
    return *this;
}

TNvgBuilder &TNvgBuilder::ExtraOffset(quint16 offset)
{
    m_extraOffsets.append(offset);
    return *this;
}

QByteArray TNvgBuilder::Bytes() const
{
    QByteArray out("nvg", 3);
    out.append(char(m_version));
    Put(out, quint16(52));
    Put(out, quint16(0));
    out.append(18, '\0');
    Put(out, m_pathDataType);
    PutFloat(out, 16);
    PutFloat(out, 0);
    for (float v : m_viewBox)
        PutFloat(out, v);

    const int count = int(m_sections.size() + m_extraOffsets.size());
    const bool v2 = m_version >= 2;
    // Must add up to exactly what is written below ahead of the sections. With a four-number view
    // box the header is 52 bytes; version 2 with one section and one 4-byte command then gives 52
    // + 2 + 2 + 2 + 2 + 4 + 4 = 68.
    qsizetype at = out.size() + 2 + 2 * count + (v2 && count % 2 == 0 ? 2 : 0) + 2 + (v2 ? 2 : 0)
        + m_commands.size() + 4; // the encoder's count of draw commands
    QList<QByteArray> laidOut;
    QList<quint16> offsets;
    for (const Section &section : m_sections) {
        // Rounds up to a multiple of 4: 69 becomes 72, while 68 stays.
        at = (at + 3) / 4 * 4;
        QByteArray bytes = section.Bytes;
        if (section.IsPath) {
            const int width = m_pathDataType == 2 ? 2 : 4;
            Put(bytes, quint16(section.Segments.size()));
            bytes += section.Segments;
            // Coordinates are aligned by their place in the file. Three segments after the 2-byte
            // count end at byte 5 of the section, so 32-bit coordinates start at byte 8 and 16-bit
            // ones at byte 6.
            while ((at + bytes.size()) % width != 0)
                bytes.append('\0');
            for (double c : section.Coordinates) {
                // Four fraction bits: 1.5 is stored as 24.
                if (width == 2)
                    Put(bytes, qint16(std::lround(c * 16)));
                else
                    Put(bytes, ToFixed(c));
            }
        }
        offsets.append(quint16(at));
        laidOut.append(bytes);
        at += bytes.size();
    }
    // Added after the real offsets, so the indices already handed out stay valid.
    offsets += m_extraOffsets;

    Put(out, quint16(count));
    for (quint16 offset : offsets)
        Put(out, offset);
    if (v2 && count % 2 == 0)
        Put(out, quint16(0));
    Put(out, quint16(m_commandCount));
    if (v2)
        Put(out, quint16(0));
    out += m_commands;
    Put(out, quint32(0));
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        // Fills the gaps that the rounding of the offsets left between sections.
        while (out.size() < offsets[i])
            out.append('\0');
        out += laidOut[i];
    }
    return out;
}

TNvgTlvBuilder::TNvgTlvBuilder()
{
    // The explicit length keeps the zero byte, which a plain C string would drop.
    m_bytes = QByteArray("nvg\0", 4);
    Put(m_bytes, quint16(52));
    Put(m_bytes, quint16(1));
    m_bytes.append(44, '\0');
}

TNvgTlvBuilder &TNvgTlvBuilder::Op(quint8 op)
{
    return U8(op);
}

TNvgTlvBuilder &TNvgTlvBuilder::U8(quint8 value)
{
    m_bytes.append(char(value));
    return *this;
}

TNvgTlvBuilder &TNvgTlvBuilder::U16(quint16 value)
{
    Put(m_bytes, value);
    return *this;
}

TNvgTlvBuilder &TNvgTlvBuilder::U32(quint32 value)
{
    Put(m_bytes, value);
    return *this;
}

TNvgTlvBuilder &TNvgTlvBuilder::Floats(const QList<float> &values)
{
    for (float v : values)
        PutFloat(m_bytes, v);
    return *this;
}

TNvgTlvBuilder &TNvgTlvBuilder::Fixed(const QList<double> &values)
{
    for (double v : values)
        Put(m_bytes, ToFixed(v));
    return *this;
}
