// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/binarysvgcodes.h"

#include <array>

namespace binarysvg {

namespace {

constexpr std::array<const char *, kElementCodeCount> kElementNames
    = { "svg", "altGlyph", "altGlyphDef", "defs", "desc", "g", "metadata", "title", "font-face-name",
          "font-face-src", "font-face-uri", "g", "glyphRef", "vkern", "g", "switch", "view", "hkern", "a",
          "font", "font-face", "glyph", "image", "missing-glyph", "style", "text", "use", "circle", "ellipse",
          "line", "path", "polygon", "polyline", "rect", "animate", "animateColor", "animateMotion",
          "animateTransform", "set", "mpath", "linearGradient", "radialGradient", "stop", "script",
          "textArea", "discard", "solidColor", "animation", "audio", "foreignObject" };

using V = TValue;

constexpr TAttribute kNone { nullptr, V::None };
constexpr TAttribute Num(const char *name)
{
    return { name, V::Number };
}
constexpr TAttribute Str(const char *name)
{
    return { name, V::String };
}
constexpr TAttribute Timing(TValue value)
{
    return { nullptr, value };
}

constexpr int kAttributeCodeCount = 164;

// Codes not listed here carry nothing; the gaps at 140-162 are not codes of the format at all.
constexpr std::array<TAttribute, kAttributeCodeCount> MakeAttributes()
{
    std::array<TAttribute, kAttributeCodeCount> a {};
    for (auto &entry : a)
        entry = { nullptr, V::Unknown };
    for (int code : { 18, 19, 20, 21, 25, 62, 63, 67, 68, 69, 70, 75, 77, 99, 100, 116, 117, 121, 124, 125,
             126, 132, 135, 138, 139 })
        a[code] = kNone;
    a[0] = { "fill", V::Paint };
    a[1] = { "stroke", V::Colour };
    a[2] = Num("stroke-width");
    a[3] = { "visibility", V::Enum32 };
    a[4] = Str("font-family");
    a[5] = Num("font-size");
    a[6] = { "font-style", V::Enum32 };
    a[7] = { "font-weight", V::Enum32 };
    a[8] = { "stroke-dasharray", V::DashArray };
    a[9] = { "display", V::Enum32 };
    a[10] = Str("fill-rule");
    a[11] = Str("stroke-linecap");
    a[12] = Str("stroke-linejoin");
    a[13] = Num("stroke-dashoffset");
    a[14] = Num("stroke-miterlimit");
    a[15] = { "color", V::Colour };
    a[16] = { "text-anchor", V::Enum32 };
    a[17] = { "text-decoration", V::Enum32 };
    a[22] = Num("fill-opacity");
    a[23] = Num("stroke-opacity");
    a[24] = Num("opacity");
    a[26] = { "width", V::Length };
    a[27] = { "height", V::Length };
    constexpr const char *numbers[] = { "r", "rx", "ry", "horiz-adv-x", "horiz-origin-x", "horiz-origin-y",
        "ascent", "descent", "alphabetic", "underline-position", "underline-thickness", "overline-position",
        "overline-thickness", "strikethrough-position", "strikethrough-thickness", "units-per-em",
        "word-spacing", "letter-spacing", "cx", "cy" };
    for (int i = 0; i < 20; ++i)
        a[28 + i] = Num(numbers[i]);
    a[48] = { "y", V::Coordinate };
    a[49] = { "x", V::Coordinate };
    a[50] = Num("y1");
    a[51] = Num("y2");
    a[52] = Num("x1");
    a[53] = Num("x2");
    a[54] = Num("k");
    constexpr const char *glyphs[] = { "g1", "g2", "u1", "u2", "unicode", "glyph-name", "lang" };
    for (int i = 0; i < 7; ++i)
        a[55 + i] = Str(glyphs[i]);
    a[64] = { "rotate", V::Rotate };
    a[65] = { nullptr, V::CharacterData };
    a[66] = { "transform", V::Transform };
    a[71] = a[72] = a[73] = Timing(V::AnimationValue);
    a[74] = Timing(V::AttributeName);
    a[76] = Num("version");
    a[78] = { "points", V::Points };
    a[79] = { "d", V::PathData };
    a[80] = { "type", V::Type };
    a[81] = { "stop-color", V::Colour };
    a[82] = Num("fx");
    a[83] = Num("fy");
    a[84] = Num("offset");
    a[85] = { "spreadMethod", V::Enum8 };
    a[86] = { "gradientUnits", V::Enum8 };
    a[87] = Num("stop-opacity");
    a[88] = { "viewBox", V::ViewBox };
    a[89] = Str("baseProfile");
    a[90] = { "zoomAndPan", V::Enum8 };
    a[91] = { "preserveAspectRatio", V::AspectRatio };
    a[92] = Str("id");
    a[93] = Str("xml:base");
    a[94] = Str("xml:lang");
    a[95] = Str("xml:space");
    a[96] = { "requiredExtensions", V::StringList };
    a[97] = { "requiredFeatures", V::StringList };
    a[98] = { "systemLanguage", V::StringList };
    constexpr const char *links[] = { "media", "title", "xlink:actuate", "xlink:arcrole", "xlink:role",
        "xlink:show", "xlink:title", "xlink:type" };
    for (int i = 0; i < 8; ++i)
        a[101 + i] = Str(links[i]);
    a[109] = { "xlink:href", V::Href };
    a[110] = Timing(V::Begin);
    a[111] = Timing(V::Duration);
    a[112] = Timing(V::Number); // repeatCount
    a[113] = Timing(V::U32); // repeatDur
    a[114] = Timing(V::End);
    a[115] = Timing(V::U8); // restart
    a[118] = Timing(V::KeySplines);
    a[119] = Timing(V::KeyTimes);
    a[120] = Timing(V::U8); // calcMode
    a[122] = Timing(V::MotionPath);
    a[123] = { "gradientTransform", V::GradientTransform };
    for (int code = 127; code <= 131; ++code)
        a[code] = Timing(V::U8); // synchronisation of media
    a[133] = a[134] = Timing(V::Number); // volume, audio-level
    a[136] = { "xlink:href", V::DataUri };
    a[137] = Timing(V::EndTimes);
    a[163] = Timing(V::Values);
    return a;
}

constexpr std::array<TAttribute, kAttributeCodeCount> kAttributes = MakeAttributes();

QString Pick(qint32 value, std::initializer_list<const char *> words)
{
    if (value < 0 || value >= qint32(words.size()))
        return QString();
    const char *word = words.begin()[value];
    return word ? QString::fromLatin1(word) : QString();
}

} // namespace

QString ElementName(int code)
{
    return code >= 0 && code < kElementCodeCount ? QString::fromLatin1(kElementNames[size_t(code)])
                                                 : QString();
}

QString ElementLeftOutAs(int code)
{
    if ((code >= kAnimate && code <= kMpath) || code == kDiscard || code == kAnimation)
        return QStringLiteral("animation");
    switch (code) {
    case 43:
        return QStringLiteral("script");
    case 48:
        return QStringLiteral("audio");
    case 49:
        return QStringLiteral("foreign object");
    default:
        return QString();
    }
}

TAttribute Attribute(quint16 code)
{
    return code < kAttributeCodeCount ? kAttributes[code] : TAttribute { nullptr, V::Unknown };
}

QString EnumText(quint16 attribute, qint32 value)
{
    switch (attribute) {
    case 3:
        return Pick(value, { "visible", "hidden", nullptr, "collapse" });
    case 6:
        return Pick(value, { "normal", "italic", "oblique", "inherit" });
    case 7:
        if (value >= 4 && value <= 12)
            return QString::number((value - 3) * 100);
        return Pick(value,
            { "normal", "bold", "bolder", "lighter", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr, "inherit" });
    case 9:
        return value == 0 ? QStringLiteral("inline") : value == 16 ? QStringLiteral("none") : QString();
    case 16:
        return Pick(value, { "start", "middle", "end" });
    case 17:
        return Pick(value, { "none", "underline", "overline", "line-through" });
    case 85:
        return Pick(value, { "pad", "reflect", "repeat" });
    case 86:
        return Pick(value, { "userSpaceOnUse", "objectBoundingBox" });
    case 90:
        return Pick(value, { "disable", "magnify" });
    default:
        return QString();
    }
}

QString AspectRatioText(qint8 align, qint8 meetOrSlice)
{
    const QString alignment = Pick(align,
        { "none", nullptr, "xMaxYMax", "xMaxYMid", "xMaxYMin", "xMidYMax", "xMidYMid", "xMidYMin", "xMinYMax",
            "xMinYMid", "xMinYMin" });
    if (alignment.isEmpty())
        return QString();
    const QString fit = Pick(meetOrSlice, { "meet", "slice" });
    return fit.isEmpty() ? alignment : alignment + u' ' + fit;
}

} // namespace binarysvg
