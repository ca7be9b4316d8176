// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Small binary SVG and NVG files built in memory, for the tests of the vector icon converter and
// of whatever draws its pictures.

#include <QByteArray>
#include <QList>
#include <QString>

// Binary SVG in one of its four variants, named by the first magic byte (0xCC float BGR, 0xCD
// fixed BGR, 0xCE fixed RGB, 0xCF float RGB). Calls append in stream order.
class TSvgbBuilder
{
public:
    explicit TSvgbBuilder(quint8 variant = 0xCE);

    TSvgbBuilder &Element(int code); // then attributes, then EndAttributes
    TSvgbBuilder &Attribute(quint16 code) { return U16(code); }
    TSvgbBuilder &EndAttributes() { return U16(1000); }
    TSvgbBuilder &Close() { return U8(254); }
    TSvgbBuilder &Text(const QString &text); // character data of the open element
    QByteArray End(); // the end of the document

    TSvgbBuilder &Number(double value); // 16.16 or float, as the variant stores numbers
    TSvgbBuilder &Colour(quint32 rgb, quint8 flags = 0); // 0x00RRGGBB, stored in the variant's order
    TSvgbBuilder &String(const QString &text);
    // Segment types (0 move, 1 line, 2 quadratic, 3 cubic, 4 close) and the numbers they use.
    TSvgbBuilder &Path(const QList<quint8> &types, const QList<double> &numbers);
    TSvgbBuilder &U8(quint8 value);
    TSvgbBuilder &U16(quint16 value);
    TSvgbBuilder &U32(quint32 value);
    TSvgbBuilder &Float(float value);
    TSvgbBuilder &Raw(const QByteArray &bytes);

    QByteArray Bytes() const { return m_bytes; }

private:
    quint8 m_variant;
    QByteArray m_bytes;
};

// NVG-CS: a header, the section offsets, the commands, then the sections they name.
class TNvgBuilder
{
public:
    // pathDataType 2 (16-bit) or 3 (32-bit) and the others the platform refuses.
    explicit TNvgBuilder(int version = 2, QList<float> viewBox = { 0, 0, 16, 16 }, qint16 pathDataType = 3);

    // Each returns the section's index in the offset vector.
    int FlatPaint(quint32 rgba);
    int LinearPaint(QList<float> x1y1x2y2, QList<float> matrix = {});
    int RadialPaint(QList<float> cxcyfxfyr, QList<float> matrix = {});
    int Ramp(const QList<QList<float>> &stops, quint32 type = 4); // offset, r, g, b, a; type 4 for strokes
    int Path(const QByteArray &segments, const QList<double> &coordinates);
    int RawSection(const QByteArray &bytes);

    TNvgBuilder &Command(quint8 code, quint32 low = 0, const QList<float> &operands = {});
    TNvgBuilder &Fill(int paint, quint8 alpha = 255)
    {
        return Command(4, quint32(alpha) << 16 | quint32(paint));
    }
    TNvgBuilder &Stroke(int paint, quint8 alpha = 255)
    {
        return Command(5, quint32(alpha) << 16 | quint32(paint));
    }
    TNvgBuilder &SetRamp(int ramp) { return Command(6, quint32(ramp)); }
    TNvgBuilder &Draw(int path, bool fill = true, bool stroke = false)
    {
        return Command(7, (fill ? 1u << 17 : 0) | (stroke ? 1u << 16 : 0) | quint32(path));
    }
    // Offsets beyond the sections, for the tests of bad offsets.
    TNvgBuilder &ExtraOffset(quint16 offset);

    QByteArray Bytes() const;

private:
    struct Section
    {
        QByteArray Bytes;
        QByteArray Segments; // path sections: laid out with their padding
        QList<double> Coordinates;
        bool IsPath = false;
    };
    int add(Section section);

    int m_version;
    QList<float> m_viewBox;
    qint16 m_pathDataType;
    QList<Section> m_sections;
    QList<quint16> m_extraOffsets;
    QByteArray m_commands;
    int m_commandCount = 0;
};

// An NVG-TLV record: the header of form 1, then OpenVG calls.
class TNvgTlvBuilder
{
public:
    TNvgTlvBuilder();
    TNvgTlvBuilder &Op(quint8 op);
    TNvgTlvBuilder &U8(quint8 value);
    TNvgTlvBuilder &U16(quint16 value);
    TNvgTlvBuilder &U32(quint32 value);
    TNvgTlvBuilder &Floats(const QList<float> &values);
    TNvgTlvBuilder &Fixed(const QList<double> &values); // 16.16 coordinates
    QByteArray Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
