// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Writing SVG text for the vector icon converters: numbers as the icon formats store them (16.16
// fixed point and single floats, as the shortest decimal that reads back the same, never with an
// exponent), colours, path data, and a small XML writer that keeps to a byte budget, so that a
// hostile file whose commands reuse one large section cannot make the text grow without bound.
// A number that is not finite, or text beyond the budget, raises QuillboxError.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace svgtext {

// A 16.16 fixed-point value: the shortest decimal that maps back to the same 16.16 integer.
QString Fixed(qint32 value);
// A float: as Fixed when it is an exact multiple of 1/65536 (the icon encoders computed in 16.16),
// else the shortest decimal that reads back as the same float.
QString Float(float value);
// "#rrggbb" from 0x00RRGGBB.
QString Colour(quint32 rgb);
// "matrix(a b c d e f)".
QString Matrix(const QStringList &six);

} // namespace svgtext

// Bytes of SVG text one conversion may still write; shared by the pieces of one picture.
class TSvgBudget
{
public:
    explicit TSvgBudget(qsizetype bytes)
        : m_left(bytes)
    {
    }
    void Spend(qsizetype bytes);

private:
    qsizetype m_left;
};

// An indented XML element writer. Attributes follow Start until the next Start, Text or End.
// Characters XML cannot hold become U+FFFD; text inside an element that holds text is written
// without added line breaks, so that nothing changes what the text says.
class TSvgWriter
{
public:
    // `depth` is the nesting of the first element, for fragments spliced into another writer.
    explicit TSvgWriter(TSvgBudget &budget, int depth = 0);

    void Start(const QString &name);
    void Attribute(const QString &name, const QString &value);
    void Text(const QString &text);
    void End();
    // Copies another writer's finished elements in place.
    void Append(const TSvgWriter &fragment);
    int OpenElements() const { return int(m_open.size()); }
    bool IsEmpty() const { return m_out.isEmpty(); }
    TSvgBudget &Budget() const { return m_budget; }
    // Closes every open element and returns the text.
    QByteArray Finish();

private:
    struct Open
    {
        QString Name;
        bool HasChildren = false;
        bool Inline = false;
    };
    void closeStartTag();
    void lineBreak(int depth);
    void put(const QString &text);

    TSvgBudget &m_budget;
    int m_baseDepth;
    QByteArray m_out;
    QList<Open> m_open;
    bool m_tagOpen = false;
};

// The start of a picture: the XML declaration; the root element follows.
QByteArray SvgDocumentHead();
inline const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
inline const QString kXlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

// What the converters give: the SVG text and the parts of the file the picture leaves out
// (animation, scripts, images, unknown codes), for the image details.
struct TVectorIconSvg
{
    QByteArray Text;
    QStringList LeftOut;
};

// The budget of one conversion: proportional to the input, which honest files never come near.
qsizetype SvgBudgetFor(qsizetype inputBytes);
