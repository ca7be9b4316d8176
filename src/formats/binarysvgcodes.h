// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The vocabulary of binary SVG (MIF data kind 2): element names by code, and for every attribute
// code its SVG name and how its value is stored. The platform's decoder knows the size of every
// value by its code alone (there are no lengths in the stream), so this table must be complete
// for every code that carries a payload.

#include <QString>

namespace binarysvg {

enum class TValue : quint8 {
    None, // no payload
    Unknown, // not a code of the format: no payload either
    Number,
    Colour,
    Paint, // u8 flag, then the id of a paint server or a colour
    String,
    Enum32,
    Enum8,
    DashArray,
    Length, // width and height: with a percent flag on svg
    Coordinate, // x and y: a list on text
    Rotate,
    CharacterData,
    Transform,
    AnimationValue,
    AttributeName,
    PathData,
    Points,
    Type,
    ViewBox,
    AspectRatio,
    StringList,
    Href,
    Begin,
    Duration,
    U32,
    End,
    U8,
    KeySplines,
    KeyTimes,
    MotionPath,
    GradientTransform,
    DataUri,
    EndTimes,
    Values,
};

struct TAttribute
{
    const char *Name; // null: read to stay in step, never drawn (timing and animation)
    TValue Value;
};

constexpr quint16 kAttributeListEnd = 1000;
constexpr int kElementCodeCount = 50;

enum TElement : int {
    kSvg = 0,
    kText = 25,
    kUse = 26,
    kAnimate = 34,
    kAnimateMotion = 36,
    kAnimateTransform = 37,
    kSet = 38,
    kMpath = 39,
    kLinearGradient = 40,
    kRadialGradient = 41,
    kTextArea = 44,
    kDiscard = 45,
    kSolidColor = 46,
    kAnimation = 47,
};

// 0-49; the unused codes 5 and 14 are plain groups.
QString ElementName(int code);
// Why a picture leaves an element out with its children ("animation", "script", ...), or an
// empty text for an element that is drawn.
QString ElementLeftOutAs(int code);
TAttribute Attribute(quint16 code);
// The SVG word of an enumerated value, or a null text for a value the format does not define.
QString EnumText(quint16 attribute, qint32 value);
// preserveAspectRatio on svg and animation: align and meet/slice codes.
QString AspectRatioText(qint8 align, qint8 meetOrSlice);

} // namespace binarysvg
